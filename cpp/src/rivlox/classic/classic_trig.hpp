#pragma once
// The classic game's fixed-point trigonometry on the memory image.
//
// Angles are 1024 units per turn. Sines are signed 16-bit values with
// 16384 = 1.0, read from the quarter-turn sine table of the image (257 words,
// ds::kSineTable); arc tangents come from the 257-byte table ds::kAtanTable
// (angle units for the ratios 0 .. 1 in steps of 1/256). All results are
// the exact integers the classic routines produce, so replays stay bit-exact.

#include <cstdint>

#include "rivlox/memory_map.hpp"

namespace rivlox {

// Sine of a classic angle (any int; only its low 10 bits count), sign-extended
// from the 16-bit table word.
std::int16_t classic_sin(const Image& mem, int angle);

// Angle of the vector (a, b) measured from the b axis towards the a axis,
// 1024 units per turn, in -512 .. 512. Both inputs are taken as signed
// 16-bit values. (0, 0) gives 0.
int classic_atan2(const Image& mem, int a, int b);

// Length of the vector (a, b) by the classic rule (angle, then a division by
// the sine or cosine); inputs taken as signed 16-bit, the result truncated to
// 16 bits and read unsigned.
std::uint16_t classic_distance(const Image& mem, int a, int b);

// The classic fixed-point product: both operands taken as signed 16-bit,
// product p in 32 bits, result (p >> 14) + ((p >> 13) & 1) with arithmetic
// shifts (the high word kept, rounded). The result is not wrapped: callers
// that sum products wrap the sum to 16 bits as the classic code does.
constexpr int fx_mul(int a, int b) {
    const std::int32_t p = std::int32_t(std::int16_t(a)) * std::int32_t(std::int16_t(b));
    return (p >> 14) + ((p >> 13) & 1);
}

// Wrap an integer to a signed 16-bit value (two's complement).
constexpr int wrap16(std::int64_t v) { return std::int16_t(std::uint16_t(std::uint64_t(v) & 0xFFFFu)); }

}  // namespace rivlox
