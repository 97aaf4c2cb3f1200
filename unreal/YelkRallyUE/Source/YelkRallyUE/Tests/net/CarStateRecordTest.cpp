// Car-state records: the 41-byte own state, the server's batches, the two
// rotation functions.
#include "Net/YelkCarStateRecord.h"
#include "Net/YelkNetBytes.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace YelkNet;

namespace
{
	// A batch built by hand from states, as a server relays them.
	TArray<uint8> BatchOf(const TArray<NetCarSample>& Samples, uint32 ServerValue = 77)
	{
		// The header is 6 bytes: kind, count and the 32-bit server value. Each car then adds 40
		// bytes, so two cars make 6 + 2 * 40 = 86.
		TArray<uint8> Batch;
		AppendU8(Batch, CarBatchKind);
		AppendU8(Batch, static_cast<uint8>(Samples.Num()));
		AppendU32(Batch, ServerValue);
		for (const NetCarSample& Sample : Samples)
		{
			const TArray<uint8> State = EncodeNetCarState(Sample);
			AppendU8(Batch, static_cast<uint8>(Sample.CarId));
			AppendU8(Batch, 0);
			// The first 3 of the 41 bytes (kind, car id, a zero) are left out, because the two
			// bytes appended above take the place of the id and the zero. The other 38 are copied
			// unchanged, so a field at offset k of the own state sits at k - 1 in its batch
			// record.
			Batch.Append(State.GetData() + 3, 38);
		}
		return Batch;
	}

	// Encodes the whole sample and reads back the raw integer at offset 9, so the rounding test
	// sees the stored number before a decoder scales it.
	int32 PositionX(const NetCarSample& Sample)
	{
		return ReadI32(EncodeNetCarState(Sample).GetData() + 9);
	}

	int16 VelocityX(const NetCarSample& Sample)
	{
		return ReadI16(EncodeNetCarState(Sample).GetData() + 29);
	}
}

TEST(NetCarState, EncodesEveryFieldAtItsOffset)
{
	NetCarSample Sample;
	Sample.CarId = 3;
	Sample.Flags = NetCarFlags::AlwaysSet | NetCarFlags::BrakeLights;
	// Four different bytes, so a swapped byte order or a shifted offset would change the number
	// read back.
	Sample.Step = 0x01020304;
	Sample.Position = FVector(1.5, -2.25, 100.0);
	Sample.Rotation = FQuat(0.5, -0.5, 0.5, 0.5);
	Sample.Velocity = FVector(10.0, -0.5, 3.125);
	Sample.Steer = -300;
	Sample.Rpm = 6500;
	Sample.Gear = 4;
	const TArray<uint8> Bytes = EncodeNetCarState(Sample);
	ASSERT_EQ(Bytes.Num(), 41);
	EXPECT_EQ(Bytes[0], 1);
	EXPECT_EQ(Bytes[1], 3);
	EXPECT_EQ(Bytes[2], 0);
	EXPECT_EQ(ReadU16(Bytes.GetData() + 3), 0x12);
	EXPECT_EQ(ReadU32(Bytes.GetData() + 5), 0x01020304u);
	EXPECT_EQ(ReadI32(Bytes.GetData() + 9), 384);
	EXPECT_EQ(ReadI32(Bytes.GetData() + 13), -576);
	EXPECT_EQ(ReadI32(Bytes.GetData() + 17), 25600);
	EXPECT_EQ(ReadI16(Bytes.GetData() + 21), 16384);  // floor(16383.5 + 0.5)
	EXPECT_EQ(ReadI16(Bytes.GetData() + 23), -16383); // floor(-16383.5 + 0.5)
	EXPECT_EQ(ReadI16(Bytes.GetData() + 29), 80);
	EXPECT_EQ(ReadI16(Bytes.GetData() + 31), -4);
	EXPECT_EQ(ReadI16(Bytes.GetData() + 33), 25);
	EXPECT_EQ(ReadI16(Bytes.GetData() + 35), -300);
	EXPECT_EQ(ReadU16(Bytes.GetData() + 37), 6500);
	EXPECT_EQ(Bytes[39], 4);
	EXPECT_EQ(Bytes[40], 0);
}

