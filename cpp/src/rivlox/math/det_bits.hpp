#pragma once
// Bit-level helpers and shared constants of the deterministic math. Internal
// to the core.

#include <bit>
#include <cstdint>

namespace rivlox::det {

// The positive quiet NaN that the routines return where no input NaN is propagated.
inline constexpr double kStandardNaN = std::bit_cast<double>(std::uint64_t{0x7FF8000000000000});

inline std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }
inline double from_bits(std::uint64_t b) { return std::bit_cast<double>(b); }

// Upper and lower 32 bits of the bit pattern; the high word signed as in fdlibm.
inline std::int32_t high_word(double x) { return static_cast<std::int32_t>(bits(x) >> 32); }
inline std::uint32_t low_word(double x) { return static_cast<std::uint32_t>(bits(x)); }
// The high word with the sign bit cleared.
inline std::int32_t abs_high_word(double x) { return high_word(x) & 0x7FFFFFFF; }

inline double from_words(std::uint32_t high, std::uint32_t low) { return from_bits((std::uint64_t{high} << 32) | low); }
inline double clear_low_word(double x) { return from_bits(bits(x) & 0xFFFFFFFF00000000u); }
// Biased exponent (bits 52..62).
inline int biased_exponent(double x) { return static_cast<int>((bits(x) >> 52) & 0x7FF); }

// pi/2 and its parts, shared by the reductions.
inline constexpr double kPi = 3.141592653589793;
inline constexpr double kPiO2 = 1.5707963267948966;
inline constexpr double kPiO4 = 0.7853981633974483;
inline constexpr double kPiLo = 1.2246467991473532e-16;
inline constexpr double kPiO2Lo = 6.123233995736766e-17;
inline constexpr double kPiO4Lo = 3.061616997868383e-17;
inline constexpr double kInvPiO2 = 0.6366197723675814;
inline constexpr double kPiO2_1 = 1.5707963267341256;
inline constexpr double kPiO2_1t = 6.077100506506192e-11;

// The first 75 base-2^24 digits of the fraction 2/pi, most significant first.
extern const double kTwoOverPiDigits[75];

// fdlibm's arctangent after the breakpoint reduction: t is the reduced
// argument, breakpoint -1 (none) or 0..3 (atan 0.5, 1, 1.5, infinity). The
// result is for a non-negative original argument.
double atan_kernel(double t, int breakpoint);

// The minimax coefficients of fdlibm's sine and cosine kernels on |x| <= pi/4,
// shared by the det and quick families (each evaluates them in its own order).
namespace kernel_coefficients {
inline constexpr double S1 = -0.16666666666666632;
inline constexpr double S2 = 0.00833333333332249;
inline constexpr double S3 = -0.0001984126982985795;
inline constexpr double S4 = 2.7557313707070068e-06;
inline constexpr double S5 = -2.5050760253406863e-08;
inline constexpr double S6 = 1.58969099521155e-10;

inline constexpr double C1 = 0.0416666666666666;
inline constexpr double C2 = -0.001388888888887411;
inline constexpr double C3 = 2.480158728947673e-05;
inline constexpr double C4 = -2.7557314351390663e-07;
inline constexpr double C5 = 2.087572321298175e-09;
inline constexpr double C6 = -1.1359647557788195e-11;
}  // namespace kernel_coefficients

}  // namespace rivlox::det
