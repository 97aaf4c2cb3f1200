#pragma once
// Integer arithmetic for the sample set's tables: sines, arc tangents and
// square roots in 2^-60 fixed point, so every table comes out with the same
// bytes on every machine and compiler (no platform trigonometry).

#include <cstdint>

#include "int128.hpp"

namespace sample {

using Fixed = Int128;  // value x 2^60
inline constexpr int kFixedBits = 60;
inline constexpr Fixed kOne = Fixed(1) << kFixedBits;

// pi x 2^60 (from Machin's formula in integers).
Fixed fixed_pi();
// sin(x) for 0 <= x <= pi/2, x in fixed point.
Fixed fixed_sin(Fixed x);
// atan(t) for 0 <= t <= 1, t in fixed point.
Fixed fixed_atan(Fixed t);
// Largest r with r * r <= v.
UInt128 isqrt(UInt128 v);

// round(v x scale), v in fixed point; aborts when v x scale lies so near a
// half that the rounding could depend on the last bits of the series.
std::int64_t round_scaled(Fixed v, std::int64_t scale);
// round(v / d), both in fixed point (d > 0), with the same safety check.
std::int64_t round_ratio(Fixed v, Fixed d, std::int64_t scale);

// round(scale x numerator / sqrt(d)) for integers (|scale x numerator| < 2^36).
std::int64_t round_div_sqrt(std::int64_t numerator, std::int64_t d, std::int64_t scale);

}  // namespace sample
