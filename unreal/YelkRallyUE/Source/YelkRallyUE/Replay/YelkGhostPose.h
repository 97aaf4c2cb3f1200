// Where and how the ghost car is shown: the engine pose of a ghost sample
// (classic angles, 1024 to the turn, turned into the car model's engine
// rotation), the pose between two samples, the fade with the camera's
// distance, and the times of the race overlay's messages.
#pragma once

#include "CoreMinimal.h"
#include "Math/Quat.h"
#include "Math/Vector.h"
#include "Replay/YelkGhostFile.h"

// The rows of M = Rz(Roll) * Rx(Pitch) * Ry(Yaw) in game space (Y up); V2
// is the car's up direction.
YELKRALLYUE_API void GhostSampleBasis(const FYelkGhostSample& Sample, FVector& V1, FVector& V2, FVector& V3);
// The engine rotation whose X, Y and Z axes are s*G(V1), -s*G(V3) and G(V2),
// G(x, y, z) = (x, -z, y), s the sign of Sign (+1 for 0).
YELKRALLYUE_API FQuat QuatFromCarBasis(const FVector& V1, const FVector& V2, const FVector& V3, int32 Sign);

// The ghost at fractional sample T of Run (0 <= T <= N - 1), lowered by
// ModelUpOffset along its up direction as the player's model is; false
// outside the run or for a run of one sample or none.
YELKRALLYUE_API bool GhostPoseAt(const FYelkGhostRun& Run, double T, double ModelUpOffset, int32 ForwardSign,
	FVector& OutLocation, FQuat& OutRotation);

// The ghost's visibility at Distance engine units from the camera: none
// within 300 units, the full 0.5 from 1300 on.
YELKRALLYUE_API double GhostFade(double Distance);
// The opacity of a time-difference message Age seconds after it was set:
// fully shown, then fading over the last 0.4 s of its 2.2 s (4.4 s for a
// finish message).
YELKRALLYUE_API double GhostMessageAlpha(double Age, bool bLong);
// The seconds of a rewind for its text: whole seconds as an integer, else
// one decimal.
YELKRALLYUE_API FString RewindSecondsText(int32 Steps);
