// The distance search between two shape cores.
#include "collision/gjk.hpp"

#include <cmath>

#include "collision/contact_vec.hpp"

namespace rivlox {

using contact::dot;
using contact::length_squared;

namespace {

// The cores intersect: the simplex that encloses (or touches) the origin
// goes to the penetration search.
GjkResult intersecting(const Simplex& simplex, std::int32_t iterations) {
    GjkResult g;
    g.separated = false;
    g.simplex = simplex;
    g.iterations = iterations;
    return g;
}

// A support point that repeats a simplex point adds nothing.
bool is_duplicate(const Simplex& simplex, const SupportPoint& p) {
    for (std::int32_t k = 0; k < simplex.count; ++k) {
        const Vec3 d = contact::sub(simplex[k].w, p.w);
        if (length_squared(d) < 1e-20) return true;
    }
    return false;
}

// The witnesses and distance of the simplex the loop ended with.
GjkResult finish(const Simplex& simplex, std::int32_t iterations) {
    const SimplexResult r = closest_on_simplex(simplex);
    Vec3 wa{0.0, 0.0, 0.0};
    Vec3 wb{0.0, 0.0, 0.0};
    for (std::int32_t k = 0; k < r.sub.count; ++k) {
        const double w = r.weights[std::size_t(k)];
        wa = Vec3{wa.x + w * r.sub[k].a.x, wa.y + w * r.sub[k].a.y, wa.z + w * r.sub[k].a.z};
        wb = Vec3{wb.x + w * r.sub[k].b.x, wb.y + w * r.sub[k].b.y, wb.z + w * r.sub[k].b.z};
    }
    const double distance = std::sqrt(r.distance2);
    // Cores closer than 1e-10 touch: that counts as intersecting.
    if (distance < 1e-10) return intersecting(r.sub, iterations);
    GjkResult g;
    g.separated = true;
    g.distance = distance;
    g.v = r.v;
    g.witness_a = wa;
    g.witness_b = wb;
    g.iterations = iterations;
    return g;
}

// Whether the plane through the origin across v has all of A - B on v's
// side, by the support point p along -v. A search that stops without it has
// found no gap: within the touching band v is a rounding-sized remainder
// whose direction means nothing (it may point into either shape), so the
// pair goes to the penetration search, which measures the contact from the
// faces of A - B.
bool separates(const Vec3& v, const SupportPoint& p) { return dot(v, p.w) > 0.0; }

}  // namespace

GjkResult gjk_distance(const Shape& A, const Shape& B) {
    // Start from the support point towards B's centre as seen from A's.
    Vec3 d0 = contact::sub(A.centre, B.centre);
    if (length_squared(d0) < 1e-18) d0 = Vec3{1.0, 0.0, 0.0};
    Simplex simplex;
    simplex.push(minkowski_support(A, B, contact::neg(d0)));
    Vec3 v = simplex[0].w;
    std::int32_t i = 0;
    for (;;) {
        // The origin itself was reached.
        const double D = length_squared(v);
        if (D < 1e-20) return intersecting(simplex, i);
        // A new support point towards the origin; stop when it gains too
        // little or repeats a simplex point.
        const SupportPoint p = minkowski_support(A, B, contact::neg(v));
        if (D * 1e-9 + 1e-14 >= D - dot(v, p.w) || is_duplicate(simplex, p)) {
            if (!separates(v, p)) return intersecting(simplex, i);
            break;
        }
        // The nearest point of the grown simplex.
        Simplex grown = simplex;
        grown.push(p);
        const SimplexResult r = closest_on_simplex(grown);
        if (!r.found) break;
        if (r.sub.count == 4 || r.distance2 < 1e-20) return intersecting(r.sub, i);
        simplex = r.sub;
        v = r.v;
        i = i + 1;
        if (i >= kGjkMaxIterations) {
            if (!separates(v, minkowski_support(A, B, contact::neg(v)))) return intersecting(simplex, i);
            break;
        }
    }
    return finish(simplex, i);
}

}  // namespace rivlox
