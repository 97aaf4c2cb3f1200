// FYelkInput: the driver's input of one simulation frame, seven flags in the
// order of the input byte's meaning (reflected as YelkInput).
#pragma once

#include "CoreMinimal.h"
#include "YelkInput.generated.h"

USTRUCT(BlueprintType)
struct YELKCORE_API FYelkInput
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Yelk")
	bool bThrottle = false;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Yelk")
	bool bBrake = false;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Yelk")
	bool bLeft = false;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Yelk")
	bool bRight = false;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Yelk")
	bool bShiftUp = false;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Yelk")
	bool bShiftDown = false;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Yelk")
	bool bHandbrake = false;
};
