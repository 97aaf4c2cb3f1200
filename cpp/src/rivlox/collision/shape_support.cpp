// Support points of the shape cores and the cylinder routines.
#include <cmath>

#include "collision/contact_vec.hpp"
#include "collision/shape.hpp"
#include "math/vec_math.hpp"

namespace rivlox {

using contact::dot;
using contact::length;

namespace {

Vec3 capsule_support(const Shape& s, const Vec3& d) {
    // Ties go to end a.
    return dot(d, s.end_a) >= dot(d, s.end_b) ? s.end_a : s.end_b;
}

Vec3 box_support(const Shape& s, const Vec3& d) {
    double sign[3];
    const double half[3] = {s.half_extents.x, s.half_extents.y, s.half_extents.z};
    for (int i = 0; i < 3; ++i) sign[i] = dot(s.box_axes[std::size_t(i)], d) >= 0.0 ? half[i] : -half[i];
    const Vec3& a0 = s.box_axes[0];
    const Vec3& a1 = s.box_axes[1];
    const Vec3& a2 = s.box_axes[2];
    return Vec3{((s.centre.x + a0.x * sign[0]) + a1.x * sign[1]) + a2.x * sign[2],
                ((s.centre.y + a0.y * sign[0]) + a1.y * sign[1]) + a2.y * sign[2],
                ((s.centre.z + a0.z * sign[0]) + a1.z * sign[1]) + a2.z * sign[2]};
}

Vec3 cylinder_core_support(const Shape& s, const Vec3& d) {
    const Vec3& a = s.axis;
    const double g = dot(a, d);
    const Vec3 r{d.x - g * a.x, d.y - g * a.y, d.z - g * a.z};
    const double l = length(r);
    const double h = g >= 0.0 ? s.core_half : -s.core_half;
    // Along the axis the radial part vanishes: the centre of an end cap. The
    // rounding of d - g a leaves a part of about 1e-16 |d| in any direction,
    // along the axis too, so a radial part within 2^-26 |d| of nothing points
    // nowhere in particular, and scaled up to the radius it would put the rim
    // point off the cap's plane by up to core_radius * 1e-16 |d| / l. Below
    // that bound the cap's centre is the better answer: it falls short of the
    // rim by core_radius * l / |d|, and the two errors cross at 2^-26. For a
    // unit d this keeps every rim point longer than 1.5e-8 as it was.
    Vec3 radial{};
    if (l > 1e-12 && l > 0x1p-26 * length(d))
        radial = Vec3{(r.x * s.core_radius) / l, (r.y * s.core_radius) / l, (r.z * s.core_radius) / l};
    return Vec3{(a.x * h + s.centre.x) + radial.x, (a.y * h + s.centre.y) + radial.y,
                (a.z * h + s.centre.z) + radial.z};
}

Vec3 hull_support(const Shape& s, const Vec3& d) {
    // A hull without points has nothing to offer; its centre keeps the
    // searches on a point that exists.
    if (s.hull_points.empty()) return s.centre;
    std::size_t best = 0;
    double bestDot = dot(s.hull_points[0], d);
    for (std::size_t i = 1; i < s.hull_points.size(); ++i) {
        const double v = dot(s.hull_points[i], d);
        if (v > bestDot) {
            bestDot = v;
            best = i;
        }
    }
    return s.hull_points[best];
}

}  // namespace

Vec3 shape_support(const Shape& shape, const Vec3& d) {
    switch (shape.kind) {
        case kShapeCapsule: return capsule_support(shape, d);
        case kShapeBox: return box_support(shape, d);
        case kShapeCylinderCore:
        case kShapeCylinder: return cylinder_core_support(shape, d);
        case kShapeHull: return hull_support(shape, d);
        default: return shape.centre;  // a sphere, and any unknown kind
    }
}

double cylinder_support_value(const Shape& c, const Vec3& d) {
    const double G = dot(c.axis, d);
    return (((dot(d, c.centre)) + std::fabs(G) * c.core_half) + std::sqrt(js_max(0.0, 1.0 - G * G)) * c.core_radius) +
           c.cylinder_margin;
}

Vec3 cylinder_support_point(const Shape& c, const Vec3& d) {
    Vec3 p = c.centre;
    const double a = dot(c.axis, d);
    // The end cap on d's side; none when d lies across the axis.
    if (std::fabs(a) > 1e-9) {
        const double h = a > 0.0 ? c.core_half : -c.core_half;
        p = Vec3{p.x + c.axis.x * h, p.y + c.axis.y * h, p.z + c.axis.z * h};
    }
    // The rim on d's side; none when d lies along the axis.
    const Vec3 r{d.x - a * c.axis.x, d.y - a * c.axis.y, d.z - a * c.axis.z};
    const double m = length(r);
    if (m > 1e-9)
        p = Vec3{p.x + (r.x * c.core_radius) / m, p.y + (r.y * c.core_radius) / m, p.z + (r.z * c.core_radius) / m};
    // The margin.
    return Vec3{p.x + c.cylinder_margin * d.x, p.y + c.cylinder_margin * d.y, p.z + c.cylinder_margin * d.z};
}

namespace {

// A unit direction across the axis when p lies on it: the fallback's part
// across the axis, else any direction perpendicular to the axis.
Vec3 radial_fallback(const Vec3& axis, const Vec3& f) {
    const double g = dot(axis, f);
    const Vec3 across{f.x - g * axis.x, f.y - g * axis.y, f.z - g * axis.z};
    const double l = length(across);
    if (l > 1e-9) return Vec3{across.x / l, across.y / l, across.z / l};
    const Vec3 other = std::fabs(axis.x) < 0.9 ? Vec3{1.0, 0.0, 0.0} : Vec3{0.0, 1.0, 0.0};
    return contact::normalise(contact::cross(axis, other));
}

}  // namespace

Vec3 cylinder_direction_to(const Shape& c, const Vec3& p, const Vec3& f) {
    // Radial and axial position of p relative to the core.
    const Vec3& a = c.axis;
    const Vec3 v = contact::sub(p, c.centre);
    const double g = dot(a, v);
    const Vec3 r{v.x - g * a.x, v.y - g * a.y, v.z - g * a.z};
    const double l = length(r);
    const Vec3 u = l > 1e-9 ? Vec3{r.x / l, r.y / l, r.z / l} : radial_fallback(a, f);
    const Vec3 m = g >= 0.0 ? a : contact::neg(a);
    // How far p lies outside the core's side and beyond its end cap.
    const double lOut = l - c.core_radius;
    const double gOut = std::fabs(g) - c.core_half;
    if (lOut > 0.0 && gOut > 0.0)  // beyond the rim: towards the nearest rim point
        return contact::normalise(Vec3{m.x * gOut + u.x * lOut, m.y * gOut + u.y * lOut, m.z * gOut + u.z * lOut});
    if (lOut > 0.0) return u;
    if (gOut > 0.0) return m;
    // Inside the core: out through the nearer of the side and the end cap.
    return -gOut > -lOut ? u : m;
}

}  // namespace rivlox
