#pragma once
// The track path of the race set-up: the list of tile ids the cars follow and
// the position of each path point. Internal to the core.

#include <cstdint>

#include "rivlox/image.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

// Most points a track path holds.
inline constexpr int kMaxPathLength = 900;

// The path list: 16-bit tile ids at the far pointer DS:0x81D2.
inline FarPtr track_path_list(const Image& mem) { return ds_farptr(mem, 0x81D2); }

// Length of the path: the first index from 1 to 899 whose tile id is 0, else 900.
inline int track_path_length(const Image& mem) {
    const FarPtr list = track_path_list(mem);
    for (int i = 1; i < kMaxPathLength; ++i)
        if (far_word(mem, list, std::uint32_t(2 * i)) == 0) return i;
    return kMaxPathLength;
}

// Point k of the path in game units (x, z): the tile's column and row come
// from the byte tables at the far pointers DS:0x9ECC and DS:0xA26A.
struct PathPoint {
    double x = 0.0;
    double z = 0.0;
};
inline PathPoint track_path_point(const Image& mem, int k) {
    const std::uint16_t tile = far_word(mem, track_path_list(mem), std::uint32_t(2 * k));
    const std::uint8_t column = far_byte(mem, ds_farptr(mem, 0x9ECC), tile);
    const std::uint8_t row = far_byte(mem, ds_farptr(mem, 0xA26A), tile);
    return PathPoint{double(ds_sword(mem, 0xA662 + 2u * column)), double(ds_sword(mem, 0xAA16 + 2u * row))};
}

}  // namespace rivlox
