// FQuat: a rotation quaternion. A * B rotates by B first, then by A.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Math/MathFwd.h"
#include "Math/Vector.h"

struct FQuat
{
	double X = 0;
	double Y = 0;
	double Z = 0;
	double W = 1;

	static const FQuat Identity;

	constexpr FQuat() = default;
	constexpr FQuat(double InX, double InY, double InZ, double InW) : X(InX), Y(InY), Z(InZ), W(InW) {}
	// A rotation of AngleRad radians about Axis (a unit vector).
	FQuat(const FVector& Axis, double AngleRad);
	explicit FQuat(const FMatrix& M);
	explicit FQuat(const FRotator& R);

	FQuat operator*(const FQuat& Q) const;
	FQuat& operator*=(const FQuat& Q) { return *this = *this * Q; }
	FQuat operator*(double Scale) const { return FQuat(X * Scale, Y * Scale, Z * Scale, W * Scale); }
	FQuat operator+(const FQuat& Q) const { return FQuat(X + Q.X, Y + Q.Y, Z + Q.Z, W + Q.W); }
	FQuat operator-(const FQuat& Q) const { return FQuat(X - Q.X, Y - Q.Y, Z - Q.Z, W - Q.W); }
	FQuat operator-() const { return FQuat(-X, -Y, -Z, -W); }
	bool operator==(const FQuat& Q) const { return X == Q.X && Y == Q.Y && Z == Q.Z && W == Q.W; }
	bool operator!=(const FQuat& Q) const { return !(*this == Q); }
	double operator|(const FQuat& Q) const { return X * Q.X + Y * Q.Y + Z * Q.Z + W * Q.W; }

	// Inline: the renderer turns hundreds of thousands of corners a frame.
	FVector RotateVector(const FVector& V) const
	{
		const FVector Q(X, Y, Z);
		const FVector T = (Q ^ V) * 2.0;
		return V + T * W + (Q ^ T);
	}
	FVector UnrotateVector(const FVector& V) const;
	FQuat Inverse() const { return FQuat(-X, -Y, -Z, W); }
	double Size() const { return std::sqrt(X * X + Y * Y + Z * Z + W * W); }
	double SizeSquared() const { return X * X + Y * Y + Z * Z + W * W; }
	// Scales to unit length; a near-zero quaternion becomes the identity.
	void Normalize(double Tolerance = 1e-8);
	FQuat GetNormalized(double Tolerance = 1e-8) const
	{
		FQuat Result(*this);
		Result.Normalize(Tolerance);
		return Result;
	}
	bool IsNormalized() const { return std::fabs(1.0 - SizeSquared()) < THRESH_QUAT_NORMALIZED; }
	bool IsIdentity(double Tolerance = 1e-8) const { return Equals(Identity, Tolerance); }
	bool Equals(const FQuat& Q, double Tolerance = 1e-4) const;
	bool ContainsNaN() const { return !std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(Z) || !std::isfinite(W); }

	FVector GetAxisX() const { return RotateVector(FVector(1, 0, 0)); }
	FVector GetAxisY() const { return RotateVector(FVector(0, 1, 0)); }
	FVector GetAxisZ() const { return RotateVector(FVector(0, 0, 1)); }
	FVector GetForwardVector() const { return GetAxisX(); }
	FVector GetRightVector() const { return GetAxisY(); }
	FVector GetUpVector() const { return GetAxisZ(); }
	FVector Vector() const { return GetAxisX(); }
	FRotator Rotator() const;
	FVector Euler() const;
	static FQuat MakeFromEuler(const FVector& Euler);
	void ToAxisAndAngle(FVector& Axis, double& Angle) const;
	double GetAngle() const { return 2.0 * std::acos(FMath::Clamp(W, -1.0, 1.0)); }
	FVector GetRotationAxis() const;
	double AngularDistance(const FQuat& Q) const;
	// The rotation that turns unit vector A onto unit vector B.
	static FQuat FindBetweenNormals(const FVector& A, const FVector& B);
	static FQuat FindBetweenVectors(const FVector& A, const FVector& B);

	// Spherical interpolation along the shorter arc; when the quaternions are
	// within cos 0.9999 of each other it blends linearly. Slerp normalises the
	// result, Slerp_NotNormalized does not.
	static FQuat Slerp_NotNormalized(const FQuat& A, const FQuat& B, double Alpha);
	static FQuat Slerp(const FQuat& A, const FQuat& B, double Alpha) { return Slerp_NotNormalized(A, B, Alpha).GetNormalized(); }
	// A linear blend along the shorter arc, normalised.
	static FQuat FastLerp(const FQuat& A, const FQuat& B, double Alpha);

	FString ToString() const { return FString::Printf(TEXT("X=%.9f Y=%.9f Z=%.9f W=%.9f"), X, Y, Z, W); }
};
