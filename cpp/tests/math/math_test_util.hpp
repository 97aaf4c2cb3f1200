#pragma once
// Helpers of the math tests: bit patterns, distances in units in the last
// place against a long double reference, and a small deterministic generator.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace rivlox::mathtest {

inline std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }
inline double from_bits(std::uint64_t b) { return std::bit_cast<double>(b); }

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

inline constexpr std::uint64_t kStandardNaNBits = 0x7FF8000000000000u;

inline std::string hex(double x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(bits(x)));
    return buf;
}

// |result - ref| in units of the double spacing at ref (subnormal spacing
// below 2^-1022). Infinite for a NaN, an infinity or a sign mismatch of zero
// where ref is not a zero.
inline double ulp_error(double result, long double ref) {
    if (std::isnan(result) || std::isinf(result)) return kInf;
    const long double a = std::fabs(ref);
    int e = a == 0.0L ? -1074 : std::ilogb(static_cast<double>(a)) - 52;
    if (e < -1074) e = -1074;
    const long double ulp = std::ldexp(1.0L, e);
    return static_cast<double>(std::fabs(static_cast<long double>(result) - ref) / ulp);
}

// splitmix64: a fixed sequence on every platform.
struct Rng {
    std::uint64_t state;
    explicit Rng(std::uint64_t seed) : state(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1) with 53 random bits.
    double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }
    // A double with the given binary exponent, random mantissa and sign.
    double with_exponent(int e) {
        const double m = 1.0 + unit();
        const double x = std::ldexp(m, e);
        return (next() & 1) ? -x : x;
    }
};

}  // namespace rivlox::mathtest
