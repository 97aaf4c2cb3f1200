// The lattice point of a plane as the exact surfaces store it: the nearest
// search, then the wider search's two passes; a level plane's own short form.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "classic/exact_element.hpp"
#include "classic/lattice_pass_cover.hpp"
#include "classic/lattice_projection_optimum.hpp"
#include "classic/lattice_ranking.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

using namespace lattice;

namespace {

// A level normal (0, N, 0) with |N| > 1 has its zero x component made 1 (the
// height stays the major axis); true for those.
bool made_level(std::int32_t n[3]) {
    if (n[0] != 0 || n[2] != 0 || !(n[1] > 1 || n[1] < -1)) return false;
    n[0] = 1;
    return true;
}

// A level plane, normal (0, N, 0) with |N| > 1 (the height stays the major
// axis), whose zero x component the caller has made 1: both scans then
// reduce to one line of candidates. In the nearest search the z candidates
// solve the same height bit for bit (their term is a signed zero times the
// zero z component, or NaN for all of them) and lose on the index penalty,
// so only the middle column can take the point; in the wider search, x
// solved, the z candidates score alike and only the first of each row can.
// What remains are the scans' own formulas, in the scans' order, on 13 and
// 5 candidates.
//
// Along the nearest search's line the solved height times N steps by -1, so
// its distance from the multiples of m = |N| falls towards the one place
// where it meets one and rises beyond it (m >= 13: the line is shorter than
// the period), and the index penalty's steps (1e-6) stay below the score's
// step 1/L: inside the ranked bounds only the line's ends and the two
// candidates about that place can score least, and only theirs are scored.
//
// A level plane through a point at height zero, as every level road's
// contact is, with |N| beyond the wider search's reach of 8001, is decided
// before any scoring. Along the nearest search's line the height solved at
// candidate i is -(i + rb - p[0]) / N, under one half, so it rounds to zero
// and the candidate scores |i + rb - p[0]| / L plus the penalty: the middle
// one lies within one half of p[0], no other is nearer, and the penalty puts
// it first. In the wider search d is p[0] itself: its middle row solves
// x = d, which rounds to the same rb and scores the same e (not less), and
// its other rows solve x some multiple of N away from p[0], out of reach. So
// the point is the nearest search's middle candidate, (rb, 0, rc).
bool level_plane_at_zero(const double p[3], const std::int32_t n[3], std::int32_t out[3]) {
    constexpr std::int32_t kBeyondReach = 8002;
    const bool steep = (n[1] >= kBeyondReach && n[1] <= kFastNormal) || (n[1] <= -kBeyondReach && n[1] >= -kFastNormal);
    if (!(p[1] == 0) || !steep || !(std::fabs(p[0]) <= kFastCoordinate) || !(std::fabs(p[2]) <= kFastCoordinate))
        return false;
    out[0] = js_round_to_int32(p[0]);
    out[1] = 0;
    out[2] = js_round_to_int32(p[2]);
    return true;
}

void level_plane_point(const double p[3], const std::int32_t n[3], std::int32_t out[3]) {
    if (level_plane_at_zero(p, n, out)) return;
    constexpr int kLine = 13;
    const double L = norm_of(n);
    const double d = ((double(n[1]) * p[1]) + (double(n[0]) * p[0])) + (double(n[2]) * p[2]);
    // The nearest search: x stepped, the height solved.
    const double rb = js_round(p[0]), rc = js_round(p[2]), xc = 0 + rc;
    const auto height = [&](double xb) { return p[1] - ((xb - p[0]) * n[0] + (xc - p[2]) * n[2]) / n[1]; };
    int at[4], count = kLine;
    const std::int64_t m = std::abs(std::int64_t(n[1]));
    const bool ranked = m >= kLine && fast_inputs(p, n, 1);
    if (ranked) {
        // The line's first candidate, the two about the place where the
        // height meets the lattice (when it lies on the line) and the last,
        // in line order.
        const double meet = offset_in(height(-6 + rb) * double(n[1]), m);
        count = 0;
        at[count++] = 0;
        if (meet < double(kLine)) {
            const int below = int(meet);
            if (below > 0 && below < kLine - 1) at[count++] = below;
            if (below + 1 < kLine - 1) at[count++] = below + 1;
        }
        at[count++] = kLine - 1;
    }
    out[0] = out[1] = out[2] = 0;
    double best = INFINITY;
    for (int q = 0; q < count; ++q) {
        const int i = (ranked ? at[q] : q) - 6;
        const double xb = i + rb;
        const double t = height(xb);
        const double rt = js_round(t);
        const double score = (std::fabs(t - rt) * abs_of(n[1])) / L + double(std::abs(i)) * 1e-6;
        if (score < best) {
            best = score;
            out[1] = js_to_int32(rt);
            out[0] = js_to_int32(xb);
            out[2] = js_to_int32(xc);
        }
    }
    double e = std::fabs(d - ((double(out[1]) * n[1] + double(n[0]) * out[0]) + double(out[2]) * n[2])) / L;
    // The wider search: the height stepped, x solved from the plane. A
    // solved x more than 8000.5 from p (rounding moves it by at most one
    // half) is out of reach before it is rounded.
    const double ra = js_round(p[1]), xv = -40 + rc;
    for (int i = -2; i <= 2; ++i) {
        const double xa = i + ra;
        const double solved = ((d - n[1] * xa) - n[2] * xv) / n[0];
        if (std::fabs(solved - p[0]) > 8001) continue;
        const double xu = js_round(solved);
        if (!(std::fabs(xu - p[0]) <= 8000)) continue;
        const double e2 = std::fabs(((d - n[1] * xa) - n[0] * xu) - n[2] * xv) / L;
        if (e2 < e) {
            e = e2;
            out[1] = js_to_int32(xa);
            out[0] = js_to_int32(xu);
            out[2] = js_to_int32(xv);
        }
    }
}

}  // namespace

