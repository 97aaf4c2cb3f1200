// Car-state records of an online race: the own car's 41-byte state (message
// kind 1) and the server's batches of the other cars (kind 2), both binary
// messages on the transport's unreliable channel, little-endian.
//
//   own state  kind (1), car id, 0, flags u16, step u32, position 3 x i32 (x 256),
//              rotation 4 x i16 (x 32767), velocity 3 x i16 (x 8), steer i16,
//              rpm u16, gear i8, 0
//   batch      kind (2), entry count n, a u32 of the server, n entries of 40 bytes:
//              car id (the lobby slot), unused, then bytes 3..40 of that car's state
//
// Positions are game units (y up), velocities game units per second; a step
// is 1/20 s of the sender's race.
#pragma once

#include "CoreMinimal.h"
#include "Math/Quat.h"
#include "Math/Vector.h"

namespace NetCarFlags
{
	// The state does not continue the previous one (reset or rewind).
	inline constexpr int32 Discontinuity = 1 << 0;
	inline constexpr int32 AlwaysSet = 1 << 1;
	inline constexpr int32 Crashed = 1 << 2;
	inline constexpr int32 Finished = 1 << 3;
	inline constexpr int32 BrakeLights = 1 << 4;
}

struct NetCarSample
{
	int32 CarId = 0;     // sender's lobby slot in received samples; 0 in the own one
	int32 Flags = 0;     // NetCarFlags, 16 bits
	uint32 Step = 0;     // race step of the state
	FVector Position = FVector(0, 0, 0);
	// Turns the game axes x, y, z into the car's right, up and forward directions.
	FQuat Rotation = FQuat(0, 0, 0, 1);
	FVector Velocity = FVector(0, 0, 0);
	int32 Steer = 0;     // 1/1024 of a full turn
	int32 Rpm = 0;
	int32 Gear = 0;
};

namespace YelkNet
{
	inline constexpr uint8 CarStateKind = 1;
	inline constexpr uint8 CarBatchKind = 2;
	inline constexpr int32 CarStateSize = 41;
	inline constexpr int32 CarBatchHeaderSize = 6;
	inline constexpr int32 CarBatchEntrySize = 40;
}

// The own state as its 41 bytes. Every value is rounded half up
// (floor(v x scale + 0.5)) and clamped to its field; a value that is no
// number is sent as 0.
TArray<uint8> EncodeNetCarState(const NetCarSample& Sample);

// The samples of a batch, in order. False, and nothing read, unless the
// message has the batch kind and exactly 6 + 40 n bytes.
bool DecodeNetCarStateBatch(const uint8* Bytes, int32 Length, TArray<NetCarSample>& OutSamples, uint32& OutServerValue);

// The rotation that turns x, y, z into right, up and forward, built from the
// forward and up directions (right only when up is parallel to forward);
// normalised, with w >= 0.
FQuat QuatFromForwardUp(const FVector& Right, const FVector& Up, const FVector& Forward);

// The images of the unit axes under the (normalised) rotation: for a car its
// right, up and forward directions in game axes.
void QuatToAxes(const FQuat& Rotation, FVector& OutRight, FVector& OutUp, FVector& OutForward);
