// FRotator: pitch (about Y, nose up), yaw (about Z) and roll (about X, right
// side down) in degrees. Its forward axis is (cos P cos Y, cos P sin Y, sin P).
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Math/MathFwd.h"
#include "Math/Vector.h"

struct FRotator
{
	double Pitch = 0;
	double Yaw = 0;
	double Roll = 0;

	static const FRotator ZeroRotator;

	constexpr FRotator() = default;
	constexpr FRotator(double InPitch, double InYaw, double InRoll) : Pitch(InPitch), Yaw(InYaw), Roll(InRoll) {}
	explicit FRotator(const FQuat& Quat);

	FRotator operator+(const FRotator& R) const { return FRotator(Pitch + R.Pitch, Yaw + R.Yaw, Roll + R.Roll); }
	FRotator operator-(const FRotator& R) const { return FRotator(Pitch - R.Pitch, Yaw - R.Yaw, Roll - R.Roll); }
	FRotator operator*(double Scale) const { return FRotator(Pitch * Scale, Yaw * Scale, Roll * Scale); }
	FRotator& operator+=(const FRotator& R) { Pitch += R.Pitch; Yaw += R.Yaw; Roll += R.Roll; return *this; }
	bool operator==(const FRotator& R) const { return Pitch == R.Pitch && Yaw == R.Yaw && Roll == R.Roll; }
	bool operator!=(const FRotator& R) const { return !(*this == R); }

	FQuat Quaternion() const;
	// The forward axis.
	FVector Vector() const;
	FVector RotateVector(const FVector& V) const;
	FVector UnrotateVector(const FVector& V) const;
	// Each angle in (-180, 180].
	FRotator GetNormalized() const;
	void Normalize() { *this = GetNormalized(); }
	// Each angle in [0, 360).
	FRotator Clamp() const;
	static double ClampAxis(double Angle);
	static double NormalizeAxis(double Angle);
	bool Equals(const FRotator& R, double Tolerance = 1e-4) const;
	bool IsNearlyZero(double Tolerance = 1e-4) const;
	FString ToString() const { return FString::Printf(TEXT("P=%f Y=%f R=%f"), Pitch, Yaw, Roll); }
};

inline FRotator operator*(double Scale, const FRotator& R) { return R * Scale; }
