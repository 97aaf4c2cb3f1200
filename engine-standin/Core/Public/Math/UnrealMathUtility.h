// FMath and the math constants. The stand-in is not on the simulation path:
// it uses the platform's math functions.
//
// Conversions to integers never take the undefined route: a NaN or a value
// outside int32 gives MIN_int32, as the x86-64 conversion instruction does.
#pragma once

#include "CoreTypes.h"

#include <cmath>
#include <cstdlib>
#include <type_traits>

#undef PI
// These constants are float, so double arithmetic that uses them keeps only float accuracy; the
// DOUBLE variants are for double work.
inline constexpr float PI = 3.1415926535897932f;
inline constexpr float HALF_PI = 1.57079632679f;
inline constexpr float TWO_PI = 6.28318530717f;
inline constexpr float INV_PI = 0.31830988618f;
inline constexpr float SMALL_NUMBER = 1.e-8f;
inline constexpr float KINDA_SMALL_NUMBER = 1.e-4f;
inline constexpr float BIG_NUMBER = 3.4e+38f;
inline constexpr double DOUBLE_PI = 3.141592653589793238462643383279502884197169399;
inline constexpr double UE_DOUBLE_PI = DOUBLE_PI;
inline constexpr float UE_PI = PI;
inline constexpr float UE_HALF_PI = HALF_PI;
inline constexpr float UE_TWO_PI = TWO_PI;
inline constexpr double UE_DOUBLE_HALF_PI = DOUBLE_PI / 2.0;
inline constexpr double UE_DOUBLE_TWO_PI = DOUBLE_PI * 2.0;
inline constexpr float UE_SMALL_NUMBER = SMALL_NUMBER;
inline constexpr float UE_KINDA_SMALL_NUMBER = KINDA_SMALL_NUMBER;
inline constexpr double UE_DOUBLE_SMALL_NUMBER = 1.e-8;
inline constexpr double UE_DOUBLE_KINDA_SMALL_NUMBER = 1.e-4;
inline constexpr float UE_BIG_NUMBER = BIG_NUMBER;
// Compared with the squared length, not the length: a tolerance of 0.01 accepts lengths from about
// 0.995 to 1.005.
inline constexpr float THRESH_QUAT_NORMALIZED = 0.01f;
inline constexpr float THRESH_VECTOR_NORMALIZED = 0.01f;

// Static helpers with no data of their own; the random functions share the C library's hidden
// generator state.
struct FMath
{
	// All arguments share one T, so mixed types need a cast or an explicit template argument. A
	// NaN on either side makes the comparison false and B is returned.
	template <typename T>
	static constexpr T Min(T A, T B) { return A < B ? A : B; }
	template <typename T>
	static constexpr T Max(T A, T B) { return A > B ? A : B; }
	template <typename T>
	static constexpr T Min3(T A, T B, T C) { return Min(Min(A, B), C); }
	template <typename T>
	static constexpr T Max3(T A, T B, T C) { return Max(Max(A, B), C); }
	// Expects Lo <= Hi. A NaN fails both comparisons and comes out as Hi.
	template <typename T>
	static constexpr T Clamp(T X, T Lo, T Hi) { return X < Lo ? Lo : (X < Hi ? X : Hi); }
	template <typename T>
	static constexpr T Abs(T X) { return X >= T(0) ? X : -X; }
	template <typename T>
	static constexpr T Sign(T X) { return X > T(0) ? T(1) : (X < T(0) ? T(-1) : T(0)); }
	template <typename T>
	static constexpr T Square(T X) { return X * X; }
	template <typename T>
	static constexpr T Cube(T X) { return X * X * X; }
	// Alpha is not clamped, so values outside 0 to 1 extrapolate. The cast truncates for integer
	// T: from 0 to 10 at 0.25 gives 2.
	template <typename T, typename U>
	static constexpr T Lerp(const T& A, const T& B, const U& Alpha) { return static_cast<T>(A + Alpha * (B - A)); }
	// Value & (Value - 1) clears the lowest set bit, so only a single-bit value becomes 0: 8 & 7
	// is 0, but 12 & 11 is 8. Zero would pass that test too, hence the Value > 0 guard.
	template <typename T>
	static constexpr bool IsPowerOfTwo(T Value) { return Value > 0 && (Value & (Value - 1)) == 0; }
	// Meant for a non-negative Dividend and a positive Divisor whose sum fits in T: 10 by 4 is 13
	// / 4, which gives 3.
	template <typename T>
	static constexpr T DivideAndRoundUp(T Dividend, T Divisor) { return (Dividend + Divisor - 1) / Divisor; }

