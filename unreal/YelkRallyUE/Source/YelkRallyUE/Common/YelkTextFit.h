// Cutting a one-line text to a width: the longest start of it that fits
// with an ellipsis after it, measured in the font the painter draws with.
#pragma once

#include "CoreMinimal.h"
#include "Fonts/SlateFontInfo.h"

// The text itself when it fits; else its longest start (never between the
// halves of a surrogate pair) and "…"; "…" alone when nothing else fits.
YELKRALLYUE_API FString FitTextToWidth(const FString& Text, const FSlateFontInfo& Font, float Width);
