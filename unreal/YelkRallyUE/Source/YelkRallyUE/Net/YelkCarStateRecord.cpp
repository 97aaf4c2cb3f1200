/*
 * Converts car states to and from their compact wire form, and rotations to and from axis vectors.
 * Outgoing states are clamped and quantised into a single-state message; incoming batches are
 * checked as a whole and then read entry by entry with the same scales. Both directions share the
 * field order of the state body, so a change to one needs the same change to the other. The
 * functions keep no state between calls.
 */
#include "Net/YelkCarStateRecord.h"
#include "Net/YelkNetBytes.h"

#include <cmath>

using namespace YelkNet;

namespace
{
	constexpr double PositionScale = 256.0;
	constexpr double RotationScale = 32767.0;
	constexpr double VelocityScale = 8.0;
	constexpr double TinyQuat = 1e-8;
	constexpr double TinyVector = 1e-9;

	// floor(Value x Scale + 0.5) within Min .. Max, 0 for a value that is no number.
	int64 Quantise(double Value, double Scale, int64 Min, int64 Max)
	{
		const double Rounded = std::floor(Value * Scale + 0.5);
		// Must come before the range tests: comparisons with NaN are false, so it would otherwise
		// reach the integer cast, which is undefined for it.
		if (std::isnan(Rounded))
		{
			return 0;
		}
		// The range tests also catch infinities and keep the final cast within range.
		if (Rounded <= static_cast<double>(Min))
		{
			return Min;
		}
		if (Rounded >= static_cast<double>(Max))
		{
			return Max;
		}
		return static_cast<int64>(Rounded);
	}

	// Works in 64 bits so that a value is limited before it is narrowed, rather than wrapping
	// round.
	int64 ClampInt(int64 Value, int64 Min, int64 Max)
	{
		return Value < Min ? Min : Value > Max ? Max : Value;
	}

	// Unit length, or the identity when the quaternion is (nearly) zero.
	FQuat NormalisedOrIdentity(double X, double Y, double Z, double W)
	{
		const double SquaredLength = X * X + Y * Y + Z * Z + W * W;
		if (!(SquaredLength >= TinyQuat))
		{
			return FQuat(0, 0, 0, 1);
		}
		const double Length = std::sqrt(SquaredLength);
		return FQuat(X / Length, Y / Length, Z / Length, W / Length);
	}

	FVector NormalisedOrZero(const FVector& V)
	{
		const double SquaredLength = V.SizeSquared();
		if (!(SquaredLength >= TinyVector))
		{
			return FVector(0, 0, 0);
		}
		return V / std::sqrt(SquaredLength);
	}

	// Bytes 3..40 of a state (flags onwards), at Out.
	void WriteStateBody(FBytes& Out, const NetCarSample& Sample)
	{
		// Only the low 16 flag bits are sent.
		AppendU16(Out, static_cast<uint16>(Sample.Flags & 0xFFFF));
		AppendU32(Out, Sample.Step);
		for (double Component : { Sample.Position.X, Sample.Position.Y, Sample.Position.Z })
		{
			// Positions keep 1/256 of a unit, so 1.5 is sent as 384. The cast through int32
			// carries the sign as two's complement bits.
			AppendU32(Out, static_cast<uint32>(static_cast<int32>(Quantise(Component, PositionScale, -2147483647, 2147483647))));
		}
		for (double Component : { Sample.Rotation.X, Sample.Rotation.Y, Sample.Rotation.Z, Sample.Rotation.W })
		{
			// The range is symmetric: 1.0 is sent as 32767 and -1.0 as -32767.
			AppendU16(Out, static_cast<uint16>(static_cast<int16>(Quantise(Component, RotationScale, -32767, 32767))));
		}
		for (double Component : { Sample.Velocity.X, Sample.Velocity.Y, Sample.Velocity.Z })
		{
			// Velocities keep 1/8 of a unit: 12.3 is sent as 98 and read back as 12.25. Anything
			// beyond 4095.875 is clamped.
			AppendU16(Out, static_cast<uint16>(static_cast<int16>(Quantise(Component, VelocityScale, -32767, 32767))));
		}
		AppendU16(Out, static_cast<uint16>(static_cast<int16>(ClampInt(Sample.Steer, -32767, 32767))));
		AppendU16(Out, static_cast<uint16>(ClampInt(Sample.Rpm, 0, 65535)));
		AppendU8(Out, static_cast<uint8>(static_cast<int8>(ClampInt(Sample.Gear, -128, 127))));
	}

	// One 40-byte batch entry: car id at 0, the state body from offset 2.
	NetCarSample ReadBatchEntry(const uint8* Entry)
	{
		NetCarSample Sample;
		Sample.CarId = Entry[0];
		Sample.Flags = ReadU16(Entry + 2);
		Sample.Step = ReadU32(Entry + 4);
		Sample.Position = FVector(ReadI32(Entry + 8) / PositionScale, ReadI32(Entry + 12) / PositionScale,
			ReadI32(Entry + 16) / PositionScale);
		// Each component was rounded on its own, so the length is no longer exactly 1 and is
		// restored here.
		Sample.Rotation = NormalisedOrIdentity(ReadI16(Entry + 20) / RotationScale, ReadI16(Entry + 22) / RotationScale,
			ReadI16(Entry + 24) / RotationScale, ReadI16(Entry + 26) / RotationScale);
		// 0.125 is 1 / VelocityScale; the two must change together.
		Sample.Velocity = FVector(ReadI16(Entry + 28) * 0.125, ReadI16(Entry + 30) * 0.125, ReadI16(Entry + 32) * 0.125);
		Sample.Steer = ReadI16(Entry + 34);
		Sample.Rpm = ReadU16(Entry + 36);
		// The cast restores the sign, so byte 255 is gear -1.
		Sample.Gear = static_cast<int8>(Entry[38]);
		return Sample;
	}
}

