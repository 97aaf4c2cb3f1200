#pragma once
// The core's shapes seen through libccd, an independent GJK/EPA/MPR
// implementation that the collision tests and benchmark compare against.
// The support functions here are written from the shapes' geometry alone
// (they do not call the core's support routines), and a shape's core may be
// swept by an extra sphere, which turns libccd's intersection test into a
// distance measure: two cores lie closer than r exactly when one core swept by
// r meets the other.
//
// libccd (Debian libccd-dev) is linked into the tests and the benchmark only.

#include <ccd/ccd.h>

#include <cmath>
#include <cstddef>

#include "collision/shape.hpp"
#include "rivlox/vec3.hpp"

namespace shape_test {

using rivlox::Shape;
using rivlox::Vec3;

// A shape's core swept by a sphere of radius `sweep`, seen by libccd in a
// frame of its own: moved by -origin and scaled by 1 / unit. libccd's
// tolerances are absolute, so a pair far from the origin or far from unit
// size is handed to it near the origin and about unit size.
struct CcdBody {
    const Shape* shape = nullptr;
    double sweep = 0.0;
    Vec3 origin{};
    double unit = 1.0;
};

inline double ccd_dot(const Vec3& a, const double* d) { return a.x * d[0] + a.y * d[1] + a.z * d[2]; }

// The core point furthest along d.
inline Vec3 ccd_core_support(const Shape& s, const double* d) {
    switch (s.kind) {
        case rivlox::kShapeCapsule: return ccd_dot(s.end_a, d) >= ccd_dot(s.end_b, d) ? s.end_a : s.end_b;
        case rivlox::kShapeBox: {
            Vec3 p = s.centre;
            const double h[3] = {s.half_extents.x, s.half_extents.y, s.half_extents.z};
            for (int i = 0; i < 3; ++i) {
                const Vec3& a = s.box_axes[std::size_t(i)];
                const double k = ccd_dot(a, d) >= 0 ? h[i] : -h[i];
                p = Vec3{p.x + a.x * k, p.y + a.y * k, p.z + a.z * k};
            }
            return p;
        }
        case rivlox::kShapeCylinderCore:
        case rivlox::kShapeCylinder: {
            const Vec3& a = s.axis;
            const double g = ccd_dot(a, d);
            const double h = g >= 0 ? s.core_half : -s.core_half;
            const Vec3 r{d[0] - g * a.x, d[1] - g * a.y, d[2] - g * a.z};
            const double l = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
            // Along the axis (up to rounding) every rim point ties: the cap centre.
            const double k = l > 1e-12 ? s.core_radius / l : 0.0;
            return Vec3{s.centre.x + a.x * h + r.x * k, s.centre.y + a.y * h + r.y * k, s.centre.z + a.z * h + r.z * k};
        }
        case rivlox::kShapeHull: {
            Vec3 best = s.hull_points.empty() ? s.centre : s.hull_points[0];
            for (const Vec3& p : s.hull_points)
                if (ccd_dot(p, d) > ccd_dot(best, d)) best = p;
            return best;
        }
        default: return s.centre;
    }
}

inline void ccd_support(const void* obj, const ccd_vec3_t* dir, ccd_vec3_t* out) {
    const CcdBody& body = *static_cast<const CcdBody*>(obj);
    const double* d = dir->v;
    Vec3 p = ccd_core_support(*body.shape, d);
    const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (body.sweep > 0 && l > 0) {
        const double k = body.sweep / l;
        p = Vec3{p.x + d[0] * k, p.y + d[1] * k, p.z + d[2] * k};
    }
    ccdVec3Set(out, (p.x - body.origin.x) / body.unit, (p.y - body.origin.y) / body.unit,
               (p.z - body.origin.z) / body.unit);
}

inline void ccd_centre(const void* obj, ccd_vec3_t* out) {
    const CcdBody& body = *static_cast<const CcdBody*>(obj);
    const Vec3& c = body.shape->centre;
    ccdVec3Set(out, (c.x - body.origin.x) / body.unit, (c.y - body.origin.y) / body.unit,
               (c.z - body.origin.z) / body.unit);
}

// libccd's settings for the comparisons: far more iterations than the core's
// 64 and a tight EPA tolerance, so that libccd is the more exact of the two.
inline ccd_t ccd_settings() {
    ccd_t c;
    CCD_INIT(&c);
    c.support1 = ccd_support;
    c.support2 = ccd_support;
    c.center1 = ccd_centre;
    c.center2 = ccd_centre;
    c.max_iterations = 2000;
    c.epa_tolerance = 1e-14;
    c.dist_tolerance = 1e-12;
    c.mpr_tolerance = 1e-15;
    return c;
}

// Whether A's core swept by r meets B's core.
inline bool ccd_meet(const ccd_t& c, const Shape& A, double r, const Shape& B) {
    const CcdBody a{&A, r}, b{&B, 0.0};
    return ccdGJKIntersect(&a, &b, &c) != 0;
}

// The core distance by bisection on the sweep of A, to about 1e-10.
inline double ccd_core_distance(const ccd_t& c, const Shape& A, const Shape& B, double upper) {
    double lo = 0.0, hi = upper;
    while (!ccd_meet(c, A, hi, B)) hi *= 2.0;
    for (int i = 0; i < 60 && hi - lo > 1e-11; ++i) {
        const double mid = 0.5 * (lo + hi);
        (ccd_meet(c, A, mid, B) ? hi : lo) = mid;
    }
    return 0.5 * (lo + hi);
}

struct CcdPenetration {
    bool hit = false;
    double depth = 0.0;
    Vec3 normal{};  // from B towards A: the direction that moves A out of B
};

// libccd's penetration of A's core swept by r into B's core.
inline CcdPenetration ccd_penetration(const ccd_t& c, const Shape& A, double r, const Shape& B) {
    const CcdBody a{&A, r}, b{&B, 0.0};
    ccd_real_t depth = 0;
    ccd_vec3_t dir, pos;
    CcdPenetration p;
    if (ccdGJKPenetration(&a, &b, &c, &depth, &dir, &pos) != 0) return p;
    // libccd's direction moves the second body out of the first.
    p.hit = true;
    p.depth = depth;
    p.normal = Vec3{-dir.v[0], -dir.v[1], -dir.v[2]};
    return p;
}

}  // namespace shape_test
