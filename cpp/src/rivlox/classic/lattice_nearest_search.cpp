// The nearest lattice point on a plane: the 13 x 13 window about the point,
// the major coordinate solved from the plane.
#include <cmath>
#include <cstdint>

#include "classic/exact_element.hpp"
#include "classic/lattice_ranking.hpp"
#include "classic/lattice_sorted_columns.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

using namespace lattice;

namespace {

// The full scan of nearest_lattice_point_on_plane.
void nearest_scan(const double p[3], const std::int32_t n[3], int a, int b, int c, std::int32_t out[3]) {
    const double L = norm_of(n);
    const double rb = js_round(p[b]), rc = js_round(p[c]);
    out[0] = out[1] = out[2] = 0;
    double best = INFINITY;
    for (int i = -6; i <= 6; ++i) {
        for (int j = -6; j <= 6; ++j) {
            const double xb = i + rb, xc = j + rc;
            const double t = p[a] - ((xb - p[b]) * n[b] + (xc - p[c]) * n[c]) / n[a];
            const double rt = js_round(t);
            const double score = (std::fabs(t - rt) * abs_of(n[a])) / L + double(std::abs(i) + std::abs(j)) * 1e-6;
            if (score < best) {
                best = score;
                out[a] = js_to_int32(rt);
                out[b] = js_to_int32(xb);
                out[c] = js_to_int32(xc);
            }
        }
    }
}

}  // namespace

void nearest_lattice_point_on_plane(const double p[3], const std::int32_t n[3], std::int32_t out[3]) {
    int a, b, c;
    plane_axes(n, a, b, c);
    if (!fast_inputs(p, n, a)) {
        nearest_scan(p, n, a, b, c, out);
        return;
    }
    constexpr int kSide = 13;
    const double L = norm_of(n);
    const double rb = js_round(p[b]), rc = js_round(p[c]);
    // The major coordinate solved from the plane, and its score: the scan's own formula.
    const auto solve = [&](int i, int j, double& xb, double& xc, double& rt) {
        xb = i + rb, xc = j + rc;
        const double t = p[a] - ((xb - p[b]) * n[b] + (xc - p[c]) * n[c]) / n[a];
        rt = js_round(t);
        return (std::fabs(t - rt) * abs_of(n[a])) / L + double(std::abs(i) + std::abs(j)) * 1e-6;
    };
    // t times n[a] steps by -(i n[b] + j n[c]) over the window: the ranked
    // value is its distance from the multiples of m = |n[a]| (F the offset of
    // the window's first corner), plus the index penalty, whose steps (1e-6)
    // stay below the ranked step 1/L. A zero component makes the candidates
    // along its axis score alike but for the penalty, bit for bit, so only
    // its middle row or column can take the point.
    const std::int64_t m = std::abs(std::int64_t(n[a]));
    const double t0 = p[a] - (((-6 + rb) - p[b]) * n[b] + ((-6 + rc) - p[c]) * n[c]) / n[a];
    const double F = offset_in(t0 * double(n[a]), m), invL = 1 / L;
    const int iLo = n[b] == 0 ? 6 : 0, iHi = n[b] == 0 ? 6 : kSide - 1;
    const int jLo = n[c] == 0 ? 6 : 0, jHi = n[c] == 0 ? 6 : kSide - 1;
    Ranked list[kSide * kSide];
    int count = 0;
    double least = INFINITY;
    const auto rank = [&](int i, int j, std::int64_t r) {
        const double v = lattice_distance(F, r, m) * invL + double(std::abs(i - 6) + std::abs(j - 6)) * 1e-6;
        list[count++] = Ranked{i * kSide + j, v};
        if (v < least) least = v;
    };
    const int rows = iHi - iLo + 1, columns = jHi - jLo + 1;
    const int sigmaJ = columns > 1 && columns <= m ? unit_step(n[c], m) : 0;
    const int sigmaI = rows > 1 && rows <= m ? unit_step(n[b], m) : 0;
    const std::int64_t stepI = residue(n[b], m), stepJ = residue(n[c], m);
    const std::int64_t corner = residue(std::int64_t(n[b]) * iLo + std::int64_t(n[c]) * jLo, m);
    int at[4];
    if (sigmaJ != 0) {
        std::int64_t r0 = corner;
        for (int i = iLo; i <= iHi; ++i, r0 = step_residue(r0, stepI, m)) {
            for (int q = line_minima(F, r0, sigmaJ, m, columns, at) - 1; q >= 0; --q)
                rank(i, jLo + at[q], line_residue(r0, sigmaJ, at[q], m));
        }
    } else if (sigmaI != 0) {
        std::int64_t r0 = corner;
        for (int j = jLo; j <= jHi; ++j, r0 = step_residue(r0, stepJ, m)) {
            for (int q = line_minima(F, r0, sigmaI, m, rows, at) - 1; q >= 0; --q)
                rank(iLo + at[q], j, line_residue(r0, sigmaI, at[q], m));
        }
    } else if (columns >= kSortedFrom && stepJ != 0 && invL > kSortedPenaltyBound) {
        const SortedColumns& sorted = sorted_columns(stepJ, m, columns);
        std::int64_t rowStart = corner;
        for (int i = iLo; i <= iHi; ++i, rowStart = step_residue(rowStart, stepI, m))
            sorted.nearest_classes(F, rowStart, 0, columns - 1, [&](int q, std::int64_t r) { rank(i, jLo + q, r); });
    } else {
        std::int64_t rowStart = corner;
        for (int i = iLo; i <= iHi; ++i, rowStart = step_residue(rowStart, stepI, m)) {
            std::int64_t r = rowStart;
            for (int j = jLo; j <= jHi; ++j, r = step_residue(r, stepJ, m)) rank(i, j, r);
        }
    }
    const int kept = in_window_order(list, count, least);
    out[0] = out[1] = out[2] = 0;
    double best = INFINITY, xb, xc, rt;
    for (int q = 0; q < kept; ++q) {
        const double score = solve(list[q].k / kSide - 6, list[q].k % kSide - 6, xb, xc, rt);
        if (score < best) {
            best = score;
            out[a] = js_to_int32(rt);
            out[b] = js_to_int32(xb);
            out[c] = js_to_int32(xc);
        }
    }
}

}  // namespace rivlox
