// The geometry of the built-in shapes that the sample track pieces use, and
// of "bank".
//
// Element frame: x east, z north, y up, coarse units; the origin is the
// element origin of the exact-surface query, which lies 2 units above the
// tile's ground (the height of the classic road planes), so a mesh surface
// at y = 0 is the road. Every mesh below lies exactly on the classic
// element plane of the piece that uses it, so the exact surface and the
// classic surface query agree except for the lattice rounding of the plane
// point (under one unit).
//
// - "bank": the banked strip of the classic bank element, rising from y = 0
//   at x = -120 to 130 at x = +120 over z -512 .. 512.
// - "road": the flat road of a one-tile piece, the whole tile square
//   (-512 .. 512 on x and z) at y = 0; start, straights, tight corners,
//   the crossing and the fork use it.
// - "ramp": the jump ramp between its side walls (x -120 .. 120), rising
//   from y = 0 at z = -512 to 160 at z = +512: the plane of the classic ramp
//   surface (origin y 80, normal (0, 1024, -160)). The landing uses it
//   turned by half a turn.
// - "turn": the flat road of a 2 x 2 wide corner, -1024 .. 1024 on x and z
//   at y = 0 around the block's centre.
#include "collision/builtin_shape_meshes.hpp"

namespace rivlox::builtin_mesh {

namespace {

// Two triangles (0, 1, 2) and (0, 2, 3) over four corners.
constexpr std::int32_t kQuad[6] = {0, 1, 2, 0, 2, 3};

constexpr double kBankVertices[12] = {-120, 0, 512, 120, 130, 512, 120, 130, -512, -120, 0, -512};
constexpr double kBankNormals[18] = {
    -0.47628314854075265, 0.8792919665367741, 0, -0.47628314854075265, 0.8792919665367741, 0,
    -0.47628314854075265, 0.8792919665367741, 0, -0.47628314854075265, 0.8792919665367741, 0,
    -0.47628314854075265, 0.8792919665367741, 0, -0.47628314854075265, 0.8792919665367741, 0,
};

// Corners in counter-clockwise order seen from above, so (B - A) x (C - A)
// points up.
constexpr double kRoadVertices[12] = {-512, 0, -512, -512, 0, 512, 512, 0, 512, 512, 0, -512};
constexpr double kUpNormals[18] = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};

constexpr double kRampVertices[12] = {-120, 0, -512, -120, 160, 512, 120, 160, 512, 120, 0, -512};
// (0, 1024, -160) / |(0, 1024, -160)|.
constexpr double kRampNy = 0.9880120337511015;
constexpr double kRampNz = -0.1543768802736096;
constexpr double kRampNormals[18] = {0, kRampNy, kRampNz, 0, kRampNy, kRampNz, 0, kRampNy, kRampNz,
                                     0, kRampNy, kRampNz, 0, kRampNy, kRampNz, 0, kRampNy, kRampNz};

constexpr double kTurnVertices[12] = {-1024, 0, -1024, -1024, 0, 1024, 1024, 0, 1024, 1024, 0, -1024};

}  // namespace

const MeshArrays kBank{kBankVertices, 4, kQuad, 2, kBankNormals};
const MeshArrays kRoad{kRoadVertices, 4, kQuad, 2, kUpNormals};
const MeshArrays kRamp{kRampVertices, 4, kQuad, 2, kRampNormals};
const MeshArrays kTurn{kTurnVertices, 4, kQuad, 2, kUpNormals};

}  // namespace rivlox::builtin_mesh