TEST(NetCarState, RoundsHalfUpAndClampsEachField)
{
	auto WithPosition = [](double X) { NetCarSample S; S.Position.X = X; return S; };
	auto WithVelocity = [](double X) { NetCarSample S; S.Velocity.X = X; return S; };
	// 8388608 * 256 is 2^31, one more than an int32 holds, so the result stops at 2147483647. The
	// negative limit is the mirror image, which keeps the range symmetric.
	EXPECT_EQ(PositionX(WithPosition(8388608.0)), 2147483647);
	EXPECT_EQ(PositionX(WithPosition(1e300)), 2147483647);
	EXPECT_EQ(PositionX(WithPosition(-8388608.0)), -2147483647) << "never -2^31";
	// Converting NaN to an integer is undefined in C++, so the encoder has to settle it as 0
	// before the cast.
	EXPECT_EQ(PositionX(WithPosition(std::numeric_limits<double>::quiet_NaN())), 0);
	EXPECT_EQ(VelocityX(WithVelocity(4096.0)), 32767);
	// 0.0625 * 8 = 0.5 lies on a tie: floor(0.5 + 0.5) = 1, while the negative one gives
	// floor(-0.5 + 0.5) = 0.
	EXPECT_EQ(VelocityX(WithVelocity(0.0625)), 1);
	EXPECT_EQ(VelocityX(WithVelocity(-0.0625)), 0);
	EXPECT_EQ(VelocityX(WithVelocity(-std::numeric_limits<double>::infinity())), -32767);

	NetCarSample Sample;
	Sample.Gear = -3;
	Sample.Rpm = 70000;
	Sample.Steer = 40000;
	TArray<uint8> Bytes = EncodeNetCarState(Sample);
	// The gear is a signed byte, so -3 is stored as 256 - 3 = 0xFD, and 300 below stops at 127.
	// The rpm is unsigned and is held within 0 to 65535.
	EXPECT_EQ(Bytes[39], 0xFD);
	EXPECT_EQ(ReadU16(Bytes.GetData() + 37), 65535);
	EXPECT_EQ(ReadI16(Bytes.GetData() + 35), 32767);
	Sample.Rpm = -5;
	Sample.Gear = 300;
	Bytes = EncodeNetCarState(Sample);
	EXPECT_EQ(ReadU16(Bytes.GetData() + 37), 0);
	EXPECT_EQ(Bytes[39], 127);
}

// A batch is valid when its length is exactly 6 + 40 * n. With n = 2 that is 86, so 85 and 87 both
// fail, and an empty batch of 6 bytes passes.
TEST(NetCarState, ReadsOnlyBatchesWhoseLengthMatchesTheirCount)
{
	NetCarSample A;
	A.CarId = 2;
	NetCarSample B;
	B.CarId = 5;
	TArray<uint8> Batch = BatchOf({ A, B });
	ASSERT_EQ(Batch.Num(), 86);
	TArray<NetCarSample> Samples;
	uint32 ServerValue = 0;
	EXPECT_TRUE(DecodeNetCarStateBatch(Batch.GetData(), 86, Samples, ServerValue));
	ASSERT_EQ(Samples.Num(), 2);
	EXPECT_EQ(Samples[1].CarId, 5);
	EXPECT_EQ(ServerValue, 77u);

	struct FCase
	{
		const char* Name;
		TArray<uint8> Bytes;
		bool bValid;
	};
	TArray<uint8> WrongKind = Batch;
	// 1 is the kind byte of a single own state, which must not be read as a batch even when the
	// length fits.
	WrongKind[0] = 1;
	TArray<uint8> Long = Batch;
	Long.Add(0);
	const FCase Cases[] = {
		{ "n = 2, 85 bytes", TArray<uint8>(Batch.GetData(), 85), false },
		{ "n = 2, 87 bytes", Long, false },
		{ "wrong kind", WrongKind, false },
		{ "5 bytes", TArray<uint8>(Batch.GetData(), 5), false },
		{ "n = 0, 6 bytes", BatchOf({}), true },
	};
	for (const FCase& Case : Cases)
	{
		// Filled beforehand so that the check below proves the decoder empties the output, both
		// when it refuses the bytes and when the batch holds no cars.
		Samples = { A };
		EXPECT_EQ(DecodeNetCarStateBatch(Case.Bytes.GetData(), Case.Bytes.Num(), Samples, ServerValue), Case.bValid) << Case.Name;
		EXPECT_TRUE(Samples.IsEmpty()) << Case.Name;
	}
	EXPECT_FALSE(DecodeNetCarStateBatch(nullptr, 0, Samples, ServerValue));
}

