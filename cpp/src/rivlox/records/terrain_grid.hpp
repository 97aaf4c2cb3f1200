#pragma once
// The custom terrain of a scene ("terrain"): a height field over the track.

#include <cstdint>
#include <vector>

#include "collision/track_collider.hpp"

namespace rivlox {

struct TerrainGrid {
    std::int32_t w = 0;
    std::int32_t h = 0;
    std::int32_t res = 0;
    std::int32_t nx = 0;
    std::int32_t cw = 0;                 // surface ids per row of "S"
    double zFlip = 0.0;                  // z of grid row 0; row i lies at zFlip - i * cs
    double cs = 0.0;                     // size of a grid square
    std::vector<double> heights;         // "H"
    std::vector<std::int32_t> surfaces;  // "S"
    std::vector<std::uint8_t> occupied;  // "occ": non-zero for a cell without a collider
};

// The collider of one terrain cell and the number of the contact query that
// last asked for it.
struct TerrainCell {
    TrackCollider collider;
    std::int32_t stamp = 0;
};

}  // namespace rivlox
