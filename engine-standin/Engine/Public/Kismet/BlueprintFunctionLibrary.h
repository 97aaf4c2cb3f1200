// The base of classes that only hold static, script-callable functions.
#pragma once

#include "CoreUObject.h"

#include "BlueprintFunctionLibrary.generated.h"

UCLASS(Abstract)
class UBlueprintFunctionLibrary : public UObject
{
	GENERATED_BODY()
};
