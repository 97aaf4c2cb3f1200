#pragma once
// The track path of the race set-up: the list of tile ids the cars follow and
// the position of each path point. Internal to the core.

#include <cstdint>

#include "rivlox/memory_map.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

// Most points a track path holds.
inline constexpr int kMaxPathLength = 900;

// The path list: 16-bit tile ids at the far pointer ds::kOpponentRoute.
inline FarPtr track_path_list(const Image& mem) { return ds_get(mem, ds::kOpponentRoute); }

// Length of the path: the first index from 1 to 899 whose tile id is 0, else 900.
inline int track_path_length(const Image& mem) {
    const FarPtr list = track_path_list(mem);
    for (int i = 1; i < kMaxPathLength; ++i)
        if (far_word(mem, list, std::uint32_t(2 * i)) == 0) return i;
    return kMaxPathLength;
}

// Point k of the path in game units (x, z): the tile's column and row come
// from the byte tables at the far pointers ds::kPathColumns and ds::kPathRows.
struct PathPoint {
    double x = 0.0;
    double z = 0.0;
};
inline PathPoint track_path_point(const Image& mem, int k) {
    const std::uint16_t tile = far_word(mem, track_path_list(mem), std::uint32_t(2 * k));
    const std::uint8_t column = far_byte(mem, ds_get(mem, ds::kPathColumns), tile);
    const std::uint8_t row = far_byte(mem, ds_get(mem, ds::kPathRows), tile);
    return PathPoint{double(ds_get(mem, ds::kColumnX[column])), double(ds_get(mem, ds::kRowZ[row]))};
}

}  // namespace rivlox