TEST(NetCarState, DecodesWhatWasEncodedWithinTheQuantisation)
{
	NetCarSample Sent;
	Sent.CarId = 7;
	Sent.Flags = NetCarFlags::AlwaysSet | NetCarFlags::Crashed | NetCarFlags::Finished;
	Sent.Step = 4321;
	Sent.Position = FVector(-1234.567, 89.01, 5555.5);
	Sent.Rotation = QuatFromForwardUp(FVector(1, 0, 0), FVector(0.1, 1, 0), FVector(0.3, 0, 1));
	Sent.Velocity = FVector(-20.3, 4.4, 61.9);
	Sent.Steer = 512;
	Sent.Rpm = 4000;
	Sent.Gear = -1;
	const TArray<uint8> Batch = BatchOf({ Sent });
	TArray<NetCarSample> Samples;
	uint32 ServerValue = 0;
	ASSERT_TRUE(DecodeNetCarStateBatch(Batch.GetData(), Batch.Num(), Samples, ServerValue));
	const NetCarSample& Got = Samples[0];
	EXPECT_EQ(Got.CarId, 7);
	EXPECT_EQ(Got.Flags, Sent.Flags);
	EXPECT_EQ(Got.Step, 4321u);
	// Rounding is off by at most half a step: 0.5 / 256 for positions and 0.5 / 8 = 0.0625 for
	// velocities. For example -1234.567 * 256 = -316049.152 is stored as -316049 and comes back as
	// about -1234.5664.
	EXPECT_NEAR(Got.Position.X, Sent.Position.X, 0.5 / 256);
	EXPECT_NEAR(Got.Position.Z, Sent.Position.Z, 0.5 / 256);
	EXPECT_NEAR(Got.Velocity.Y, Sent.Velocity.Y, 0.0625);
	EXPECT_NEAR(Got.Rotation.W, Sent.Rotation.W, 1e-4);
	EXPECT_NEAR(Got.Rotation.SizeSquared(), 1.0, 1e-12) << "decoded rotations are normalised";
	EXPECT_EQ(Got.Steer, 512);
	EXPECT_EQ(Got.Rpm, 4000);
	// Stored as 0xFF, so the decoder has to read the byte as signed; unsigned it would be 255.
	EXPECT_EQ(Got.Gear, -1);

	// An all-zero rotation is the identity.
	TArray<uint8> Zero = Batch;
	// Skips the 6 header bytes. The rotation starts at offset 21 of the own state, hence 20 in the
	// record, and its four 16-bit parts fill 8 bytes. Their length is zero, so they cannot be
	// normalised.
	for (int32 Offset = 6 + 20; Offset < 6 + 28; ++Offset)
	{
		Zero[Offset] = 0;
	}
	ASSERT_TRUE(DecodeNetCarStateBatch(Zero.GetData(), Zero.Num(), Samples, ServerValue));
	EXPECT_EQ(Samples[0].Rotation, FQuat(0, 0, 0, 1));
}

TEST(NetCarState, QuaternionsTurnTheGameAxesIntoTheCarsAxes)
{
	struct FCase
	{
		FVector Right, Up, Forward;
	};
	const FVector Tilted = FVector(1, 2, 0.5);
	// In each case Forward is Right cross Up, so the axes form a true rotation and not a mirror
	// image, which no quaternion could express.
	const FCase Cases[] = {
		{ FVector(1, 0, 0), FVector(0, 1, 0), FVector(0, 0, 1) },
		{ FVector(0, 0, -1), FVector(0, 1, 0), FVector(1, 0, 0) },   // facing +x
		{ FVector(-1, 0, 0), FVector(0, -1, 0), FVector(0, 0, 1) },  // upside down
		{ FVector(0, 0, 1), FVector(1, 0, 0), FVector(0, 1, 0) },    // nose up
		{ FVector(-1, 0, 0), FVector(0, 1, 0), FVector(0, 0, -1) },  // turned round (w = 0)
	};
	for (const FCase& Case : Cases)
	{
		const FQuat Q = QuatFromForwardUp(Case.Right, Case.Up, Case.Forward);
		// Q and -Q are the same rotation; the sign with W not negative is the one returned. A half
		// turn has W = 0, so the check allows zero.
		EXPECT_GE(Q.W, 0.0);
		EXPECT_NEAR(Q.SizeSquared(), 1.0, 1e-12);
		FVector Right, Up, Forward;
		QuatToAxes(Q, Right, Up, Forward);
		EXPECT_NEAR((Right - Case.Right).Size(), 0.0, 1e-9);
		EXPECT_NEAR((Up - Case.Up).Size(), 0.0, 1e-9);
		EXPECT_NEAR((Forward - Case.Forward).Size(), 0.0, 1e-9);
	}

	// Forward and up that are not orthogonal: forward is kept, up follows.
	FVector Right, Up, Forward;
	// Tilted has length sqrt(5.25), about 2.29, and leans towards up, so this covers both the
	// scaling of forward and the correction of up.
	QuatToAxes(QuatFromForwardUp(FVector(1, 0, 0), FVector(0, 1, 0), Tilted), Right, Up, Forward);
	EXPECT_NEAR((Forward - Tilted / Tilted.Size()).Size(), 0.0, 1e-9);
	EXPECT_NEAR(Up | Forward, 0.0, 1e-9);

	// Degenerate input: no forward gives +z; up along forward falls back on right.
	QuatToAxes(QuatFromForwardUp(FVector(0, 0, 0), FVector(0, 1, 0), FVector(0, 0, 0)), Right, Up, Forward);
	EXPECT_NEAR((Forward - FVector(0, 0, 1)).Size(), 0.0, 1e-9);
	// Up and forward are parallel here, so their cross product is zero and gives no right axis.
	// The right argument, pointing to -x, has to supply it.
	QuatToAxes(QuatFromForwardUp(FVector(-1, 0, 0), FVector(0, 1, 0), FVector(0, 5, 0)), Right, Up, Forward);
	EXPECT_NEAR((Right - FVector(-1, 0, 0)).Size(), 0.0, 1e-9);
	EXPECT_NEAR((Forward - FVector(0, 1, 0)).Size(), 0.0, 1e-9);
	// A near-zero rotation reads as the identity.
	QuatToAxes(FQuat(0, 0, 0, 0), Right, Up, Forward);
	EXPECT_EQ(Right, FVector(1, 0, 0));
}
