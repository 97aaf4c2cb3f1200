// The reset the tests make of Selectors/YelkCarThumb.h: only the tests reach it, so it stays
// out of the shipped header.
#pragma once

#include "CoreMinimal.h"

// Forgets the preview the next thumbnail would take over.
YELKRALLYUE_API void ResetCarThumbsForTests();
