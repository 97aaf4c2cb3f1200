// Delegates the editable text widgets call.
#pragma once

#include "CoreMinimal.h"
#include "Types/SlateEnums.h"

DECLARE_DELEGATE_OneParam(FOnTextChanged, const FText&)
DECLARE_DELEGATE_TwoParams(FOnTextCommitted, const FText&, ETextCommit::Type)
