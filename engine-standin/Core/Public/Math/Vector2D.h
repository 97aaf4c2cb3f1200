// TVector2: a 2D vector (FVector2D in doubles).
#pragma once

#include "CoreTypes.h"
#include "Math/MathFwd.h"
#include "Math/UnrealMathUtility.h"

// Two-component vector arithmetic for any numeric component type, with a plain four-component
// holder beside it. Operators return new values, and only the compound assignments change the
// vector they are called on. Lengths, distances and normalising build on the sum of squares, so
// code that merely compares distances can use the squared forms and skip the root. The
// vector-by-vector operators work per component; the dot and cross products are spelled | and ^.
template <typename T>
struct TVector2
{
	T X = 0;
	T Y = 0;

	constexpr TVector2() = default;
	constexpr TVector2(T InX, T InY) : X(InX), Y(InY) {}
	constexpr explicit TVector2(T InF) : X(InF), Y(InF) {}
	// Leaves T to T copies to the implicit copy constructor. Explicit because a change of
	// component type, such as double to float, can lose precision.
	template <typename U, typename = std::enable_if_t<!std::is_same_v<T, U>>>
	explicit constexpr TVector2(const TVector2<U>& Other) : X(static_cast<T>(Other.X)), Y(static_cast<T>(Other.Y)) {}

	// Only declared here, since the struct is still incomplete at this point; the definitions
	// follow it.
	static const TVector2 ZeroVector;
	static const TVector2 UnitVector;

	constexpr TVector2 operator+(const TVector2& V) const { return TVector2(X + V.X, Y + V.Y); }
	constexpr TVector2 operator-(const TVector2& V) const { return TVector2(X - V.X, Y - V.Y); }
	// Per component, not a dot product: (2, 3) * (4, 5) is (8, 15).
	constexpr TVector2 operator*(const TVector2& V) const { return TVector2(X * V.X, Y * V.Y); }
	constexpr TVector2 operator/(const TVector2& V) const { return TVector2(X / V.X, Y / V.Y); }
	constexpr TVector2 operator-() const { return TVector2(-X, -Y); }
	// Scale becomes a T before the multiplication, so with an integer T a factor of 0.5 turns into
	// 0.
	template <typename S>
	constexpr TVector2 operator*(S Scale) const { return TVector2(X * static_cast<T>(Scale), Y * static_cast<T>(Scale)); }
	template <typename S>
	constexpr TVector2 operator/(S Scale) const { return TVector2(X / static_cast<T>(Scale), Y / static_cast<T>(Scale)); }
	TVector2& operator+=(const TVector2& V) { X += V.X; Y += V.Y; return *this; }
	TVector2& operator-=(const TVector2& V) { X -= V.X; Y -= V.Y; return *this; }
	template <typename S>
	TVector2& operator*=(S Scale) { X *= static_cast<T>(Scale); Y *= static_cast<T>(Scale); return *this; }
	template <typename S>
	TVector2& operator/=(S Scale) { X /= static_cast<T>(Scale); Y /= static_cast<T>(Scale); return *this; }
	constexpr bool operator==(const TVector2& V) const { return X == V.X && Y == V.Y; }
	constexpr bool operator!=(const TVector2& V) const { return !(*this == V); }

	constexpr T operator|(const TVector2& V) const { return X * V.X + Y * V.Y; }
	// The Z part of the 3D cross product: (1, 0) ^ (0, 1) is 1, and swapping the operands flips
	// the sign.
	constexpr T operator^(const TVector2& V) const { return X * V.Y - Y * V.X; }
	static constexpr T DotProduct(const TVector2& A, const TVector2& B) { return A | B; }
	static constexpr T CrossProduct(const TVector2& A, const TVector2& B) { return A ^ B; }
	T Size() const { return std::sqrt(X * X + Y * Y); }
	T Length() const { return Size(); }
	constexpr T SizeSquared() const { return X * X + Y * Y; }
	static T Distance(const TVector2& A, const TVector2& B) { return (A - B).Size(); }
	static constexpr T DistSquared(const TVector2& A, const TVector2& B) { return (A - B).SizeSquared(); }
	TVector2 GetSafeNormal(T Tolerance = static_cast<T>(1e-8)) const
	{
		const T SquareSum = SizeSquared();
		// Tolerance is held against the squared length, so the default 1e-8 rejects lengths up to
		// about 1e-4. Those give the zero vector, which also avoids dividing by zero.
		if (SquareSum > Tolerance)
		{
			return *this * (T(1) / std::sqrt(SquareSum));
		}
		return TVector2();
	}
	// Tests each component by itself, so a vector slightly longer than Tolerance can still pass.
	bool IsNearlyZero(T Tolerance = static_cast<T>(1e-4)) const { return FMath::Abs(X) <= Tolerance && FMath::Abs(Y) <= Tolerance; }
	bool IsZero() const { return X == 0 && Y == 0; }
	bool Equals(const TVector2& V, T Tolerance = static_cast<T>(1e-4)) const
	{
		return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance;
	}
	// Turns X towards Y for positive angles: (1, 0) by 90 degrees has S = 1 and C near 0, giving
	// about (0, 1).
	TVector2 GetRotated(T AngleDeg) const
	{
		const T Rad = static_cast<T>(AngleDeg * (DOUBLE_PI / 180.0));
		const T S = std::sin(Rad);
		const T C = std::cos(Rad);
		return TVector2(C * X - S * Y, S * X + C * Y);
	}
	T GetMax() const { return FMath::Max(X, Y); }
	T GetMin() const { return FMath::Min(X, Y); }
};

template <typename T>
const TVector2<T> TVector2<T>::ZeroVector = TVector2<T>(0, 0);
template <typename T>
const TVector2<T> TVector2<T>::UnitVector = TVector2<T>(1, 1);

template <typename S, typename T>
constexpr TVector2<T> operator*(S Scale, const TVector2<T>& V) { return V * Scale; }

template <typename T>
struct TVector4
{
	T X = 0;
	T Y = 0;
	T Z = 0;
	T W = 0;

	constexpr TVector4() = default;
	constexpr TVector4(T InX, T InY, T InZ, T InW) : X(InX), Y(InY), Z(InZ), W(InW) {}
	constexpr bool operator==(const TVector4& V) const { return X == V.X && Y == V.Y && Z == V.Z && W == V.W; }
};
