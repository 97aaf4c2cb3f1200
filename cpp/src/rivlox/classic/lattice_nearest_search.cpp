// The nearest lattice point on a plane: the 13 x 13 window about the point,
// the major coordinate solved from the plane.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "classic/exact_element.hpp"
#include "classic/lattice_nearest_classes.hpp"
#include "classic/lattice_ranking.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

using namespace lattice;

namespace {

// The full scan of nearest_lattice_point_on_plane.
void nearest_scan(const double p[3], const std::int32_t n[3], const NearestInputs& in, std::int32_t out[3]) {
    const int a = in.a, b = in.b, c = in.c;
    const double L = in.L, rb = in.rb, rc = in.rc;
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
    NearestInputs in;
    plane_axes(n, in.a, in.b, in.c);
    in.L = norm_of(n);
    in.rb = js_round(p[in.b]), in.rc = js_round(p[in.c]);
    in.fast = fast_inputs(p, n, in.a);
    nearest_search(p, n, in, out);
}

bool lattice::nearest_window_meets(const std::int32_t n[3], const NearestInputs& in, double K) {
    // Candidate (i, j), both 0..12, has the minor part (rb - 6 + i) n[b] +
    // (rc - 6 + j) n[c]; every term is an integer below 2^34.
    const std::int64_t m = std::abs(std::int64_t(n[in.a])), nb = n[in.b], nc = n[in.c];
    const std::int64_t x = std::int64_t(K) - (std::int64_t(in.rb) - 6) * nb - (std::int64_t(in.rc) - 6) * nc;
    return NearestWindowClasses::window_holds(residue(x, m), residue(nb, m), residue(nc, m), m);
}

void lattice::nearest_search(const double p[3], const std::int32_t n[3], const NearestInputs& in, std::int32_t out[3]) {
    if (!in.fast) {
        nearest_scan(p, n, in, out);
        return;
    }
    nearest_search_within(p, n, in, INFINITY, out);
}

bool lattice::nearest_search_within(const double p[3], const std::int32_t n[3], const NearestInputs& in, double bound,
                                    std::int32_t out[3]) {
    constexpr int kSide = 13;
    const int a = in.a, b = in.b, c = in.c;
    const double L = in.L, rb = in.rb, rc = in.rc;
    const double na = n[a], nb = n[b], nc = n[c], absNa = abs_of(n[a]);
    // The major coordinate solved at candidate (i, j) of the window (0..12).
    const auto solve = [&](int i, int j, double& xb, double& xc) {
        xb = (i - 6) + rb, xc = (j - 6) + rc;
        return p[a] - ((xb - p[b]) * nb + (xc - p[c]) * nc) / na;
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
    const int rows = iHi - iLo + 1, columns = jHi - jLo + 1;
    const std::int64_t stepI = residue(n[b], m), stepJ = residue(n[c], m);
    const std::int64_t corner = residue(std::int64_t(n[b]) * iLo + std::int64_t(n[c]) * jLo, m);
    // The ranked candidates, in window order.
    Ranked list[kSide * kSide];
    int count = 0;
    double least = INFINITY;
    const auto rank = [&](int i, int j, std::int64_t r) {
        const double v = lattice_distance(F, r, m) * invL + double(std::abs(i - 6) + std::abs(j - 6)) * 1e-6;
        list[count++] = Ranked{i * kSide + j, v};
        if (v < least) least = v;
    };
    if (invL > kClassPenaltyBound && m <= NearestWindowClasses::kMaxModulus) {
        // Only the classes nearest F below and above hold candidates within
        // the rank margin of the least: the penalty stays below the step 1/L.
        // Where one class lies farther from F on its side than the other on
        // its own by more than the penalty's span over the window (and the
        // margin), every member of it ranks above the least: it is left out.
        // (Were it nearer the other way round the circle, the other class
        // would lie between, at least a whole step nearer.)
        const std::int64_t f = std::int64_t(F);
        const NearestWindowClasses classes(f, corner, stepI, stepJ, m, rows, columns);
        const double frac = F - double(f);
        const double below = double(classes.least) + frac, above = double(m - 1 - classes.greatest) + (1 - frac);
        constexpr double kPenaltySpan = 12e-6 + 2 * kRankMargin;
        // No candidate's point scores less than the nearer class's ranked
        // value less the margin (see nearest_search_within).
        if ((below < above ? below : above) * invL - kRankMargin > bound) return false;
        const double farther = (below - above) * invL;
        classes.for_each_member(f, !(farther > kPenaltySpan), !(-farther > kPenaltySpan),
                                [&](int i, int j, std::int64_t r) { rank(iLo + i, jLo + j, r); });
    } else {
        std::int64_t rowStart = corner;
        for (int i = iLo; i <= iHi; ++i, rowStart = step_residue(rowStart, stepI, m)) {
            std::int64_t r = rowStart;
            for (int j = jLo; j <= jHi; ++j, r = step_residue(r, stepJ, m)) rank(i, j, r);
        }
    }
    int kept = 0;
    for (int q = 0; q < count; ++q)
        if (list[q].rank <= least + kRankMargin) list[kept++] = list[q];
    // The scan's own formula on the kept candidates, in window order; the
    // first of the least scores takes the point. A single one takes it
    // whatever its (finite) score.
    double xb, xc;
    if (kept == 1) {
        const double t = solve(list[0].k / kSide, list[0].k % kSide, xb, xc);
        out[a] = js_round_to_int32(t);
        out[b] = js_to_int32(xb);
        out[c] = js_to_int32(xc);
        return true;
    }
    out[0] = out[1] = out[2] = 0;
    double best = INFINITY;
    for (int q = 0; q < kept; ++q) {
        const int i = list[q].k / kSide, j = list[q].k % kSide;
        const double t = solve(i, j, xb, xc);
        const double rt = js_round(t);
        const double score = (std::fabs(t - rt) * absNa) / L + double(std::abs(i - 6) + std::abs(j - 6)) * 1e-6;
        if (score < best) {
            best = score;
            out[a] = js_to_int32(rt);
            out[b] = js_to_int32(xb);
            out[c] = js_to_int32(xc);
        }
    }
    return true;
}

}  // namespace rivlox
