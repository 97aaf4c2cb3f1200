// The convex shape of a rigid body for the general contact test: the body's
// core with its margin swept over it.
#include "collision/shape.hpp"
#include "math/vec_math.hpp"
#include "rigid/rigid_world.hpp"

namespace rivlox {

// Rebuilt from the body's current position and rotation on each call, so a result goes stale once
// the body moves. Kinds other than 0 to 3 fall through the switch and are built as hulls.
Shape body_shape(const RigidBody& b) {
    const Vec3& p = b.position;
    const rigid::Mat3& r = b.rotation;
    const double m = b.margin;
    Shape s;
    switch (b.kind) {
        case 0: {
            const Vec3& h = b.half_extents;
            // The margin is taken off the half extents because sweeping adds it back: 0.5 with a
            // margin of 0.04 gives a core of 0.46. The clamp at zero keeps a box thinner than its
            // margin from getting a negative core.
            s = make_box(p, r, Vec3{js_max(0.0, h.x - m), js_max(0.0, h.y - m), js_max(0.0, h.z - m)}, m);
            s.bounding_radius = b.bounding_radius;
            return s;
        }
        case 1:
            s = make_sphere(p, b.radius);
            s.bounding_radius = b.radius;
            return s;
        case 2:
            return make_cylinder_core(p, rigid::column(r, 1), js_max(0.0, b.radius - m), js_max(0.0, b.half_height - m),
                                      m);
        case 3: {
            const Vec3 u = rigid::column(r, 1);
            const double k = b.half_height;
            s = make_capsule(Vec3{p.x - k * u.x, p.y - k * u.y, p.z - k * u.z},
                             Vec3{k * u.x + p.x, k * u.y + p.y, k * u.z + p.z}, b.radius);
            s.bounding_radius = b.bounding_radius;
            return s;
        }
        default: break;
    }
    std::vector<Vec3> points;
    points.reserve(b.hull_points.size() / 3);
    // Testing i + 2 drops an incomplete last triple instead of reading past the end. Hull points
    // are turned and moved but not shrunk by the margin.
    for (std::size_t i = 0; i + 2 < b.hull_points.size(); i += 3) {
        const double x = b.hull_points[i], y = b.hull_points[i + 1], z = b.hull_points[i + 2];
        points.push_back(Vec3{((rigid::at(r, 0, 0) * x + rigid::at(r, 0, 1) * y) + rigid::at(r, 0, 2) * z) + p.x,
                              ((rigid::at(r, 1, 0) * x + rigid::at(r, 1, 1) * y) + rigid::at(r, 1, 2) * z) + p.y,
                              ((rigid::at(r, 2, 0) * x + rigid::at(r, 2, 1) * y) + rigid::at(r, 2, 2) * z) + p.z});
    }
    s = make_hull(points, m);
    s.bounding_radius = b.bounding_radius;
    return s;
}

}  // namespace rivlox
