// The Minkowski support and the affine subset solver of the distance search.
#include "collision/simplex.hpp"

#include <cmath>
#include <utility>

#include "collision/contact_vec.hpp"

namespace rivlox {

using contact::dot;
using contact::sub;

SupportPoint minkowski_support(const Shape& A, const Shape& B, const Vec3& d) {
    SupportPoint p;
    p.a = shape_support(A, d);
    p.b = shape_support(B, contact::neg(d));
    p.w = sub(p.a, p.b);
    return p;
}

bool solve_affine_weights(const SupportPoint* points, std::int32_t n, double weights[4]) {
    if (n == 1) {
        weights[0] = 1.0;
        return true;
    }
    // The normal equations of min |w0 + sum x_i e_i| with e_k = w_k - w0.
    const std::int32_t m = n - 1;
    Vec3 e[3];
    for (std::int32_t k = 1; k < n; ++k) e[k - 1] = sub(points[k].w, points[0].w);
    double M[3][3];
    double r[3];
    for (std::int32_t j = 0; j < m; ++j) {
        for (std::int32_t i = 0; i < m; ++i) M[j][i] = dot(e[i], e[j]);
        r[j] = -dot(e[j], points[0].w);
    }
    // Gauss-Jordan elimination, column by column, with partial pivoting: the
    // first row of greatest magnitude, a later one only when strictly greater.
    for (std::int32_t j = 0; j < m; ++j) {
        std::int32_t pivot = j;
        for (std::int32_t row = j + 1; row < m; ++row)
            if (std::fabs(M[row][j]) > std::fabs(M[pivot][j])) pivot = row;
        if (std::fabs(M[pivot][j]) < 1e-14) return false;
        if (pivot != j) {
            for (std::int32_t c = 0; c < m; ++c) std::swap(M[pivot][c], M[j][c]);
            std::swap(r[pivot], r[j]);
        }
        for (std::int32_t row = 0; row < m; ++row) {
            if (row == j) continue;
            const double f = M[row][j] / M[j][j];
            for (std::int32_t c = j; c < m; ++c) M[row][c] = M[row][c] - f * M[j][c];
            r[row] = r[row] - f * r[j];
        }
    }
    double sum = 0.0;
    for (std::int32_t i = 0; i < m; ++i) {
        weights[i + 1] = r[i] / M[i][i];
        sum = sum + weights[i + 1];
    }
    weights[0] = 1.0 - sum;
    return true;
}

SimplexResult closest_on_simplex(const Simplex& points) {
    SimplexResult best;
    const std::int32_t n = points.count;
    if (n <= 0 || n > 4) return best;
    for (std::uint32_t mask = 1; mask < (1u << n); ++mask) {
        // The subset of the points whose bit is set, in input order.
        Simplex subset;
        for (std::int32_t k = 0; k < n; ++k)
            if (mask & (1u << k)) subset.push(points[k]);
        double w[4] = {0.0, 0.0, 0.0, 0.0};
        if (!solve_affine_weights(subset.points.data(), subset.count, w)) continue;
        bool inside = true;
        for (std::int32_t k = 0; k < subset.count; ++k)
            if (w[k] < -1e-12) inside = false;
        if (!inside) continue;
        // Its nearest point, accumulated in subset order from 0.
        Vec3 v{0.0, 0.0, 0.0};
        for (std::int32_t k = 0; k < subset.count; ++k) {
            v.x = v.x + w[k] * subset[k].w.x;
            v.y = v.y + w[k] * subset[k].w.y;
            v.z = v.z + w[k] * subset[k].w.z;
        }
        const double d2 = contact::length_squared(v);
        const bool accept = !best.found || best.distance2 - 1e-18 > d2 ||
                            (std::fabs(d2 - best.distance2) <= 1e-18 && subset.count < best.sub.count);
        if (!accept) continue;
        best.found = true;
        best.distance2 = d2;
        best.v = v;
        best.sub = subset;
        best.weights = {w[0], w[1], w[2], w[3]};
    }
    return best;
}

}  // namespace rivlox
