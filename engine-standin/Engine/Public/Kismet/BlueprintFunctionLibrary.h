// The base of classes that only hold static, script-callable functions.
#pragma once

#include "CoreUObject.h"

class UBlueprintFunctionLibrary : public UObject
{
};
