// The penetration depth of two intersecting shape cores.
#include "collision/epa.hpp"

#include <cmath>

#include "collision/contact_vec.hpp"
#include "math/vec_math.hpp"

namespace rivlox {

using contact::cross;
using contact::dot;
using contact::length;
using contact::neg;
using contact::normalise;
using contact::sub;

namespace {

// How far a candidate support point s lies off what the points span so far:
// its distance from the single point, from the line or (as a triple product)
// from the plane.
double completion_measure(const std::vector<SupportPoint>& p, const SupportPoint& s) {
    switch (p.size()) {
        case 1: return length(sub(s.w, p[0].w));
        case 2: return length(cross(sub(p[1].w, p[0].w), sub(s.w, p[0].w)));
        default: {
            const Vec3 n = cross(sub(p[1].w, p[0].w), sub(p[2].w, p[0].w));
            return std::fabs(dot(n, sub(s.w, p[0].w)));
        }
    }
}

// Completes the points to four, one per pass: directions across the line or
// plane they span first, then the six axis directions. False when no
// candidate lies off them by more than 1e-9.
bool complete_to_tetrahedron(const Shape& A, const Shape& B, std::vector<SupportPoint>& p) {
    while (p.size() < 4) {
        Vec3 candidates[10];
        int count = 0;
        if (p.size() == 2) {
            const Vec3 d = sub(p[1].w, p[0].w);
            const Vec3 x = std::fabs(d.x) < 0.6 ? Vec3{1.0, 0.0, 0.0} : Vec3{0.0, 1.0, 0.0};
            const Vec3 t1 = normalise(cross(d, x));
            const Vec3 t2 = normalise(cross(d, t1));
            candidates[count++] = t1;
            candidates[count++] = neg(t1);
            candidates[count++] = t2;
            candidates[count++] = neg(t2);
        } else if (p.size() == 3) {
            const Vec3 n = normalise(cross(sub(p[1].w, p[0].w), sub(p[2].w, p[0].w)));
            candidates[count++] = n;
            candidates[count++] = neg(n);
        }
        candidates[count++] = Vec3{1.0, 0.0, 0.0};
        candidates[count++] = Vec3{-1.0, 0.0, 0.0};
        candidates[count++] = Vec3{0.0, 1.0, 0.0};
        candidates[count++] = Vec3{0.0, -1.0, 0.0};
        candidates[count++] = Vec3{0.0, 0.0, 1.0};
        candidates[count++] = Vec3{0.0, 0.0, -1.0};
        bool added = false;
        for (int i = 0; i < count && !added; ++i) {
            const SupportPoint s = minkowski_support(A, B, candidates[i]);
            if (completion_measure(p, s) > 1e-9) {
                p.push_back(s);
                added = true;
            }
        }
        if (!added) return false;
    }
    return true;
}

// The face nearest to the origin; the first one on ties.
std::size_t nearest_face(const std::vector<EpaFace>& faces) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < faces.size(); ++i)
        if (faces[i].distance < faces[best].distance) best = i;
    return best;
}

// Adds the edge (u, v) to the horizon: an edge met the other way round
// belongs to two visible faces and cancels.
void add_horizon_edge(std::vector<EpaEdge>& edges, std::int32_t u, std::int32_t v) {
    for (EpaEdge& e : edges)
        if (e.active && e.from == v && e.to == u) {
            e.active = false;
            return;
        }
    for (const EpaEdge& e : edges)
        if (e.active && e.from == u && e.to == v) return;
    edges.push_back(EpaEdge{u, v, true});
}

// The largest coordinate magnitude of a support point and the two shape
// points that made it. Every w carries a rounding error of about 1e-16 of it
// (w = a - b of points placed far from the origin), so it sets the scale of
// what "in a face's plane" can mean.
double coordinate_scale(const SupportPoint& p) {
    double m = 0.0;
    for (const Vec3* v : {&p.w, &p.a, &p.b})
        m = js_max(m, js_max(std::fabs(v->x), js_max(std::fabs(v->y), std::fabs(v->z))));
    return m;
}

// The witness points of the chosen face: the barycentric weights of the
// origin's projection onto it, applied to both shapes' support points.
EpaResult result_from_face(const std::vector<SupportPoint>& points, const EpaFace& f) {
    const SupportPoint& A = points[std::size_t(f.a)];
    const SupportPoint& B = points[std::size_t(f.b)];
    const SupportPoint& C = points[std::size_t(f.c)];
    const Vec3 p{f.normal.x * f.distance - A.w.x, f.normal.y * f.distance - A.w.y, f.normal.z * f.distance - A.w.z};
    const Vec3 e1 = sub(B.w, A.w);
    const Vec3 e2 = sub(C.w, A.w);
    const double d00 = dot(e1, e1);
    const double d01 = dot(e2, e1);
    const double d11 = dot(e2, e2);
    const double d20 = dot(p, e1);
    const double d21 = dot(p, e2);
    const double den = d11 * d00 - d01 * d01;
    double u = 1.0, v = 0.0, w = 0.0;
    if (!(std::fabs(den) < 1e-30)) {
        v = (d20 * d11 - d21 * d01) / den;
        w = (d21 * d00 - d20 * d01) / den;
        u = (1.0 - v) - w;
    }
    const auto blend = [&](const Vec3& a, const Vec3& b, const Vec3& c) {
        return Vec3{((0.0 + u * a.x) + v * b.x) + w * c.x, ((0.0 + u * a.y) + v * b.y) + w * c.y,
                    ((0.0 + u * a.z) + v * b.z) + w * c.z};
    };
    EpaResult r;
    r.ok = true;
    r.depth = f.distance;
    r.normal = f.normal;
    r.witness_a = blend(A.a, B.a, C.a);
    r.witness_b = blend(A.b, B.b, C.b);
    return r;
}

}  // namespace

