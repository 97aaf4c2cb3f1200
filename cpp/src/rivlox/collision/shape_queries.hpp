#pragma once
// Point, height and wall queries against a named collision mesh (a
// registered scene mesh or a built-in element shape), in the coarse units of
// the element frame.

#include <cstdint>

#include "collision/shape_mesh.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

// The registry's mesh of that name (finished with its search structures on
// first lookup), else the built-in shape of that name, else null.
const ShapeGeometry* find_shape_mesh(const char* name);

struct ShapePointHit {
    Vec3 point{};
    Vec3 normal{};
};

struct ShapeWallHit {
    Vec3 point{};
    Vec3 normal{};
    double distance = 0.0;
};

// The closest point of the triangle whose corners start at offsets ia, ib
// and ic of `vertices` (see TrianglePoint).
void shape_triangle_contact(const double* vertices, std::int32_t ia, std::int32_t ib, std::int32_t ic, const Vec3& p,
                            TrianglePoint& out);

// 0: unknown shape or not of kind 3; 1: nothing qualifies near p; 2: the
// closest point of the nearest qualifying triangle. `surface` is 0 first.
int shape_contact_3d(const char* name, const Vec3& p, ShapePointHit& out, int& surface);
// The same on a geometry found already (null: an unknown shape), as the
// element meshes hold theirs.
int shape_contact_3d(const ShapeGeometry* g, const Vec3& p, ShapePointHit& out, int& surface);
// 0: unknown shape; 1: nothing under (p.x, p.z); 2: the triangle under it
// whose height is closest to p.y. `surface` is 0 first.
int shape_height_at(const char* name, const Vec3& p, ShapePointHit& out, int& surface);
// The nearest wall of the mesh near p (between two facing walls, their
// middle), or false.
bool shape_wall_contact(const char* name, const Vec3& p, ShapeWallHit& out);
bool shape_wall_contact(const ShapeGeometry* g, const Vec3& p, ShapeWallHit& out);

}  // namespace rivlox