	// Conversions to integers, safe for every input.
	static int32 TruncToInt(double Value)
	{
		// The bounds are exclusive and lie one past the int32 range because the cast drops the
		// fraction: 2147483647.9 still fits. A NaN fails both comparisons and takes the fallback.
		return (Value > -2147483649.0 && Value < 2147483648.0) ? static_cast<int32>(Value) : MIN_int32;
	}
	static int32 TruncToInt32(double Value) { return TruncToInt(Value); }
	static int64 TruncToInt64(double Value)
	{
		// The lower bound is inclusive here because it is itself a valid int64, and doubles of
		// that size have no fractions. The upper bound is 2^63, since the largest int64 has no
		// exact double.
		return (Value >= -9223372036854775808.0 && Value < 9223372036854775808.0) ? static_cast<int64>(Value) : MIN_int64;
	}
	// Rounds down in double before converting, so -1.5 gives -2 where TruncToInt gives -1.
	static int32 FloorToInt(double Value) { return TruncToInt(std::floor(Value)); }
	static int32 FloorToInt32(double Value) { return FloorToInt(Value); }
	static int64 FloorToInt64(double Value) { return TruncToInt64(std::floor(Value)); }
	static int32 CeilToInt(double Value) { return TruncToInt(std::ceil(Value)); }
	// Round half up: floor(x + 0.5).
	static int32 RoundToInt(double Value) { return FloorToInt(Value + 0.5); }
	static int32 RoundToInt32(double Value) { return RoundToInt(Value); }
	static int64 RoundToInt64(double Value) { return FloorToInt64(Value + 0.5); }
	static double TruncToDouble(double Value) { return std::trunc(Value); }
	static float TruncToFloat(float Value) { return std::trunc(Value); }
	static double FloorToDouble(double Value) { return std::floor(Value); }
	static float FloorToFloat(float Value) { return std::floor(Value); }
	static double CeilToDouble(double Value) { return std::ceil(Value); }
	static float CeilToFloat(float Value) { return std::ceil(Value); }
	// Ties go up, towards positive infinity: 2.5 gives 3 and -2.5 gives -2.
	static double RoundToDouble(double Value) { return std::floor(Value + 0.5); }
	static float RoundToFloat(float Value) { return std::floor(Value + 0.5f); }
	// Ties go to the even neighbour.
	static double RoundHalfToEven(double Value)
	{
		const double Floor = std::floor(Value);
		const double Diff = Value - Floor;
		// On an exact tie the lower neighbour is kept if even: 2.5 stays at 2, 3.5 goes to 4. The
		// test is against 0 and not 1 because fmod keeps the sign: for -2.5 Floor is -3, fmod
		// gives -1, and the result is -2.
		if (Diff > 0.5 || (Diff == 0.5 && std::fmod(Floor, 2.0) != 0.0))
		{
			return Floor + 1.0;
		}
		return Floor;
	}
	static double RoundHalfFromZero(double Value) { return std::round(Value); }
	// Shifting by half towards zero and then rounding outwards sends ties inwards: 2.5 gives 2 and
	// -2.5 gives -2, where RoundHalfFromZero gives 3 and -3.
	static double RoundHalfToZero(double Value) { return Value >= 0 ? std::ceil(Value - 0.5) : std::floor(Value + 0.5); }
	// Measured from the floor, so it is not negative for finite input: -1.25 gives 0.75.
	// Fractional measures from the truncated value and gives -0.25.
	static double Frac(double Value) { return Value - std::floor(Value); }
	static float Frac(float Value) { return Value - std::floor(Value); }
	static double Fractional(double Value) { return Value - std::trunc(Value); }
	// The remainder with the sign of X; 0 when Y is 0.
	static double Fmod(double X, double Y) { return Y == 0.0 ? 0.0 : std::fmod(X, Y); }
	static float Fmod(float X, float Y) { return Y == 0.0f ? 0.0f : std::fmod(X, Y); }