EpaFace make_epa_face(const std::vector<SupportPoint>& points, const Vec3& centroid, std::int32_t a, std::int32_t b,
                      std::int32_t c) {
    const Vec3& pa = points[std::size_t(a)].w;
    EpaFace f{a, b, c, normalise(cross(sub(points[std::size_t(b)].w, pa), sub(points[std::size_t(c)].w, pa))), 0.0};
    if (dot(sub(pa, centroid), f.normal) < 0.0) {
        f.normal = neg(f.normal);
        f.b = c;
        f.c = b;
    }
    f.distance = dot(pa, f.normal);
    return f;
}

EpaResult epa_penetration(const Shape& A, const Shape& B, const Simplex& simplex) {
    if (simplex.count < 1) return EpaResult{};
    std::vector<SupportPoint> points(simplex.points.begin(), simplex.points.begin() + simplex.count);
    points.reserve(4 + kEpaMaxIterations);
    if (!complete_to_tetrahedron(A, B, points)) return EpaResult{};

    // The initial tetrahedron, each face turned away from its centroid.
    const Vec3 centroid{(((points[0].w.x + points[1].w.x) + points[2].w.x) + points[3].w.x) * 0.25,
                        (((points[0].w.y + points[1].w.y) + points[2].w.y) + points[3].w.y) * 0.25,
                        (((points[0].w.z + points[1].w.z) + points[2].w.z) + points[3].w.z) * 0.25};
    std::vector<EpaFace> faces{make_epa_face(points, centroid, 0, 1, 2), make_epa_face(points, centroid, 0, 3, 1),
                               make_epa_face(points, centroid, 0, 2, 3), make_epa_face(points, centroid, 1, 3, 2)};
    std::vector<EpaFace> kept;
    std::vector<EpaEdge> edges;

    // A point counts as seeing a face only when it lies beyond the face's
    // plane by more than 1e-12 of the coordinates' scale (and never less than
    // 1e-12). A point that lies in the plane up to rounding must keep the
    // face: a cylinder's end cap or a box face gives many coplanar support
    // points, and removing such a face by a rounding error opens a horizon
    // edge whose fan face turns inwards, on which the search then settles at
    // a negative distance. Up to unit coordinates this is the plain 1e-12.
    double scale = 1.0;
    for (const SupportPoint& p : points) scale = js_max(scale, coordinate_scale(p));

    EpaFace chosen;
    for (std::int32_t j = 0; j < kEpaMaxIterations; ++j) {
        // The face nearest to the origin, and how much a support point along
        // its normal gains over it.
        chosen = faces[nearest_face(faces)];
        const SupportPoint s = minkowski_support(A, B, chosen.normal);
        const double R = js_max(1.0, chosen.distance);
        if (R * 1e-7 + 1e-9 > dot(s.w, chosen.normal) - chosen.distance) break;

        // Remove every face that sees the new point; the edges of the hole
        // they leave form the horizon.
        const std::int32_t k = std::int32_t(points.size());
        points.push_back(s);
        scale = js_max(scale, coordinate_scale(s));
        const double inPlane = 1e-12 * scale;
        kept.clear();
        edges.clear();
        for (const EpaFace& f : faces) {
            if (dot(sub(s.w, points[std::size_t(f.a)].w), f.normal) <= inPlane) {
                kept.push_back(f);
                continue;
            }
            add_horizon_edge(edges, f.a, f.b);
            add_horizon_edge(edges, f.b, f.c);
            add_horizon_edge(edges, f.c, f.a);
        }

        // Close the hole with a fan of faces from the horizon to the new
        // point; a degenerate face is left out. So is a face that turns
        // towards the origin: the polytope holds the origin, so no true face
        // lies at a negative distance beyond rounding, and one that does can
        // only come from a face that a point in its plane was taken to see
        // (the thin faces that fan out over a flat part of A - B have the
        // least exact normals). Its place is covered by the faces of that
        // plane the point left standing. The bound, 1e-9 of the coordinates'
        // scale, stays well clear of the rounding of a face through the
        // origin, which a touching contact must keep.
        for (const EpaEdge& e : edges) {
            if (!e.active) continue;
            const Vec3& u = points[std::size_t(e.from)].w;
            const Vec3 n = normalise(cross(sub(points[std::size_t(e.to)].w, u), sub(s.w, u)));
            if (length(n) < 0.5) continue;
            const double distance = dot(u, n);
            if (distance < -1e-9 * scale) continue;
            kept.push_back(EpaFace{e.from, e.to, k, n, distance});
        }
        if (kept.empty()) return EpaResult{};
        faces.swap(kept);
    }
    return result_from_face(points, chosen);
}

}  // namespace rivlox
