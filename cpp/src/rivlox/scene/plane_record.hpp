#pragma once
// The custom element record that the pieces of a custom scene write into the
// memory image, and the quarter turns that carry piece-frame points onto a
// tile.

#include <cstdint>

#include "rivlox/image.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

// Writes the 34-byte classic element record of the plane through p with the
// direction d at image byte `offset`: 17 little-endian words, each the low
// 16 bits of ToUint32(Math.round(value)), in this order: the two angles of
// the normal in classic units (1024 per turn), the point, the unit normal
// x 8192 and the frame x 16384 whose middle row is the normal. Bytes past
// the image are dropped.
void write_plane_record(Image& image, std::uint32_t offset, const Vec3& p, const Vec3& d);

// (a, b) turned by quarter turns: (a, b) for 0, (b, -a) for 1, (-a, -b) for
// 2, (-b, a) for 3, and (a, b) for any other value.
void rotate_quarter_turns(std::int32_t turns, double a, double b, double& outA, double& outB);

// A piece-frame point or direction on its tile, turned about y by the
// piece's quarter turns: (z, y, -x) for 1, (-x, y, -z) for 2, (-z, y, x) for
// 3, unchanged for any other value.
Vec3 turn_by_piece_rotation(std::int32_t rotation, const Vec3& p);

}  // namespace rivlox
