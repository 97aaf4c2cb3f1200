// The wider lattice search: one minor axis solved from the plane, the major
// axis and the other minor axis stepped over a 5 x 81 window.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "classic/lattice_ranking.hpp"
#include "classic/lattice_sorted_columns.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox::lattice {

void wider_scan(const WiderPass& w, std::int32_t out[3], double& e) {
    const double* p = w.p;
    const std::int32_t* n = w.n;
    for (int i = -2; i <= 2; ++i) {
        for (int j = -40; j <= 40; ++j) {
            const double xa = i + w.ra, xv = j + w.rv;
            const double xu = js_round(((w.d - n[w.a] * xa) - n[w.v] * xv) / n[w.u]);
            if (!(std::fabs(xu - p[w.u]) <= 8000)) continue;
            const double e2 = std::fabs(((w.d - n[w.a] * xa) - n[w.u] * xu) - n[w.v] * xv) / w.L;
            if (e2 < e) {
                e = e2;
                out[w.a] = js_to_int32(xa);
                out[w.u] = js_to_int32(xu);
                out[w.v] = js_to_int32(xv);
            }
        }
    }
}

void wider_ranked(const WiderPass& w, std::int32_t out[3], double& e) {
    constexpr int kRows = 5, kColumns = 81;
    const double* p = w.p;
    const std::int32_t* n = w.n;
    // The residual d - n[a] xa - n[v] xv steps by -(i n[a] + j n[v]) over the
    // window: its distance from the multiples of m = |n[u]| ranks the
    // candidates, and the solved xu, less p[u], steps by -(i n[a] + j n[v]) / n[u].
    const std::int64_t m = std::abs(std::int64_t(n[w.u]));
    const double xa0 = -2 + w.ra, xv0 = -40 + w.rv;
    const double r0 = (w.d - n[w.a] * xa0) - n[w.v] * xv0;
    const double F = offset_in(r0, m);
    const double reach0 = r0 / n[w.u] - p[w.u];
    const double stepA = double(n[w.a]) / n[w.u], stepV = double(n[w.v]) / n[w.u];
    const double invL = 1 / w.L;
    // With n[v] = 0 the candidates of a row score alike, bit for bit, and
    // only the row's first can take the point.
    const int columns = n[w.v] == 0 ? 1 : kColumns;
    constexpr double kLimit = 8000 + kReachBand;

    // Per row, the columns within reach: those near the reach limit are
    // scored whatever their rank; those surely within it form one run of
    // the row and compete by rank.
    Ranked sure[kRows * kColumns], near[kRows * kColumns];
    int sureCount = 0, nearCount = 0;
    double least = INFINITY;
    const std::int64_t stepI = residue(n[w.a], m), stepJ = residue(n[w.v], m);
    const int sigma = unit_step(n[w.v], m);
    const SortedColumns* sorted = nullptr;
    std::int64_t rowResidue = 0;
    for (int i = 0; i < kRows; ++i, rowResidue = step_residue(rowResidue, stepI, m)) {
        const double base = reach0 - stepA * i;
        // The columns whose reach can lie within the limit, one wider each side.
        int j0 = 0, j1 = columns - 1;
        if (stepV != 0) {
            const double lo = (base - kLimit) / stepV, hi = (base + kLimit) / stepV;
            const double first = floor_of(lo < hi ? lo : hi) - 1, last = -floor_of(-(lo < hi ? hi : lo)) + 1;
            if (!(first <= double(j1) && last >= 0)) continue;
            if (first > 0) j0 = int(first);
            if (last < double(j1)) j1 = int(last);
        }
        // 0 beyond reach, 1 near the limit, 2 surely within it.
        const auto kind = [&](int j) {
            const double reach = std::fabs(base - stepV * j);
            if (!(reach <= kLimit)) return 0;
            return reach > 8000 - kReachBand ? 1 : 2;
        };
        while (j0 <= j1 && kind(j0) != 2) {
            if (kind(j0) == 1) near[nearCount++] = Ranked{i * kColumns + j0, 0};
            ++j0;
        }
        while (j1 >= j0 && kind(j1) != 2) {
            if (kind(j1) == 1) near[nearCount++] = Ranked{i * kColumns + j1, 0};
            --j1;
        }
        if (j0 > j1) continue;
        const auto rank = [&](int j, std::int64_t r) {
            const double v = lattice_distance(F, r, m) * invL;
            sure[sureCount++] = Ranked{i * kColumns + j, v};
            if (v < least) least = v;
        };
        const std::int64_t first = residue(rowResidue + stepJ * j0, m);
        const int K = j1 - j0 + 1;
        if (sigma != 0 && K > 1 && K <= m) {
            int at[4];
            for (int q = line_minima(F, first, sigma, m, K, at) - 1; q >= 0; --q)
                rank(j0 + at[q], line_residue(first, sigma, at[q], m));
        } else if (K >= kSortedFrom && stepJ != 0) {
            if (!sorted) sorted = &sorted_columns(stepJ, m, columns);
            sorted->nearest_classes(F, rowResidue, j0, j1, rank);
        } else {
            std::int64_t r = first;
            for (int j = j0; j <= j1; ++j, r = step_residue(r, stepJ, m)) rank(j, r);
        }
    }
    int kept = in_window_order(sure, sureCount, least);
    for (int q = 0; q < nearCount; ++q) sure[kept++] = near[q];
    if (nearCount > 0) std::sort(sure, sure + kept, [](const Ranked& x, const Ranked& y) { return x.k < y.k; });
    // The scan's own formula, in window order. Its residuals are compared
    // before they are divided by L: the quotient rounds the same way for
    // every candidate, so only residuals within a relative 1e-14 of the
    // least can give the least score, and only theirs are divided.
    struct Scored {
        double xa, xu, xv, residual;
    };
    Scored scored[kRows * kColumns];
    int valid = 0;
    double leastResidual = INFINITY;
    for (int q = 0; q < kept; ++q) {
        const double xa = (sure[q].k / kColumns - 2) + w.ra, xv = (sure[q].k % kColumns - 40) + w.rv;
        const double xu = js_round(divided(((w.d - n[w.a] * xa) - n[w.v] * xv), n[w.u]));
        if (!(std::fabs(xu - p[w.u]) <= 8000)) continue;
        const double residual = std::fabs(((w.d - n[w.a] * xa) - n[w.u] * xu) - n[w.v] * xv);
        scored[valid++] = Scored{xa, xu, xv, residual};
        if (residual < leastResidual) leastResidual = residual;
    }
    for (int q = 0; q < valid; ++q) {
        const Scored& c = scored[q];
        if (!(c.residual <= leastResidual * (1 + 1e-14))) continue;
        const double e2 = c.residual / w.L;
        if (e2 < e) {
            e = e2;
            out[w.a] = js_to_int32(c.xa);
            out[w.u] = js_to_int32(c.xu);
            out[w.v] = js_to_int32(c.xv);
        }
    }
}

}  // namespace rivlox::lattice
