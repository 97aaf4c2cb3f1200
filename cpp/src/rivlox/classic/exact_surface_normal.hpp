#pragma once
// The words of a scratch plane record that follow from the contact's normal
// alone.
#include <cstdint>

#include "rivlox/vec3.hpp"

namespace rivlox {

// The angle words (0, 1), the normal N8 (x 8192, before the lattice search)
// and the axes tilted onto the normal (words 8 .. 16).
struct NormalWords {
    std::uint16_t angles[2];
    std::int32_t N8[3];
    std::uint16_t axes[9];
};

// The words of unit normal n: the unit axes turned about the tilt axis of n
// from straight up by the tilt's cosine n.y and sine H (the length of n's
// level part).
void normal_words(const Vec3& n, NormalWords& out);

// The unit axes x, y, z turned as `rodrigues` turns them about the level
// unit axis (kx, +0, kz) by the angle of cosine c and sine s, for finite
// kx, kz, c and s: the same bits but for the signs of zeros.
void level_axis_turns(double kx, double kz, double c, double s, Vec3 t[3]);

}  // namespace rivlox