	// The float and double overloads keep each caller's precision. An int argument converts
	// equally well to both and is ambiguous, so it needs a cast.
	static double Sqrt(double Value) { return std::sqrt(Value); }
	static float Sqrt(float Value) { return std::sqrt(Value); }
	// There is no guard for zero, which gives infinity, or for negative input, which gives NaN.
	static double InvSqrt(double Value) { return 1.0 / std::sqrt(Value); }
	static float InvSqrt(float Value) { return 1.0f / std::sqrt(Value); }
	static double Sin(double Value) { return std::sin(Value); }
	static float Sin(float Value) { return std::sin(Value); }
	static double Cos(double Value) { return std::cos(Value); }
	static float Cos(float Value) { return std::cos(Value); }
	static double Tan(double Value) { return std::tan(Value); }
	static float Tan(float Value) { return std::tan(Value); }
	// The clamp absorbs rounding: a dot product of unit vectors can land slightly above 1, where
	// asin and acos would return NaN.
	static double Asin(double Value) { return std::asin(Clamp(Value, -1.0, 1.0)); }
	static float Asin(float Value) { return std::asin(Clamp(Value, -1.0f, 1.0f)); }
	static double Acos(double Value) { return std::acos(Clamp(Value, -1.0, 1.0)); }
	static float Acos(float Value) { return std::acos(Clamp(Value, -1.0f, 1.0f)); }
	static double Atan(double Value) { return std::atan(Value); }
	static float Atan(float Value) { return std::atan(Value); }
	// Y comes first. The signs of both arguments choose the quadrant, so (1, -1) gives 135 degrees
	// in radians, which Atan(Y / X) could not tell from -45.
	static double Atan2(double Y, double X) { return std::atan2(Y, X); }
	static float Atan2(float Y, float X) { return std::atan2(Y, X); }
	static double Exp(double Value) { return std::exp(Value); }
	static float Exp(float Value) { return std::exp(Value); }
	static double Loge(double Value) { return std::log(Value); }
	static float Loge(float Value) { return std::log(Value); }
	static double Pow(double A, double B) { return std::pow(A, B); }
	static float Pow(float A, float B) { return std::pow(A, B); }
	// Writes through both pointers unconditionally, so neither may be null.
	static void SinCos(double* ScalarSin, double* ScalarCos, double Value)
	{
		*ScalarSin = std::sin(Value);
		*ScalarCos = std::cos(Value);
	}
	static void SinCos(float* ScalarSin, float* ScalarCos, float Value)
	{
		*ScalarSin = std::sin(Value);
		*ScalarCos = std::cos(Value);
	}

	static bool IsNaN(double Value) { return std::isnan(Value); }
	static bool IsFinite(double Value) { return std::isfinite(Value); }
	// The tolerance is absolute and inclusive, so it should suit the size of the values compared.
	// A NaN is never nearly equal to anything, and two equal infinities fail too, as their
	// difference is NaN.
	static bool IsNearlyEqual(double A, double B, double Tolerance = UE_DOUBLE_SMALL_NUMBER) { return std::fabs(A - B) <= Tolerance; }
	static bool IsNearlyEqual(float A, float B, float Tolerance = SMALL_NUMBER) { return std::fabs(A - B) <= Tolerance; }
	static bool IsNearlyZero(double Value, double Tolerance = UE_DOUBLE_SMALL_NUMBER) { return std::fabs(Value) <= Tolerance; }
	static bool IsNearlyZero(float Value, float Tolerance = SMALL_NUMBER) { return std::fabs(Value) <= Tolerance; }

