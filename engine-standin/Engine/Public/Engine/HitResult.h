// FHitResult: what a trace hit.
#pragma once

#include "CoreMinimal.h"
#include "Math/Vector.h"
#include "UObject/WeakObjectPtr.h"

class AActor;
class UPrimitiveComponent;

struct FHitResult
{
	bool bBlockingHit = false;
	bool bStartPenetrating = false;
	// Fraction of the segment from TraceStart to the hit (1 without a hit).
	float Time = 1.0f;
	float Distance = 0.0f;
	FVector Location = FVector::ZeroVector;
	FVector ImpactPoint = FVector::ZeroVector;
	FVector Normal = FVector::ZeroVector;
	FVector ImpactNormal = FVector::ZeroVector;
	FVector TraceStart = FVector::ZeroVector;
	FVector TraceEnd = FVector::ZeroVector;
	int32 FaceIndex = -1;
	TWeakObjectPtr<AActor> HitActor;
	TWeakObjectPtr<UPrimitiveComponent> Component;

	AActor* GetActor() const { return HitActor.Get(); }
	UPrimitiveComponent* GetComponent() const { return Component.Get(); }
	bool IsValidBlockingHit() const { return bBlockingHit && !bStartPenetrating; }
};