TArray<uint8> EncodeNetCarState(const NetCarSample& Sample)
{
	FBytes Out;
	AppendU8(Out, CarStateKind);
	AppendU8(Out, static_cast<uint8>(ClampInt(Sample.CarId, 0, 255)));
	AppendU8(Out, 0);
	WriteStateBody(Out, Sample);
	AppendU8(Out, 0);
	// Three leading bytes, 37 of body and one closing byte make 41; the check stops a field change
	// that does not match CarStateSize.
	check(Out.Num() == CarStateSize);
	return Out;
}

bool DecodeNetCarStateBatch(const uint8* Bytes, int32 Length, TArray<NetCarSample>& OutSamples, uint32& OutServerValue)
{
	// Emptied before the checks, so a rejected batch leaves no old samples behind; OutServerValue
	// is left as it was in that case.
	OutSamples.Reset();
	// The length is tested before a byte is read, and it must match the entry count exactly. A
	// batch with a count of 0 is valid and gives an empty list.
	if (!Bytes || Length < CarBatchHeaderSize || Bytes[0] != CarBatchKind
		|| Length != CarBatchHeaderSize + CarBatchEntrySize * static_cast<int32>(Bytes[1]))
	{
		return false;
	}
	OutServerValue = ReadU32(Bytes + 2);
	const int32 Count = Bytes[1];
	for (int32 Index = 0; Index < Count; ++Index)
	{
		OutSamples.Add(ReadBatchEntry(Bytes + CarBatchHeaderSize + CarBatchEntrySize * Index));
	}
	return true;
}

// Right matters only when up and forward give no direction of their own.
FQuat QuatFromForwardUp(const FVector& Right, const FVector& Up, const FVector& Forward)
{
	// The orthonormal basis: forward first, right from up x forward (or the
	// given right when up is parallel to forward), up completing it.
	FVector F = NormalisedOrZero(Forward);
	if (F.SizeSquared() < TinyVector)
	{
		F = FVector(0, 0, 1);
	}
	FVector R = NormalisedOrZero(Up ^ F);
	// Reached for a zero up vector as well as for a parallel one.
	if (R.SizeSquared() < TinyVector)
	{
		R = NormalisedOrZero(Right);
		if (R.SizeSquared() < TinyVector)
		{
			R = FVector(1, 0, 0);
		}
	}
	const FVector U = F ^ R;

	// The quaternion of the matrix whose columns are R, U, F (the images of
	// x, y and z), from its largest diagonal term for accuracy.
	const double M00 = R.X, M10 = R.Y, M20 = R.Z;
	const double M01 = U.X, M11 = U.Y, M21 = U.Z;
	const double M02 = F.X, M12 = F.Y, M22 = F.Z;
	const double Trace = M00 + M11 + M22;
	double X, Y, Z, W;
	if (Trace > 0.0)
	{
		// S is four times the component being solved for, so each branch divides by a value well
		// away from 0. Identity axes give a trace of 3, S = 4 and W = 1.
		const double S = std::sqrt(Trace + 1.0) * 2.0;
		W = 0.25 * S;
		X = (M21 - M12) / S;
		Y = (M02 - M20) / S;
		Z = (M10 - M01) / S;
	}
	else if (M00 > M11 && M00 > M22)
	{
		// A half turn about x has the diagonal 1, -1, -1 and the trace -1; here S = 4, X = 1 and W
		// = 0.
		const double S = std::sqrt(1.0 + M00 - M11 - M22) * 2.0;
		W = (M21 - M12) / S;
		X = 0.25 * S;
		Y = (M01 + M10) / S;
		Z = (M02 + M20) / S;
	}
	else if (M11 > M22)
	{
		const double S = std::sqrt(1.0 + M11 - M00 - M22) * 2.0;
		W = (M02 - M20) / S;
		X = (M01 + M10) / S;
		Y = 0.25 * S;
		Z = (M12 + M21) / S;
	}
	else
	{
		const double S = std::sqrt(1.0 + M22 - M00 - M11) * 2.0;
		W = (M10 - M01) / S;
		X = (M02 + M20) / S;
		Y = (M12 + M21) / S;
		Z = 0.25 * S;
	}
	FQuat Q = NormalisedOrIdentity(X, Y, Z, W);
	// Both signs mean the same rotation; keeping W from being negative gives a steady choice.
	if (Q.W < 0.0)
	{
		Q = FQuat(-Q.X, -Q.Y, -Q.Z, -Q.W);
	}
	return Q;
}

// Goes the other way from QuatFromForwardUp: the outputs are the rotated x, y and z axes, the
// columns of the rotation matrix.
void QuatToAxes(const FQuat& Rotation, FVector& OutRight, FVector& OutUp, FVector& OutForward)
{
	// The formulas below hold only for unit length; a zero quaternion gives the unrotated axes.
	const FQuat Q = NormalisedOrIdentity(Rotation.X, Rotation.Y, Rotation.Z, Rotation.W);
	const double X = Q.X, Y = Q.Y, Z = Q.Z, W = Q.W;
	OutRight = FVector(1 - 2 * (Y * Y + Z * Z), 2 * (X * Y + Z * W), 2 * (X * Z - Y * W));
	OutUp = FVector(2 * (X * Y - Z * W), 1 - 2 * (X * X + Z * Z), 2 * (Y * Z + X * W));
	OutForward = FVector(2 * (X * Z + Y * W), 2 * (Y * Z - X * W), 1 - 2 * (X * X + Y * Y));
}
