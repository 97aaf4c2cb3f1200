#pragma once
// The custom terrain of a scene ("terrain"): a height field over the track.

#include <cstdint>
#include <vector>

namespace rivlox {

struct TerrainGrid {
    std::int32_t w = 0;
    std::int32_t h = 0;
    std::int32_t res = 0;
    std::int32_t nx = 0;
    std::int32_t zFlip = 0;
    double cw = 0.0;
    double cs = 0.0;
    std::vector<double> heights;         // "H"
    std::vector<std::int32_t> surfaces;  // "S"
    std::vector<std::uint8_t> occupied;  // "co"
};

}  // namespace rivlox
