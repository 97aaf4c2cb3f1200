// Colours written as hex text in the generated data.
#pragma once

#include "CoreMinimal.h"
#include "Math/Color.h"

// "#" is optional; RRGGBB (alpha 255), RRGGBBAA, or RGB with each digit
// doubled; digits in either case (the engine's hex conversion). Any other
// length gives all four bytes 0.
YELKRALLYUE_API FColor ParseHexColor(const FString& Text);
