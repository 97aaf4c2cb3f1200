#pragma once
// Small routines of the classic 16-bit car and track code on the memory image:
// the fixed-point rotation and the car-box tests behind the classic car
// overlap, the height interpolations of the classic surface query, the
// obstacle point of a special track piece, and the classic random generator.
//
// All of them reproduce the classic integer arithmetic: 16-bit values that
// wrap around, products scaled by 1/16384 and rounded down, and little-endian
// words of the image read through rivlox/memory_map.hpp.

#include <array>
#include <cstdint>

#include "rivlox/memory_map.hpp"

namespace rivlox {

// A point of the classic track: three 32-bit integers (classic coordinates).
struct ClassicPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
    friend constexpr bool operator==(const ClassicPoint&, const ClassicPoint&) = default;
};

// Placement of a car or obstacle for the box tests: position and the three
// classic angles, in the classic order {x, y, z, roll, pitch, heading}.
struct ClassicPlacement {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
    std::int32_t roll = 0;
    std::int32_t pitch = 0;
    std::int32_t heading = 0;
    friend constexpr bool operator==(const ClassicPlacement&, const ClassicPlacement&) = default;
};

// A 3 x 3 fixed-point matrix, row-major, 16384 = 1.0.
struct FixedMatrix {
    std::array<std::int32_t, 9> m{};
    friend constexpr bool operator==(const FixedMatrix&, const FixedMatrix&) = default;
};

// One fixed-point product term: a * b as a 32-bit product, times 2^-14,
// rounded towards minus infinity.
constexpr std::int32_t fixed_term(std::int32_t a, std::int32_t b) {
    const std::int32_t p = std::int32_t(std::uint32_t(std::int64_t(a) * std::int64_t(b)));
    return p >> 14;
}

// out = a * b; each entry is the 16-bit sum of its three product terms,
// sign-extended.
FixedMatrix classic_matrix_multiply(const FixedMatrix& a, const FixedMatrix& b);

// The fixed-point rotation of three classic angles: Z from a, X from b, Y
// from c; flag bit 0 clear gives (Z X) Y, set gives (Y X) Z.
FixedMatrix classic_rotation(const Image& mem, int a, int b, int c, int flag);

// The four base corners of a car shape placed by the box: signs from the
// corner sign words ds::kCornerSignX and ds::kCornerSignZ, rotated by the
// negated angles.
std::array<ClassicPoint, 4> car_box_vs_point(const Image& mem, DsRecord<ShapeDesc> shape, const ClassicPlacement& box);

// Whether one of the four points lies inside the shape placed by the box
// (bounds included).
bool car_box_overlap(const Image& mem, const std::array<ClassicPoint, 4>& points, DsRecord<ShapeDesc> shape,
                     const ClassicPlacement& box);

// Height interpolations of the classic surface query. Each returns a 16-bit
// height, sign-extended.
//   corner: ha + trunc((hb - ha) * (c - s) / n), ha = A[k], hb = B[k].
int lerp_corner_heights(const Image& mem, int k, int c, int s, int n, DsTable<std::int16_t> tableA,
                        DsTable<std::int16_t> tableB);
//   table:  ha when hb == ha, else ha + trunc((hb - ha) * (c - t_k) / (t_{k+1} - t_k)),
//           t the loop steps ds::kLoopSteps.
int lerp_table_heights(const Image& mem, int k, int c, DsTable<std::int16_t> tableA, DsTable<std::int16_t> tableB);
//   slope:  h0 + trunc((h0 - h1) * (s - c) / (e - s)), s/e the band limits
//           b[k - 1] / b[k] of ds::kBankBandLimits, h0/h1 the bounds
//           ds::kBankBounds[k] / [k + 1].
int lerp_slope_heights(const Image& mem, int c, int k);

// The point beside the special piece at the start tile (ds::kStartColumn,
// kStartOnHill, kStartRow) in the direction of the angle plus the start
// heading.
ClassicPoint piece_point_by_angle(const Image& mem, int angle);

// The classic random generator over the six bytes ds::kRandomBytes; returns
// 0 .. 255.
int classic_random(Image& mem);

// First index i (from 0) whose signed word table[i] is at least the value.
// The classic tables end with a large sentinel; a damaged table without one
// stops after every word of the data segment was looked at and gives that
// count (32768).
int first_index_at_least(const Image& mem, DsTable<std::int16_t> table, int value);

}  // namespace rivlox
