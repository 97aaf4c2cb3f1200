/*
 * Picks the component of largest magnitude as major axis, then scans minor coordinates around the
 * point and solves the plane equation for the major one. The projection starts from that scan's
 * point and tries to lower its plane distance in two wider passes, which share one running best
 * error. It may change the caller's normal first, so norm, plane offset and scan all use the
 * changed one.
 */
#pragma once
// The lattice searches of the exact element planes as plain scans of their
// whole windows: every candidate scored in window order, the first of the
// smallest scores kept. The ranked searches of the core must give the same
// point and the same changed normal for every input; this is what they are
// compared with.

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "rivlox/det_math.hpp"

namespace rivlox::test {

// Ties go to the lower index: (5, 5, 0) gives a = 0 and (0, 5, 5) gives a = 1. The minor axes b
// and c come out in ascending order.
inline void oracle_plane_axes(const std::int32_t n[3], int& a, int& b, int& c) {
    const auto A = [](std::int32_t v) { return std::fabs(double(v)); };
    if (A(n[0]) >= A(n[1]) && A(n[0]) >= A(n[2]))
        a = 0;
    else
        a = A(n[1]) < A(n[2]) ? 2 : 1;
    b = a == 0 ? 1 : 0;
    c = a == 2 ? 1 : 2;
}

inline double oracle_norm(const std::int32_t n[3]) {
    return std::sqrt(((double(n[0]) * n[0] + 0) + double(n[1]) * n[1]) + double(n[2]) * n[2]);
}

inline void oracle_nearest_lattice_point(const double p[3], const std::int32_t n[3], std::int32_t out[3]) {
    int a, b, c;
    oracle_plane_axes(n, a, b, c);
    const double L = oracle_norm(n);
    const double rb = js_round(p[b]), rc = js_round(p[c]);
    out[0] = out[1] = out[2] = 0;
    double best = INFINITY;
    for (int i = -6; i <= 6; ++i) {
        for (int j = -6; j <= 6; ++j) {
            const double xb = i + rb, xc = j + rc;
            const double t = p[a] - ((xb - p[b]) * n[b] + (xc - p[c]) * n[c]) / n[a];
            const double rt = js_round(t);
            // Distance to the plane plus 1e-6 per step from the rounded start, so offsets (2, -3)
            // add 5e-6 and near-equal distances favour the closer point.
            const double score =
                (std::fabs(t - rt) * std::fabs(double(n[a]))) / L + double(std::abs(i) + std::abs(j)) * 1e-6;
            // A NaN score fails this test, so a zero normal leaves out at the origin.
            if (score < best) {
                best = score;
                out[a] = js_to_int32(rt);
                out[b] = js_to_int32(xb);
                out[c] = js_to_int32(xc);
            }
        }
    }
}

inline void oracle_project_to_lattice_plane(const double p[3], std::int32_t n[3], std::int32_t out[3]) {
    int a, b, c;
    oracle_plane_axes(n, a, b, c);
    const int s = std::fabs(double(n[b])) <= std::fabs(double(n[c])) ? b : c;
    const int t = s == b ? c : b;
    // (0, 8192, 0) becomes (1, 8192, 0), giving the first pass a component to divide by. The axes
    // are not picked again here: (0, 1, 0) becomes (1, 1, 0) and keeps a = 1, while the nearest
    // scan picks 0.
    if (n[s] == 0) n[s] = 1;
    const double L = oracle_norm(n);
    const double d = ((double(n[1]) * p[1]) + (double(n[0]) * p[0])) + (double(n[2]) * p[2]);
    oracle_nearest_lattice_point(p, n, out);
    // Plain plane distance, without the nearest scan's step penalty, so it compares with e2 below.
    double e = std::fabs(d - ((double(out[1]) * n[1] + double(n[0]) * out[0]) + double(out[2]) * n[2])) / L;
    const double ra = js_round(p[a]);
    const int passes[2][2] = {{s, t}, {t, s}};
    for (const auto& pass : passes) {
        const int u = pass[0], v = pass[1];
        if (n[u] == 0) continue;
        const double rv = js_round(p[v]);
        for (int i = -2; i <= 2; ++i) {
            for (int j = -40; j <= 40; ++j) {
                const double xa = i + ra, xv = j + rv;
                // Rounding xu leaves a residual of up to about |n[u]| / 2, so a small solved
                // component can land closer to the plane.
                const double xu = js_round(((d - n[a] * xa) - n[v] * xv) / n[u]);
                // Dividing by a small n[u] can throw xu far away; the negated test drops NaN too.
                if (!(std::fabs(xu - p[u]) <= 8000)) continue;
                const double e2 = std::fabs(((d - n[a] * xa) - n[u] * xu) - n[v] * xv) / L;
                if (e2 < e) {
                    e = e2;
                    out[a] = js_to_int32(xa);
                    out[u] = js_to_int32(xu);
                    out[v] = js_to_int32(xv);
                }
            }
        }
    }
}

}  // namespace rivlox::test
