// Contacts of one body with the track: the ground plane, the triangles of the
// track colliders under it and their convex solids. A body with contact
// points tests each point on its own and keeps the deepest hit per point; a
// body without them tests its Shape.
#include <cmath>

#include "collision/convex_contact.hpp"
#include "rigid/contact_push.hpp"
#include "rigid/rigid_world.hpp"

namespace rivlox {
namespace {

using rigid::at;
using rigid::cross;
using rigid::dot;
using rigid::sub;

// A triangle of a collider as the contact tests read it.
struct TrackTriangle {
    Vec3 c0, c1, c2, n;
    std::int32_t surface;
};

TrackTriangle triangle_of(const TrackCollider& t, std::int32_t i) {
    return TrackTriangle{t.vertex(i, 0), t.vertex(i, 1), t.vertex(i, 2), t.normal(i),
                         t.surfaces[static_cast<std::size_t>(i)]};
}

// A degenerate triangle keeps a zero normal: it has no side to push out of.
bool has_normal(const Vec3& n) { return n.x != 0.0 || n.y != 0.0 || n.z != 0.0; }

// q lies over the triangle (on an edge counts as over).
bool point_over_triangle(const TrackTriangle& tri, const Vec3& q) {
    const Vec3 c[3] = {tri.c0, tri.c1, tri.c2};
    for (int k = 0; k < 3; ++k) {
        const Vec3 e = sub(c[(k + 1) % 3], c[k]);
        const Vec3 w = sub(q, c[k]);
        if (dot(cross(e, w), tri.n) < -1e-6 * std::sqrt(rigid::length_squared(e))) return false;
    }
    return true;
}

}  // namespace

void RigidWorld::collide_body_track(const RigidBody& b) {
    SolverScratch& s = scratch;
    const double g = s.accept_margin;
    const double box[6] = {b.bounds_min.x, b.bounds_min.y, b.bounds_min.z,
                           b.bounds_max.x, b.bounds_max.y, b.bounds_max.z};
    const rigid::Mat3& r = b.rotation;
    std::vector<const TrackCollider*>& colliders = s.colliders;
    colliders.clear();

    if (!b.contact_points.empty()) {
        // Each contact point in world coordinates.
        const std::size_t k_points = b.contact_points.size() / 3;
        if (s.points.size() < k_points) s.points.resize(k_points);
        for (std::size_t i = 0; i < k_points; ++i) {
            const double* p = &b.contact_points[3 * i];
            PointContactWork& w = s.points[i];
            w.world_point = Vec3{((at(r, 0, 0) * p[0] + at(r, 0, 1) * p[1]) + at(r, 0, 2) * p[2]) + b.position.x,
                                 ((at(r, 1, 0) * p[0] + at(r, 1, 1) * p[1]) + at(r, 1, 2) * p[2]) + b.position.y,
                                 ((at(r, 2, 0) * p[0] + at(r, 2, 1) * p[1]) + at(r, 2, 2) * p[2]) + b.position.z};
            w.hit = 0;
        }

        // The ground plane.
        if (ground_plane) {
            for (std::size_t i = 0; i < k_points; ++i) {
                PointContactWork& w = s.points[i];
                const double d = (ground_height - w.world_point.y) + b.margin;
                if (d > -g && b.max_point_depth > d) {
                    w.hit = 1;
                    w.depth = d;
                    w.normal = Vec3{0.0, 1.0, 0.0};
                    w.position = Vec3{w.world_point.x, ground_height - d * 0.5, w.world_point.z};
                    w.surface = 4;
                }
            }
        }

        // The track colliders: the deepest triangle over each point, then the solids.
        if (ground_query) ground_query(box, colliders);
        for (const TrackCollider* t : colliders) {
            triangles_in_rect(*t, s, b.bounds_min.x - g, b.bounds_min.z - g, b.bounds_max.x + g, b.bounds_max.z + g);
            for (const std::int32_t ti : s.triangles) {
                const TrackTriangle tri = triangle_of(*t, ti);
                if (!has_normal(tri.n)) continue;
                // A body mostly behind the triangle's plane is not pushed through it.
                if (-0.25 * b.bounding_radius > dot(sub(b.position, tri.c0), tri.n)) continue;
                for (std::size_t i = 0; i < k_points; ++i) {
                    PointContactWork& w = s.points[i];
                    const double d = b.margin - dot(sub(w.world_point, tri.c0), tri.n);
                    if (!(d > -g && b.max_point_depth > d && (!w.hit || w.depth < d))) continue;
                    if (!point_over_triangle(tri, w.world_point)) continue;
                    w.hit = 1;
                    w.depth = d;
                    w.normal = tri.n;
                    const double lift = d * 0.5 - b.margin;
                    w.position = Vec3{w.world_point.x + lift * tri.n.x, w.world_point.y + lift * tri.n.y,
                                      w.world_point.z + lift * tri.n.z};
                    w.surface = tri.surface;
                }
            }
            for (std::size_t si = 0; si < t->solids.size(); ++si)
                collide_body_solid(b, t->solids[si], static_cast<std::int32_t>(si));
        }

        // One contact per point that hit, its index as the feature.
        for (std::size_t i = 0; i < k_points; ++i) {
            const PointContactWork& w = s.points[i];
            if (!w.hit) continue;
            s.staged.normal = w.normal;
            s.staged.position = w.position;
            s.staged.depth = w.depth;
            s.staged.feature = static_cast<double>(i);
            s.staged.friction = surface_friction(w.surface);
            push_contact(s, b.id, kTrackId, false);
        }
        return;
    }

    const Shape shape = body_shape(b);

    // The ground plane under the shape's lowest core point.
    if (ground_plane) {
        const Vec3 p = shape_support(shape, Vec3{0.0, -1.0, 0.0});
        const double d = ground_height - (p.y - shape.margin);
        if (d > -g) {
            s.staged.normal = Vec3{0.0, 1.0, 0.0};
            s.staged.position = Vec3{p.x, ground_height, p.z};
            s.staged.depth = d;
            s.staged.feature = 0.0;
            s.staged.friction = 0.5;
            push_contact(s, b.id, kTrackId, false);
        }
    }

    // The track colliders: each triangle in front of the body, then the solids.
    if (ground_query) ground_query(box, colliders);
    for (const TrackCollider* t : colliders) {
        triangles_in_rect(*t, s, b.bounds_min.x - g, b.bounds_min.z - g, b.bounds_max.x + g, b.bounds_max.z + g);
        for (const std::int32_t ti : s.triangles) {
            const TrackTriangle tri = triangle_of(*t, ti);
            if (0.0 > dot(sub(b.position, tri.c0), tri.n)) continue;
            const ShapeContact sc = convex_contact(shape, make_triangle_hull(tri.c0, tri.c1, tri.c2));
            // Contacts that would pull the body sideways or down through the
            // triangle's plane are left to the neighbouring triangles.
            if (sc.depth > -g && dot(sc.normal, tri.n) > 0.05)
                push_shape_contact(s, b.id, kTrackId, sc, surface_friction(tri.surface), 4.0 * ti + 1.0);
        }
        for (std::size_t si = 0; si < t->solids.size(); ++si)
            collide_body_solid(b, t->solids[si], static_cast<std::int32_t>(si));
    }
}

void RigidWorld::collide_body_solid(const RigidBody& b, const Shape& solid, std::int32_t s) {
    // A solid without a usable bounding radius is pre-tested as a large one.
    double r = solid.bounding_radius;
    if (r == 0.0 || std::isnan(r)) r = 50.0;
    const double reach = (r + b.bounding_radius) + scratch.accept_margin;
    if (rigid::length_squared(sub(b.position, solid.centre)) > reach * reach) return;
    const ShapeContact sc = convex_contact(body_shape(b), solid);
    if (sc.depth > -scratch.accept_margin) push_shape_contact(scratch, b.id, kTrackId, sc, 0.6, 1000.0 + s);
}

}  // namespace rivlox
