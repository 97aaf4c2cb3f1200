// TVector: a 3D vector (FVector in doubles, FVector3f in floats). Engine
// space is Z-up; a rotator's forward is +X.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Math/MathFwd.h"
#include "Math/UnrealMathUtility.h"

// Arithmetic operators work component by component, so V * V is not a dot product. Components
// start at zero by default.
template <typename T>
struct TVector
{
	T X = 0;
	T Y = 0;
	T Z = 0;

	constexpr TVector() = default;
	constexpr TVector(T InX, T InY, T InZ) : X(InX), Y(InY), Z(InZ) {}
	// Explicit, so that a lone number is not silently turned into a vector with three equal
	// components.
	constexpr explicit TVector(T InF) : X(InF), Y(InF), Z(InF) {}
	// Converts between precisions. It is disabled for U equal to T, which the copy constructor
	// handles, and explicit because going from double to float can lose digits.
	template <typename U, typename = std::enable_if_t<!std::is_same_v<T, U>>>
	explicit constexpr TVector(const TVector<U>& Other) : X(static_cast<T>(Other.X)), Y(static_cast<T>(Other.Y)), Z(static_cast<T>(Other.Z)) {}

	static const TVector ZeroVector;
	static const TVector OneVector;
	static const TVector UpVector;
	static const TVector DownVector;
	static const TVector ForwardVector;
	static const TVector BackwardVector;
	static const TVector RightVector;
	static const TVector LeftVector;
	static const TVector XAxisVector;
	static const TVector YAxisVector;
	static const TVector ZAxisVector;

	constexpr TVector operator+(const TVector& V) const { return TVector(X + V.X, Y + V.Y, Z + V.Z); }
	constexpr TVector operator-(const TVector& V) const { return TVector(X - V.X, Y - V.Y, Z - V.Z); }
	constexpr TVector operator*(const TVector& V) const { return TVector(X * V.X, Y * V.Y, Z * V.Z); }
	constexpr TVector operator/(const TVector& V) const { return TVector(X / V.X, Y / V.Y, Z / V.Z); }
	constexpr TVector operator-() const { return TVector(-X, -Y, -Z); }
	// Accepts a scalar of another type and converts it to T before multiplying, so a double scale
	// on a float vector is narrowed first.
	template <typename S>
	constexpr TVector operator*(S Scale) const { return TVector(X * static_cast<T>(Scale), Y * static_cast<T>(Scale), Z * static_cast<T>(Scale)); }
	template <typename S>
	constexpr TVector operator/(S Scale) const
	{
		// One division and three multiplications; the last bit can differ from dividing each
		// component. A zero Scale makes Inv infinite, and components that are zero then become
		// NaN.
		const T Inv = T(1) / static_cast<T>(Scale);
		return TVector(X * Inv, Y * Inv, Z * Inv);
	}
	TVector& operator+=(const TVector& V) { X += V.X; Y += V.Y; Z += V.Z; return *this; }
	TVector& operator-=(const TVector& V) { X -= V.X; Y -= V.Y; Z -= V.Z; return *this; }
	TVector& operator*=(const TVector& V) { X *= V.X; Y *= V.Y; Z *= V.Z; return *this; }
	template <typename S>
	TVector& operator*=(S Scale) { X *= static_cast<T>(Scale); Y *= static_cast<T>(Scale); Z *= static_cast<T>(Scale); return *this; }
	template <typename S>
	TVector& operator/=(S Scale) { return *this *= T(1) / static_cast<T>(Scale); }
	// Exact comparison: a vector holding a NaN is not equal even to itself. Equals allows for
	// rounding.
	constexpr bool operator==(const TVector& V) const { return X == V.X && Y == V.Y && Z == V.Z; }
	constexpr bool operator!=(const TVector& V) const { return !(*this == V); }
	// Returns a reference, so V[1] = 5 writes Y.
	T& operator[](int32 Index) { check(Index >= 0 && Index < 3); return Index == 0 ? X : (Index == 1 ? Y : Z); }
	T operator[](int32 Index) const { check(Index >= 0 && Index < 3); return Index == 0 ? X : (Index == 1 ? Y : Z); }