bool lattice_plane_normal(std::int32_t n[3], int& major, int& smaller, int& larger) {
    // Every plane of a flat road: one line of candidates, its x made 1.
    if (made_level(n)) {
        major = 1, smaller = 0, larger = 2;
        return true;
    }
    int b, c;
    plane_axes(n, major, b, c);
    smaller = abs_of(n[b]) <= abs_of(n[c]) ? b : c;
    larger = smaller == b ? c : b;
    // A zero smaller minor component becomes 1, in the caller's normal too.
    if (n[smaller] == 0) n[smaller] = 1;
    return false;
}

void project_to_lattice_plane(const double p[3], std::int32_t n[3], std::int32_t out[3]) {
    // The level roads' planes, most of all, without the general normal's axes.
    if (made_level(n)) {
        level_plane_point(p, n, out);
        return;
    }
    int a, s, t;
    lattice_plane_normal(n, a, s, t);
    const double L = norm_of(n);
    const double d = ((double(n[1]) * p[1]) + (double(n[0]) * p[0])) + (double(n[2]) * p[2]);
    // Both searches round the same coordinates and test the same bounds on
    // the same (made) normal; only the major axis may differ: the nearest
    // search takes its own from the made normal, whose raised component
    // can tie a major component of 1.
    const double rounded[3] = {js_round(p[0]), js_round(p[1]), js_round(p[2])};
    const bool bounded = bounded_inputs(p, n);
    NearestInputs nearest;
    if (abs_of(n[a]) > 1) {
        // A zero minor component raised to 1 stays below a major component
        // above 1, which keeps its place among equal ones: the same axes.
        nearest.a = a, nearest.b = a == 0 ? 1 : 0, nearest.c = a == 2 ? 1 : 2;
    } else {
        plane_axes(n, nearest.a, nearest.b, nearest.c);
    }
    nearest.L = L;
    nearest.rb = rounded[nearest.b], nearest.rc = rounded[nearest.c];
    nearest.fast = bounded && n[nearest.a] != 0;
    const bool fast = bounded && n[a] != 0;
    const PlaneOptimum optimum(d, L);
    const auto score = [&](const std::int32_t x[3]) {
        return std::fabs(d - ((double(x[1]) * n[1] + double(n[0]) * x[0]) + double(x[2]) * n[2])) / L;
    };
    const int passes[2][2] = {{s, t}, {t, s}};
    const auto pass = [&](int k) {
        const int u = passes[k][0], v = passes[k][1];
        return WiderPass{p, n, a, u, v, d, L, rounded[a], rounded[v]};
    };
    double e;
    int next = 0;
    bool firstExact = false;  // the first pass ran, its residuals exact
    if (fast && nearest.fast && n[s] != 0) {
        // The first pass, run from no point at all, ends on the first of its
        // least scores e1; from the nearest search's point it ends on the
        // same where e1 is less than the search's score, and on the search's
        // point else. Where the search's window holds no candidate with n.x =
        // js_round(d) (n.x of a candidate is its minor part modulo |n[a]|),
        // its point lies at least one half from d and scores at least 0.5 / L
        // (rounded alike): there e1 < 0.5 / L, as where the pass reaches d's
        // nearest integer, leaves the search nothing to decide.
        out[0] = out[1] = out[2] = 0;
        const WiderPass w = pass(0);
        firstExact = optimum.pass_exact(w);
        double e1 = INFINITY;
        wider_ranked(w, out, e1, firstExact ? optimum.least() : -INFINITY);
        e = e1;
        if (!(e1 < 0.5 / L) || nearest_window_meets(n, nearest, optimum.nearest_integer())) {
            const std::int32_t first[3] = {out[0], out[1], out[2]};
            e = nearest_search_within(p, n, nearest, e1, out) ? score(out) : INFINITY;
            if (e1 < e) {
                for (int k = 0; k < 3; ++k) out[k] = first[k];
                e = e1;
            }
        }
        next = 1;
    } else {
        nearest_search(p, n, nearest, out);
        e = score(out);
    }
    // Most often the first pass reaches a point as near the plane as any,
    // and the second, whose residuals are exact, has nothing to improve;
    // else, on a normal whose larger minor component is not far below the
    // major one, the first pass has scored every point the second could
    // take already. A ranked pass with exact residuals is told the least
    // score any of its candidates can have.
    for (int k = next; k < 2; ++k) {
        const WiderPass w = pass(k);
        if (n[w.u] == 0) continue;
        if (!fast) {
            wider_scan(w, out, e);
            continue;
        }
        const bool exact = optimum.pass_exact(w);
        if (exact && (e <= optimum.least() || (firstExact && first_pass_covers(pass(0), e)))) continue;
        wider_ranked(w, out, e, exact ? optimum.least() : -INFINITY);
    }
}

}  // namespace rivlox
