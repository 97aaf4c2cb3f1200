// The car sound's own sine, exponential and tanh. The voices call them tens
// of times per frame, where the C library's float functions cost more than
// the rest of the render together; these are short table-and-polynomial
// forms in double, accurate far beyond the float buses they feed (errors
// below 1e-12), inlined, and the same bits with every compiler and library.
#pragma once

#include "CoreTypes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace YelkSoundMath
{
	inline constexpr double Pi = 3.14159265358979323846;
	inline constexpr double TwoPi = 6.28318530717958647692;

	// clang-format off
	// sin(2 pi j / 64); the cosine is the same table a quarter turn on.
	inline constexpr double SineTable[64] = {
		0.0, 0.0980171403295606, 0.19509032201612825, 0.29028467725446233,
		0.3826834323650898, 0.47139673682599764, 0.5555702330196022, 0.6343932841636455,
		0.7071067811865475, 0.773010453362737, 0.8314696123025452, 0.8819212643483549,
		0.9238795325112867, 0.9569403357322089, 0.9807852804032304, 0.9951847266721968,
		1.0, 0.9951847266721968, 0.9807852804032304, 0.9569403357322089,
		0.9238795325112867, 0.8819212643483549, 0.8314696123025452, 0.773010453362737,
		0.7071067811865475, 0.6343932841636455, 0.5555702330196022, 0.47139673682599764,
		0.3826834323650898, 0.29028467725446233, 0.19509032201612825, 0.0980171403295606,
		-0.0, -0.0980171403295606, -0.19509032201612825, -0.29028467725446233,
		-0.3826834323650898, -0.47139673682599764, -0.5555702330196022, -0.6343932841636455,
		-0.7071067811865475, -0.773010453362737, -0.8314696123025452, -0.8819212643483549,
		-0.9238795325112867, -0.9569403357322089, -0.9807852804032304, -0.9951847266721968,
		-1.0, -0.9951847266721968, -0.9807852804032304, -0.9569403357322089,
		-0.9238795325112867, -0.8819212643483549, -0.8314696123025452, -0.773010453362737,
		-0.7071067811865475, -0.6343932841636455, -0.5555702330196022, -0.47139673682599764,
		-0.3826834323650898, -0.29028467725446233, -0.19509032201612825, -0.0980171403295606,
	};

	// 2^(j / 32).
	inline constexpr double Exp2Table[32] = {
		1.0, 1.0218971486541166, 1.0442737824274138, 1.0671404006768237,
		1.0905077326652577, 1.1143867425958924, 1.1387886347566916, 1.1637248587775775,
		1.189207115002721, 1.215247359980469, 1.241857812073484, 1.2690509571917332,
		1.2968395546510096, 1.3252366431597413, 1.3542555469368927, 1.383909881963832,
		1.4142135623730951, 1.4451808069770467, 1.4768261459394993, 1.5091644275934228,
		1.5422108254079407, 1.5759808451078865, 1.6104903319492543, 1.645755478153965,
		1.681792830507429, 1.718619298122478, 1.7562521603732995, 1.7947090750031072,
		1.8340080864093424, 1.8741676341103, 1.9152065613971474, 1.9571441241754002,
	};
	// clang-format on

	namespace Detail
	{
		// Adding 1.5 x 2^52 rounds a double below 2^51 to an integer, which
		// the low bits of the sum then hold in two's complement: rounding
		// without a conversion that a NaN would make undefined.
		inline constexpr double RoundingShifter = 6755399441055744.0;

		inline uint32_t LowBits(double Shifted)
		{
			return uint32_t(std::bit_cast<uint64_t>(Shifted));
		}
	}

	// sin(2 pi x) for any x: the nearest 64th of a turn from the table, the
	// rest (at most pi / 64) by sin(a + r) = sin a cos r + cos a sin r with
	// short series. Beyond 1e13 turns the phase means nothing and gives 0;
	// NaN and infinities give NaN.
	inline double SinTurns(double X)
	{
		using namespace Detail;
		const double T = X * 64.0;
		if (!(std::fabs(T) < 1e15))
		{
			return X - X;
		}
		const double Shifted = T + RoundingShifter;
		const double K = Shifted - RoundingShifter;
		const uint32_t J = LowBits(Shifted) & 63u;
		const double R = (T - K) * (TwoPi / 64.0);
		const double R2 = R * R;
		const double SinR = R * (1.0 - R2 * (1.0 / 6.0) * (1.0 - R2 * (1.0 / 20.0)));
		const double CosR = 1.0 - R2 * 0.5 * (1.0 - R2 * (1.0 / 12.0) * (1.0 - R2 * (1.0 / 30.0)));
		return SineTable[J] * CosR + SineTable[(J + 16u) & 63u] * SinR;
	}

	// sin(x), x in radians.
	inline double Sin(double X)
	{
		return SinTurns(X * (1.0 / TwoPi));
	}

	// sin(x) for |x| <= pi / 2 only (a filter coefficient's angle): the
	// Taylor series to the 15th power, off by less than 1e-11; the angles
	// of audible filters are below 1/4, where the 9th power is as good.
	inline double SinQuarter(double X)
	{
		const double X2 = X * X;
		if (X2 < 0.0625)
		{
			return X * (1.0 + X2 * (-1.0 / 6.0 + X2 * (1.0 / 120.0 + X2 * (-1.0 / 5040.0 + X2 * (1.0 / 362880.0)))));
		}
		return X * (1.0 + X2 * (-1.0 / 6.0 + X2 * (1.0 / 120.0 + X2 * (-1.0 / 5040.0 + X2 * (1.0 / 362880.0 + X2 * (-1.0 / 39916800.0 + X2 * (1.0 / 6227020800.0 - X2 / 1307674368000.0)))))));
	}

	// e^x = 2^k 2^(j / 32) e^r with |r| <= ln 2 / 64 and the series of e^r to
	// the fifth power. Below -700 the result is 0, above 700 it stays at
	// e^700; NaN passes through.
	inline double Exp(double X)
	{
		using namespace Detail;
		constexpr double Ln2 = 0.69314718055994530942;
		if (!(X >= -700.0))
		{
			return X != X ? X : 0.0;
		}
		if (X > 700.0)
		{
			X = 700.0;
		}
		const double Shifted = X * (32.0 / Ln2) + RoundingShifter;
		const double K = Shifted - RoundingShifter;
		const int32_t N = int32_t(LowBits(Shifted));
		const double R = X - K * (Ln2 / 32.0);
		const double R2 = R * R;
		const double P = (1.0 + R) + R2 * ((0.5 + R * (1.0 / 6.0)) + R2 * ((1.0 / 24.0) + R * (1.0 / 120.0)));
		// |N / 32| <= 1010, so it plus 1023 is the biased exponent of a normal double.
		const double Scale = std::bit_cast<double>(uint64_t(int64_t(N >> 5) + 1023) << 52);
		return Exp2Table[N & 31] * P * Scale;
	}

	// tanh(x) = (e^2x - 1) / (e^2x + 1); beyond |x| = 20 it is +-1 in float.
	inline float Tanh(float X)
	{
		const double E = Exp(2.0 * std::clamp(double(X), -20.0, 20.0));
		return float((E - 1.0) / (E + 1.0));
	}

	// tanh of two values with one division: (a - 1) / (a + 1) and
	// (b - 1) / (b + 1) over the common denominator (a + 1)(b + 1).
	inline void TanhPair(float X, float Y, float& OutX, float& OutY)
	{
		// Beyond +-20 tanh is +-1 in float; NaN passes the clamp.
		const double A = Exp(2.0 * std::clamp(double(X), -20.0, 20.0));
		const double B = Exp(2.0 * std::clamp(double(Y), -20.0, 20.0));
		const double Inverse = 1.0 / ((A + 1.0) * (B + 1.0));
		OutX = float((A - 1.0) * (B + 1.0) * Inverse);
		OutY = float((B - 1.0) * (A + 1.0) * Inverse);
	}

	// e^(-k t) along a time that advances by a fixed step each frame: one
	// exponential per block, one multiplication per frame.
	struct FDecay
	{
		double Value;
		double Factor;

		FDecay(double K, double StartTime, double Step) : Value(Exp(-K * StartTime)), Factor(Exp(-K * Step)) {}

		float Next()
		{
			const double Current = Value;
			Value *= Factor;
			return float(Current);
		}
	};
}
