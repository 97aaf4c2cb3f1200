// The car audio's reading of the race from the player's car view: its
// simulation (the bridge's audio state, poses and car id) and its camera as
// the listener.
#pragma once

#include "UObject/WeakObjectPtr.h"
#include "Audio/YelkCarAudioSource.h"

class APawn;
class IYelkCarView;
struct FYelkAudioState;

// The bridge's audio record in the car audio's terms.
void ReadCarAudioSimState(const FYelkAudioState& In, CarAudioSimState& Out);

class FYelkCarAudioSimSource : public IYelkCarAudioSource
{
public:
	// Out of line: the weak pointer needs the pawn's class, which this header
	// only names. InPawn is a car view (YelkCarViewOf).
	explicit FYelkCarAudioSimSource(APawn* InPawn);

	bool IsLive() const override;
	float GetInterpAlpha() const override;
	bool GetAudioState(CarAudioSimState& Out) override;
	bool GetPose(FVector& OutLocation) const override;
	bool GetPreviousPose(FVector& OutLocation) const override;
	FString GetCarId() const override;
	int32 GetCameraMode() const override;
	bool GetListener(FVector& OutLocation, FRotator& OutRotation) const override;

private:
	TWeakObjectPtr<APawn> Pawn;
	// The car view Pawn is; read only while Pawn is valid.
	const IYelkCarView* View = nullptr;
};
