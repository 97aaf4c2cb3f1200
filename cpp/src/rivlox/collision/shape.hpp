#pragma once
// Convex shapes: a convex core (a point, a segment, a box, a cylinder or a
// point cloud) swept by a sphere whose radius is the shape's margin. The
// makers fill the record; the support routines answer the contact searches
// (GJK and EPA on the cores, the triangle and track contacts on cylinders).
//
// All arithmetic is on the bit-reproducible simulation path and follows the
// evaluation order of collision/contact_vec.hpp.

#include <array>
#include <cstdint>
#include <vector>

#include "rivlox/vec3.hpp"

namespace rivlox {

// Shape kinds. A cylinder is stored the same way whichever size it was made
// from; only the kind tells the two apart.
inline constexpr std::int32_t kShapeSphere = 0;
inline constexpr std::int32_t kShapeCapsule = 1;
inline constexpr std::int32_t kShapeBox = 2;
inline constexpr std::int32_t kShapeCylinderCore = 3;  // made from its core size
inline constexpr std::int32_t kShapeHull = 4;
inline constexpr std::int32_t kShapeCylinder = 5;  // made from its outer size

// A default shape has every number 0, kind 0 and no hull points; every maker
// starts from it, so the fields a kind does not use stay 0.
struct Shape {
    std::int32_t kind = kShapeSphere;
    Vec3 centre{};                 // reference point; a sphere's core
    double margin = 0.0;           // radius of the sphere swept over the core
    double bounding_radius = 0.0;  // encloses the whole shape about centre, margin included; 0 unless set
    std::int32_t surface = 0;      // surface id a track solid reports
    Vec3 axis{};                   // cylinder: unit axis
    double core_radius = 0.0;      // cylinder: radius without the margin
    double core_half = 0.0;        // cylinder: half length without the margin
    double cylinder_margin = 0.0;  // cylinder: the margin again, as the cylinder routines read it
    double outer_radius = 0.0;     // cylinder: radius with the margin
    double length = 0.0;           // cylinder: full length with the margin
    Vec3 end_a{};                  // capsule: segment ends
    Vec3 end_b{};
    std::array<Vec3, 3> box_axes{};  // box: unit directions of axes 0, 1, 2
    Vec3 half_extents{};             // box: half sizes along its axes, margin excluded
    std::vector<Vec3> hull_points;   // hull: vertices in world coordinates
};

// Makers.
Shape make_sphere(const Vec3& centre, double radius);
Shape make_capsule(const Vec3& a, const Vec3& b, double radius);
// axes: axis 0, 1 and 2 as x, y, z each.
Shape make_box(const Vec3& centre, const std::array<double, 9>& axes, const Vec3& half_extents, double margin);
// The centre is the mean of the points; no points give the centre (0, 0, 0).
Shape make_hull(const std::vector<Vec3>& points, double margin);
// One triangle as a hull without margin.
Shape make_triangle_hull(const Vec3& a, const Vec3& b, const Vec3& c);
// A cylinder of the given outer radius and full length whose margin lies
// inside that size (kind 5).
Shape make_cylinder(const Vec3& centre, const Vec3& axis, double radius, double length, double margin);
// A cylinder of the given core radius and core half length with the margin
// around it (kind 3).
Shape make_cylinder_core(const Vec3& centre, const Vec3& axis, double core_radius, double core_half, double margin);

// The point of the core furthest along d (d need not be unit; the margin is
// not included). Ties go to the earlier candidate. A hull without points
// answers with its centre.
Vec3 shape_support(const Shape& shape, const Vec3& d);

// Cylinder routines. They read centre, axis, core_radius, core_half and
// cylinder_margin only, so a zero axis and zero core sizes make them serve a
// ball (the value becomes centre.d + cylinder_margin); make_sphere fills
// margin alone, which leaves these routines a bare point.
// max over the inflated cylinder of x.d, for a unit d.
double cylinder_support_value(const Shape& cylinder, const Vec3& d);
// A point of the inflated cylinder furthest along the unit direction d.
Vec3 cylinder_support_point(const Shape& cylinder, const Vec3& d);
// The unit direction from the cylinder's core towards p; f chooses the radial
// direction when p lies on the axis.
Vec3 cylinder_direction_to(const Shape& cylinder, const Vec3& p, const Vec3& f);

}  // namespace rivlox
