/*
 * Turns hex text into a colour after dropping one leading "#".
 */
#include "GameData/YelkHexColor.h"

FColor ParseHexColor(const FString& Text)
{
	return FColor::FromHex(Text.StartsWith(TEXT("#")) ? Text.RightChop(1) : Text);
}