	// Dot product (|) and cross product (^), as the engine writes them.
	constexpr T operator|(const TVector& V) const { return X * V.X + Y * V.Y + Z * V.Z; }
	// The order matters, as swapping the operands flips the sign: X ^ Y gives (0,0,1). In C++ both
	// ^ and | bind more loosely than +, * and ==, so expressions mixing them need parentheses.
	constexpr TVector operator^(const TVector& V) const
	{
		return TVector(Y * V.Z - Z * V.Y, Z * V.X - X * V.Z, X * V.Y - Y * V.X);
	}
	static constexpr T DotProduct(const TVector& A, const TVector& B) { return A | B; }
	static constexpr TVector CrossProduct(const TVector& A, const TVector& B) { return A ^ B; }
	constexpr T Dot(const TVector& V) const { return *this | V; }
	constexpr TVector Cross(const TVector& V) const { return *this ^ V; }

	T Size() const { return std::sqrt(X * X + Y * Y + Z * Z); }
	T Length() const { return Size(); }
	// Avoids the square root; compare it with a squared limit.
	constexpr T SizeSquared() const { return X * X + Y * Y + Z * Z; }
	constexpr T SquaredLength() const { return SizeSquared(); }
	T Size2D() const { return std::sqrt(X * X + Y * Y); }
	constexpr T SizeSquared2D() const { return X * X + Y * Y; }
	static T Dist(const TVector& A, const TVector& B) { return (A - B).Size(); }
	static T Distance(const TVector& A, const TVector& B) { return Dist(A, B); }
	static constexpr T DistSquared(const TVector& A, const TVector& B) { return (A - B).SizeSquared(); }
	static T Dist2D(const TVector& A, const TVector& B) { return (A - B).Size2D(); }
	T GetMax() const { return FMath::Max3(X, Y, Z); }
	T GetMin() const { return FMath::Min3(X, Y, Z); }
	T GetAbsMax() const { return FMath::Max3(FMath::Abs(X), FMath::Abs(Y), FMath::Abs(Z)); }
	TVector GetAbs() const { return TVector(FMath::Abs(X), FMath::Abs(Y), FMath::Abs(Z)); }
	static TVector Min(const TVector& A, const TVector& B) { return TVector(FMath::Min(A.X, B.X), FMath::Min(A.Y, B.Y), FMath::Min(A.Z, B.Z)); }
	static TVector Max(const TVector& A, const TVector& B) { return TVector(FMath::Max(A.X, B.X), FMath::Max(A.Y, B.Y), FMath::Max(A.Z, B.Z)); }

	// The unit vector, or ResultIfZero when the squared length is at most Tolerance.
	TVector GetSafeNormal(T Tolerance = static_cast<T>(1e-8), const TVector& ResultIfZero = TVector()) const
	{
		// Tolerance applies to the squared length, so the default 1e-8 corresponds to a length of
		// 0.0001.
		const T SquareSum = SizeSquared();
		// An exactly unit vector is returned as it is, which skips the square root and adds no
		// rounding.
		if (SquareSum == T(1))
		{
			return *this;
		}
		if (SquareSum < Tolerance)
		{
			return ResultIfZero;
		}
		return *this * (T(1) / std::sqrt(SquareSum));
	}
	// Z counts neither for the length nor for the zero test, and comes out as 0: (3,4,12) gives
	// (0.6,0.8,0).
	TVector GetSafeNormal2D(T Tolerance = static_cast<T>(1e-8), const TVector& ResultIfZero = TVector()) const
	{
		const T SquareSum = X * X + Y * Y;
		if (SquareSum < Tolerance)
		{
			return ResultIfZero;
		}
		const T Scale = T(1) / std::sqrt(SquareSum);
		return TVector(X * Scale, Y * Scale, 0);
	}
	// Has no zero test: a zero vector gives NaN components, so the caller must know the length is
	// not zero.
	TVector GetUnsafeNormal() const { return *this * (T(1) / Size()); }
	// Works in place and reports whether it did. On false, which also covers a NaN component, the
	// vector is left unchanged.
	bool Normalize(T Tolerance = static_cast<T>(1e-8))
	{
		const T SquareSum = SizeSquared();
		if (SquareSum > Tolerance)
		{
			*this *= T(1) / std::sqrt(SquareSum);
			return true;
		}
		return false;
	}
	bool IsNearlyZero(T Tolerance = static_cast<T>(1e-4)) const
	{
		// Tests each component, not the length, so a vector with all three at Tolerance passes
		// although it is about 1.73 times as long.
		return FMath::Abs(X) <= Tolerance && FMath::Abs(Y) <= Tolerance && FMath::Abs(Z) <= Tolerance;
	}
	bool IsZero() const { return X == 0 && Y == 0 && Z == 0; }
	bool IsNormalized() const { return FMath::Abs(T(1) - SizeSquared()) < static_cast<T>(THRESH_VECTOR_NORMALIZED); }
	bool Equals(const TVector& V, T Tolerance = static_cast<T>(1e-4)) const
	{
		return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance && FMath::Abs(Z - V.Z) <= Tolerance;
	}
	// Infinities count as well, since the test is for finite values.
	bool ContainsNaN() const { return !std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(Z); }
	TVector GetClampedToMaxSize(T MaxSize) const
	{
		// Needed for negative limits: squaring MaxSize below would hide the sign, and the scale
		// would then reverse the vector.
		if (MaxSize < static_cast<T>(1e-4))
		{
			return TVector();
		}
		const T Squared = SizeSquared();
		// Shortens only, keeping the direction: (3,4,0) with a limit of 2.5 compares 25 with 6.25,
		// is scaled by 0.5 and gives (1.5,2,0).
		return Squared > MaxSize * MaxSize ? *this * (MaxSize / std::sqrt(Squared)) : *this;
	}
	// Rotates about Axis (a unit vector) by AngleDeg degrees.
	TVector RotateAngleAxis(T AngleDeg, const TVector& Axis) const
	{
		// Computed in double and then narrowed to T. Turning (1,0,0) by 90 degrees about (0,0,1)
		// leaves only the Axis ^ *this term, up to rounding, and gives (0,1,0).
		const T Rad = static_cast<T>(AngleDeg * (DOUBLE_PI / 180.0));
		const T S = std::sin(Rad);
		const T C = std::cos(Rad);
		// Rodrigues' rotation formula.
		return *this * C + (Axis ^ *this) * S + Axis * ((Axis | *this) * (T(1) - C));
	}
	// Dividing by the squared length lets A have any length except zero: (3,4,0) onto (2,0,0) is 6
	// / 4 = 1.5 times A, or (3,0,0). ProjectOnToNormal skips the division and so needs a unit
	// Normal.
	TVector ProjectOnTo(const TVector& A) const { return A * ((*this | A) / A.SizeSquared()); }
	TVector ProjectOnToNormal(const TVector& Normal) const { return Normal * (*this | Normal); }

