#pragma once
// The ranked lattice searches: what the nearest and the wider search share.
//
// Both searches score every candidate of a fixed window and keep the first
// of the smallest scores. A candidate's score is, up to rounding, the
// distance of a linear form of the candidate's indices from a multiple of an
// integer m: with F the offset of the window's first candidate from that
// lattice (a real in [0, m)) and k the form's integer value, the score is
// dist(F - k, mZ) / L. Any residue class of the window lies a whole step
// (1/L) farther from F than one of the two classes next to F, below and
// above it, so only the members of those two can rank within kRankMargin of
// the best. The nearest search finds the two classes as the least and
// greatest of an integer key over its window (in integer lanes); the wider
// search looks for them outward from F and ranks its window in lanes only
// where that does not settle them. Only their members are scored by the
// exact formula, in window order, which keeps the result and the order among
// equal scores bit for bit. Inside the bounds below, rounding moves a score
// by less than 2e-10 from its ranked value, some fifty times less than the
// margin; inputs outside them (huge or non-finite coordinates, huge normals,
// a zero major component) take the full scan.

#include <cmath>
#include <cstdint>

#include "rivlox/det_math.hpp"

namespace rivlox::lattice {

inline double abs_of(std::int32_t v) { return std::fabs(double(v)); }

// The major axis of a normal (largest component), and its two minor axes.
inline void plane_axes(const std::int32_t n[3], int& a, int& b, int& c) {
    if (abs_of(n[0]) >= abs_of(n[1]) && abs_of(n[0]) >= abs_of(n[2])) {
        a = 0;
    } else {
        a = abs_of(n[1]) < abs_of(n[2]) ? 2 : 1;
    }
    b = a == 0 ? 1 : 0;
    c = a == 2 ? 1 : 2;
}

inline double norm_of(const std::int32_t n[3]) {
    return std::sqrt(((double(n[0]) * n[0] + 0) + double(n[1]) * n[1]) + double(n[2]) * n[2]);
}

constexpr double kFastCoordinate = 65536;      // |p| bound of the ranked search
constexpr std::int32_t kFastNormal = 1 << 15;  // |n| bound of the ranked search
constexpr double kRankMargin = 1e-8;
// The nearest search ranks only the residue classes next to F where its
// index penalty (at most 12e-6 over its window) stays below the ranked step
// 1/L, that is where 1/L exceeds this bound.
constexpr double kClassPenaltyBound = 2e-5;
// Along the wider search's solved axis a candidate farther than 8000 from p
// does not count; ranked values within this band of the limit are decided by
// the exact formula.
constexpr double kReachBand = 2;

// The point and the normal inside the ranked bounds, the major component's
// own test aside: the projection asks it once for both of its searches,
// whose major axes may differ.
inline bool bounded_inputs(const double p[3], const std::int32_t n[3]) {
    for (int k = 0; k < 3; ++k) {
        if (!(std::fabs(p[k]) <= kFastCoordinate)) return false;
        if (n[k] > kFastNormal || n[k] < -kFastNormal) return false;
    }
    return true;
}

inline bool fast_inputs(const double p[3], const std::int32_t n[3], int a) { return bounded_inputs(p, n) && n[a] != 0; }

// std::floor, bit for bit, through the truncating conversion below 2^52:
// SSE2 has no rounding instruction, and the library call costs more than
// the arithmetic around it. Zeros keep their sign; NaN, the infinities and
// the integral magnitudes beyond 2^52 go to the library.
inline double floor_of(double x) {
    if (x == 0 || !(std::fabs(x) < 4503599627370496.0)) return std::floor(x);
    const double toward_zero = double(std::int64_t(x));
    return toward_zero > x ? toward_zero - 1 : toward_zero;
}

// x mod m in [0, m) for an integer x and m > 0.
inline std::int64_t residue(std::int64_t x, std::int64_t m) {
    const std::int64_t r = x % m;
    return r < 0 ? r + m : r;
}

// r + step modulo m, both in [0, m).
inline std::int64_t step_residue(std::int64_t r, std::int64_t step, std::int64_t m) {
    r += step;
    return r >= m ? r - m : r;
}

// F taken into [0, m). Within one period of it the floor is 0 or -1 and
// the general form comes to x itself or x + m (its own rounding checks
// included), without a division.
inline double offset_in(double x, std::int64_t m) {
    const double md = double(m);
    if (x >= 0 && x < md) return x;
    if (x < 0 && x > -md) {
        const double f = x + md;
        return f >= md ? f - md : f;
    }
    double f = x - md * floor_of(x / md);
    if (f < 0) f += md;
    if (f >= md) f -= md;
    return f;
}

// Distance of F - r from the multiples of m, for F in [0, m) and r in [0, m).
inline double lattice_distance(double F, std::int64_t r, std::int64_t m) {
    const double d = std::fabs(F - double(r));
    const double e = double(m) - d;
    return d < e ? d : e;
}

// x / n for an integer n: a division by 1 or -1 is exact, so it is the
// same number as x itself or its negation.
inline double divided(double x, std::int32_t n) {
    if (n == 1) return x;
    if (n == -1) return -x;
    return x / n;
}

// A candidate of a ranked window: its place in window order and its ranked value.
struct Ranked {
    int k;
    double rank;
};

// What the nearest search derives from its plane before it searches: the
// axes, the normal's length, the minor coordinates rounded and whether the
// ranked search may run. The projection has all of them at hand already.
struct NearestInputs {
    int a, b, c;
    double L, rb, rc;
    bool fast;
};

// nearest_lattice_point_on_plane for inputs that match their plane.
void nearest_search(const double p[3], const std::int32_t n[3], const NearestInputs& in, std::int32_t out[3]);

// nearest_search for inputs inside the ranked bounds; or false (out as it
// was) where it finds that no candidate's point x can score |d - n.x| / L
// at or below `bound`, d the plane's n.p as the projection takes it. That
// score lies within 1e-10 of |n.p - n.x| / L taken exactly (d's products
// and sums err by at most 2^-51 of the sum of |n[k] p[k]|, below 3 2^-35 L),
// and the ranked value within 2e-10 of the exact distance, so no point
// scores less than the ranked value of the class nearest F less the rank
// margin: where that exceeds the bound, no candidate is scored.
bool nearest_search_within(const double p[3], const std::int32_t n[3], const NearestInputs& in, double bound,
                           std::int32_t out[3]);

// Whether the point of nearest_search (inputs inside the ranked bounds) can
// have n.x = K for the integer K: whether some candidate of its window has
// K modulo |n[a]| as its minor part n[b] xb + n[c] xc.
bool nearest_window_meets(const std::int32_t n[3], const NearestInputs& in, double K);

// One pass of the wider search: the axis u solved from the plane, v and the
// major axis a stepped; (out, e) as the scan of the pass leaves them.
struct WiderPass {
    const double* p;
    const std::int32_t* n;
    int a, u, v;
    double d, L, ra, rv;
};

// The wider search's pass over its whole window, and the same ranked first
// (for inputs inside the ranked bounds only). `settled` is a score no
// candidate of the pass scores below (the plane's least, where the pass's
// residuals are exact); the ranked pass may stop scoring once e reaches it.
void wider_scan(const WiderPass& w, std::int32_t out[3], double& e);
void wider_ranked(const WiderPass& w, std::int32_t out[3], double& e, double settled = -INFINITY);

}  // namespace rivlox::lattice
