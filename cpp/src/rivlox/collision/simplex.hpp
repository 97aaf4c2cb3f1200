#pragma once
// Points of the Minkowski difference A - B of two shape cores, the simplices
// the distance search keeps, and the brute-force affine subset solver that
// finds the point of a simplex nearest to the origin.

#include <array>
#include <cstdint>

#include "collision/shape.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

// A vertex of A - B: w = a - b, with the support points that made it.
struct SupportPoint {
    Vec3 w{};
    Vec3 a{};  // on A's core
    Vec3 b{};  // on B's core
};

// Up to four support points in order. The searches never need more: GJK
// stops as soon as a simplex has four points, EPA keeps its own list.
struct Simplex {
    std::array<SupportPoint, 4> points{};
    std::int32_t count = 0;

    void push(const SupportPoint& p) { points[std::size_t(count++)] = p; }
    const SupportPoint& operator[](std::int32_t i) const { return points[std::size_t(i)]; }
};

// a = shape_support(A, d), b = shape_support(B, -d), w = a - b.
SupportPoint minkowski_support(const Shape& A, const Shape& B, const Vec3& d);

struct SimplexResult {
    bool found = false;
    double distance2 = 0.0;           // |v|^2
    Vec3 v{};                         // the point nearest to the origin
    Simplex sub;                      // the points that carry v, in the input's order
    std::array<double, 4> weights{};  // one per point of sub, the rest 0
};

// The nearest point to the origin over every subset of the 0 to 4 points
// whose affine weights are all at least -1e-12, tried by increasing bit mask;
// within 1e-18 the subset with fewer points wins, then the earlier mask.
SimplexResult closest_on_simplex(const Simplex& points);

// The affine weights (summing to 1) of the point of the affine hull of the
// first n points (1 to 4) nearest to the origin, by Gauss-Jordan elimination
// with partial pivoting; false when a pivot falls below 1e-14.
bool solve_affine_weights(const SupportPoint* points, std::int32_t n, double weights[4]);

}  // namespace rivlox