	// The rotation whose forward axis points along the vector, without roll.
	FRotator Rotation() const;
	// Only declared here: a forward-declared return type is enough for that, which matters because
	// the rotator and quaternion headers include this one.
	FRotator ToOrientationRotator() const;
	FQuat ToOrientationQuat() const;

	FString ToString() const { return FString::Printf(TEXT("X=%3.3f Y=%3.3f Z=%3.3f"), X, Y, Z); }
};

// Defined outside the class because TVector is still incomplete inside its own body. Being
// template members, the definitions may sit in a header included by many sources. The constexpr
// constructor lets them be set before any dynamic initialisation runs, so other static objects can
// use them.
template <typename T>
const TVector<T> TVector<T>::ZeroVector = TVector<T>(0, 0, 0);
template <typename T>
const TVector<T> TVector<T>::OneVector = TVector<T>(1, 1, 1);
template <typename T>
const TVector<T> TVector<T>::UpVector = TVector<T>(0, 0, 1);
template <typename T>
const TVector<T> TVector<T>::DownVector = TVector<T>(0, 0, -1);
template <typename T>
const TVector<T> TVector<T>::ForwardVector = TVector<T>(1, 0, 0);
template <typename T>
const TVector<T> TVector<T>::BackwardVector = TVector<T>(-1, 0, 0);
template <typename T>
const TVector<T> TVector<T>::RightVector = TVector<T>(0, 1, 0);
template <typename T>
const TVector<T> TVector<T>::LeftVector = TVector<T>(0, -1, 0);
template <typename T>
const TVector<T> TVector<T>::XAxisVector = TVector<T>(1, 0, 0);
template <typename T>
const TVector<T> TVector<T>::YAxisVector = TVector<T>(0, 1, 0);
template <typename T>
const TVector<T> TVector<T>::ZAxisVector = TVector<T>(0, 0, 1);

// Lets the scalar stand on the left, as in 2.0 * V, by forwarding to the member operator.
template <typename S, typename T>
constexpr TVector<T> operator*(S Scale, const TVector<T>& V) { return V * Scale; }

template <typename T>
inline uint32 GetTypeHash(const TVector<T>& V)
{
	// Equal keys need equal hashes, so keep the components used here in step with operator==.
	return HashCombine(HashCombine(GetTypeHash(V.X), GetTypeHash(V.Y)), GetTypeHash(V.Z));
}