	// A float stays float; other types, integers included, are computed in double, so an int 90 is
	// not cut to a whole number of radians.
	template <typename T>
	static constexpr auto DegreesToRadians(T Degrees) { return Degrees * (static_cast<std::conditional_t<std::is_same_v<T, float>, float, double>>(DOUBLE_PI) / 180); }
	template <typename T>
	static constexpr auto RadiansToDegrees(T Radians) { return Radians * (180 / static_cast<std::conditional_t<std::is_same_v<T, float>, float, double>>(DOUBLE_PI)); }
	// The angle in (-180, 180].
	static double UnwindDegrees(double A)
	{
		// fmod leaves a value strictly between -360 and 360, so one correction is enough: 270
		// becomes -90. The second test includes -180 so that it maps to 180, giving each direction
		// a single value.
		A = std::fmod(A, 360.0);
		if (A > 180.0) { A -= 360.0; }
		if (A <= -180.0) { A += 360.0; }
		return A;
	}
	static double UnwindRadians(double A)
	{
		// The same steps as UnwindDegrees, with a half turn of DOUBLE_PI.
		A = std::fmod(A, 2.0 * DOUBLE_PI);
		if (A > DOUBLE_PI) { A -= 2.0 * DOUBLE_PI; }
		if (A <= -DOUBLE_PI) { A += 2.0 * DOUBLE_PI; }
		return A;
	}
	static double GetRangePct(double MinValue, double MaxValue, double Value)
	{
		const double Divisor = MaxValue - MinValue;
		// A range of almost no width would divide by about zero, so it acts as a step at MaxValue:
		// for 5 to 5, the value 4 gives 0 and 5 gives 1. Otherwise the result is not clamped: 25
		// in 10 to 20 gives 1.5.
		return IsNearlyZero(Divisor) ? (Value >= MaxValue ? 1.0 : 0.0) : (Value - MinValue) / Divisor;
	}
	static double GetMappedRangeValueClamped(double InMin, double InMax, double OutMin, double OutMax, double Value)
	{
		// Clamping the fraction instead of the output also works when OutMin is above OutMax.
		// Mapping 15 from 0..10 to 100..200 gives 200 here and 250 in the unclamped version.
		const double Pct = Clamp(GetRangePct(InMin, InMax, Value), 0.0, 1.0);
		return OutMin + Pct * (OutMax - OutMin);
	}
	static double GetMappedRangeValueUnclamped(double InMin, double InMax, double OutMin, double OutMax, double Value)
	{
		return OutMin + GetRangePct(InMin, InMax, Value) * (OutMax - OutMin);
	}
	static double SmoothStep(double A, double B, double X)
	{
		if (X < A) { return 0.0; }
		if (X >= B) { return 1.0; }
		// For ordinary numbers the two returns above leave A <= X < B, so the divisor is positive.
		// A quarter of the way in, T is 0.25 and the result 0.15625; the slope is zero at both
		// ends.
		const double T = (X - A) / (B - A);
		return T * T * (3.0 - 2.0 * T);
	}
	// Moves Current towards Target at InterpSpeed per second; jumps there
	// when the speed is not positive.
	static double FInterpTo(double Current, double Target, double DeltaTime, double InterpSpeed)
	{
		if (InterpSpeed <= 0.0)
		{
			return Target;
		}
		const double Dist = Target - Current;
		// The squared test snaps once the gap is below 0.0001; without it, the shrinking steps
		// could approach Target without reaching it.
		if (Dist * Dist < UE_DOUBLE_SMALL_NUMBER)
		{
			return Target;
		}
		// Covers a fraction of the remaining gap, so movement slows near Target: from 0 to 10 with
		// DeltaTime 0.1 and speed 5, successive calls give 5, then 7.5. The clamp to 1 prevents
		// overshoot after a long frame.
		return Current + Dist * Clamp(DeltaTime * InterpSpeed, 0.0, 1.0);
	}
	static double FInterpConstantTo(double Current, double Target, double DeltaTime, double InterpSpeed)
	{
		const double Dist = Target - Current;
		if (Dist * Dist < UE_DOUBLE_SMALL_NUMBER)
		{
			return Target;
		}
		// Step is the largest move allowed in this call, whatever the distance: 0 to 10 with
		// DeltaTime 0.1 and speed 5 gives 0.5. Expects a non-negative product; at speed 0 the
		// value stays put unless already within the snap distance, unlike FInterpTo, which jumps.
		const double Step = InterpSpeed * DeltaTime;
		return Current + Clamp(Dist, -Step, Step);
	}

	// The C library's generator, as the engine's Rand uses it.
	static int32 Rand() { return std::rand(); }
	// Seeds state shared by the whole process, so a repeated seed gives the same sequence only if
	// the same calls to std::rand follow in the same order.
	static void RandInit(int32 Seed) { std::srand(static_cast<unsigned>(Seed)); }
	static float FRand() { return static_cast<float>(std::rand()) / (static_cast<float>(RAND_MAX) + 1.0f); }
	static int32 RandRange(int32 Min, int32 Max)
	{
		const int64 Range = static_cast<int64>(Max) - Min + 1;
		// Both ends are counted, hence the + 1 above: 1 to 6 has Range 6. A Max below Min returns
		// Min without drawing a number.
		return Range <= 0 ? Min : Min + static_cast<int32>(static_cast<int64>(FRand() * static_cast<double>(Range)));
	}
	static double FRandRange(double Min, double Max) { return Min + (Max - Min) * FRand(); }
};
