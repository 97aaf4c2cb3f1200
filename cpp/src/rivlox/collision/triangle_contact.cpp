// The contact of one collider triangle with a cylinder shape.
#include "collision/triangle_contact.hpp"

#include <cmath>
#include <limits>

#include "collision/contact_vec.hpp"
#include "math/vec_math.hpp"

namespace rivlox {

using contact::dot;

namespace {

// A direction bent from the face normal towards the edge's outward
// direction by the angle whose half has the tangent tau.
struct Bend {
    double cos = 1.0;
    double sin = 0.0;
};

Bend bend_of(double tau) {
    const double q = 1.0 / (tau * tau + 1.0);
    return Bend{(1.0 - tau * tau) * q, (tau + tau) * q};
}

Vec3 bent_direction(const Vec3& n, const Vec3& perp, const Bend& b) {
    return Vec3{perp.x * b.sin + n.x * b.cos, perp.y * b.sin + n.y * b.cos, perp.z * b.sin + n.z * b.cos};
}

// The overlap f(tau) along the direction bent over one edge. For an
// outer-size cylinder (the wheels) the dot products with the triangle's
// corners, the centre and the axis are taken once per edge.
class EdgeOverlap {
public:
    EdgeOverlap(const double* vertices, const Shape& shape, const Vec3& n, const Vec3& perp)
        : vertices_(vertices), shape_(shape), n_(n), perp_(perp), cylinder_(shape.kind == kShapeCylinder) {
        if (!cylinder_) return;
        for (int i = 0; i < 3; ++i) {
            const Vec3 P{vertices[i * 3], vertices[i * 3 + 1], vertices[i * 3 + 2]};
            nP_[i] = dot(n, P);
            pP_[i] = dot(perp, P);
        }
        nc_ = dot(n, shape.centre);
        pc_ = dot(perp, shape.centre);
        na_ = dot(n, shape.axis);
        pa_ = dot(perp, shape.axis);
    }

    double operator()(double tau) const {
        const Bend b = bend_of(tau);
        if (!cylinder_) return triangle_separation(vertices_, shape_, bent_direction(n_, perp_, b));
        const double K = b.cos * na_ + b.sin * pa_;
        const double M = js_max(js_max(b.cos * nP_[0] + b.sin * pP_[0], b.cos * nP_[1] + b.sin * pP_[1]),
                                b.cos * nP_[2] + b.sin * pP_[2]);
        const double s = std::sqrt(js_max(0.0, 1.0 - K * K));
        return ((s * shape_.core_radius) + ((std::fabs(K) * shape_.core_half) + (M - (b.cos * nc_ + b.sin * pc_)))) +
               shape_.cylinder_margin;
    }

private:
    const double* vertices_;
    const Shape& shape_;
    Vec3 n_, perp_;
    bool cylinder_;
    double nP_[3] = {}, pP_[3] = {};
    double nc_ = 0.0, pc_ = 0.0, na_ = 0.0, pa_ = 0.0;
};

struct EdgeBend {
    double overlap = 0.0;
    double tau = 0.0;
};

// The least overlap over bends up to the edge value E: nine samples from 0 to
// E, then 16 golden-section steps on the bracket around the best sample.
EdgeBend least_edge_overlap(const EdgeOverlap& f, double E) {
    // Samples.
    double S = std::numeric_limits<double>::infinity();
    int H = 0;
    for (int i = 0; i <= 8; ++i) {
        const double v = f((double(i) * E) * 0.125);
        if (v < S) {
            S = v;
            H = i;
        }
    }
    // Golden-section refinement between the neighbours of the best sample.
    double lo = (js_max(0.0, double(H) - 1.0) * E) * 0.125;
    double hi = (js_min(8.0, double(H) + 1.0) * E) * 0.125;
    const double phi = kGoldenSectionRatio;
    double x1 = hi - (hi - lo) * phi;
    double x2 = lo + (hi - lo) * phi;
    double f1 = f(x1);
    double f2 = f(x2);
    for (int step = 0; step < 16; ++step) {
        if (f2 > f1) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - (hi - lo) * phi;
            f1 = f(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + (hi - lo) * phi;
            f2 = f(x2);
        }
    }
    // The refined point when it beats the samples, else the best sample.
    const double g = js_min(f1, f2);
    if (S > g) return EdgeBend{g, f2 > f1 ? x1 : x2};
    return EdgeBend{S, (double(H) * E) * 0.125};
}

// The larger value of the two edges that meet at corner k (the edge ending
// there wins only when strictly larger).
double corner_edge_value(const TrackCollider& c, std::int32_t t, std::int32_t k) {
    const double own = c.edge_values[std::size_t(t) * 3 + std::size_t(k)];
    const double previous = c.edge_values[std::size_t(t) * 3 + std::size_t((k + 2) % 3)];
    return previous > own ? previous : own;
}

}  // namespace

double triangle_separation(const double* v, const Shape& shape, const Vec3& d) {
    const double M =
        js_max(js_max(dot(Vec3{v[0], v[1], v[2]}, d), dot(Vec3{v[3], v[4], v[5]}, d)), dot(Vec3{v[6], v[7], v[8]}, d));
    return M + cylinder_support_value(shape, contact::neg(d));
}

TriangleContact triangle_contact(const TrackCollider& c, std::int32_t t, const Shape& shape) {
    const double* v = &c.vertices[std::size_t(t) * 9];
    const Vec3 n = c.normal(t);

    // The face.
    TriangleContact best{triangle_separation(v, shape, n), n, kTriangleFace};

    // Normals bent outward over each convex edge.
    for (std::int32_t k = 0; k < 3; ++k) {
        const double E = c.edge_values[std::size_t(t) * 3 + std::size_t(k)];
        if (!(E > 0.0)) continue;
        const Vec3 perp = contact::normalise(contact::cross(contact::sub(c.vertex(t, (k + 1) % 3), c.vertex(t, k)), n));
        const EdgeOverlap f(v, shape, n, perp);
        const EdgeBend e = least_edge_overlap(f, E);
        if (best.depth - 1e-12 > e.overlap) {
            const Bend b = bend_of(e.tau);
            best = TriangleContact{
                e.overlap,
                Vec3{n.x * b.cos + perp.x * b.sin, n.y * b.cos + perp.y * b.sin, n.z * b.cos + perp.z * b.sin},
                kTriangleEdge0 + k};
        }
    }

    // From each flagged corner towards the core, within the cone that the
    // larger of its two edge values allows.
    for (std::int32_t k = 0; k < 3; ++k) {
        if (!c.corner_flags[std::size_t(t) * 3 + std::size_t(k)]) continue;
        const Vec3 q = cylinder_direction_to(shape, c.vertex(t, k), n);
        const Vec3 d = contact::neg(q);
        const double Ev = corner_edge_value(c, t, k);
        if ((1.0 - Ev * Ev) / (Ev * Ev + 1.0) - 1e-9 > dot(d, n)) continue;
        const double overlap = triangle_separation(v, shape, d);
        if (best.depth - 1e-12 > overlap) best = TriangleContact{overlap, d, kTriangleCorner0 + k};
    }
    return best;
}

}  // namespace rivlox
