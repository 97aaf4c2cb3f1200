#pragma once
// Small hand-made colliders for the triangle and track contact tests: flat
// floors, a crest, a lone triangle, tiles with a border seam test, and the
// classic wheel cylinder.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "collision/shape.hpp"
#include "collision/track_collider.hpp"
#include "rivlox/vec3.hpp"

namespace collider_test {

using rivlox::MeshTriangle;
using rivlox::SeamTest;
using rivlox::Shape;
using rivlox::TrackCollider;
using rivlox::Vec3;

inline MeshTriangle tri(Vec3 a, Vec3 b, Vec3 c, std::int32_t surface = 1) { return MeshTriangle{a, b, c, surface}; }

// Two triangles over the rectangle [x0, x1] x [z0, z1] at heights y(x, z),
// wound so that their normals point up; `flip` takes the other diagonal.
template <class Height>
void add_quad(std::vector<MeshTriangle>& out, double x0, double z0, double x1, double z1, Height y, bool flip = false,
              std::int32_t surface = 1) {
    const Vec3 a{x0, y(x0, z0), z0}, b{x0, y(x0, z1), z1}, c{x1, y(x1, z1), z1}, d{x1, y(x1, z0), z0};
    if (!flip) {
        out.push_back(tri(a, b, c, surface));
        out.push_back(tri(a, c, d, surface));
    } else {
        out.push_back(tri(a, b, d, surface));
        out.push_back(tri(b, c, d, surface));
    }
}

inline double flat(double, double) { return 0.0; }

// A floor at y = 0 over [-half, half]^2 of n x n quads with alternating diagonals.
inline std::vector<MeshTriangle> flat_floor(double half, int n) {
    std::vector<MeshTriangle> t;
    const double step = 2 * half / n;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            add_quad(t, -half + i * step, -half + j * step, -half + (i + 1) * step, -half + (j + 1) * step, flat,
                     (i + j) % 2 == 1);
    return t;
}

// The seam test of a tile of half size `half` round `centre` (x and z): an
// edge whose two ends lie on or beyond the same side of the square.
inline SeamTest tile_border(Vec3 centre, double half) {
    return [centre, half](const Vec3& p, const Vec3& q) {
        const double t = half - 1e-6;
        const double sides[2][2] = {{p.x - centre.x, q.x - centre.x}, {p.z - centre.z, q.z - centre.z}};
        for (const auto& s : sides)
            if (std::fabs(s[0]) >= t && std::fabs(s[1]) >= t && (s[0] > 0) == (s[1] > 0)) return true;
        return false;
    };
}

// The classic wheel: outer radius 8, width 6, margin 0.9, rolling along x
// (axle along z) unless told otherwise.
inline Shape wheel(Vec3 centre, Vec3 axle = Vec3{0, 0, 1}) { return rivlox::make_cylinder(centre, axle, 8, 6, 0.9); }

inline void expect_vec(const Vec3& got, const Vec3& want, double tolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

}  // namespace collider_test
