#pragma once
// When a wider pass of the projection provably leaves its point as it is:
// the point already lies as near the plane as any lattice point can, and
// the pass's residuals are exact, so none of them scores less.
//
// A candidate x of a pass scores e2 = |((d - A) - B) - C| / L, with A, B and
// C the products n[a] xa, n[u] xu and n[v] xv, each an exact integer inside
// the ranked bounds (below 2^33). d is a multiple of its granularity g, the
// least power of two in its binary digits (taken as 1 where that exceeds
// 1), so every intermediate is a multiple of g too, and one of magnitude at
// most 2^53 g is a double: the subtractions are then exact, and the
// residual is d - K for the integer K = A + B + C. Bounds of the three
// intermediates over the pass's window (xa within 2 of ra, xv within 40 of
// rv):
//   |d - A|         <= |d - n[a] ra| + 2 |n[a]|;
//   |d - A - B - C| <= |n[u]|: xu is js_round of ((d - A) - C) / n[u], the
//                      quotient's and the difference's roundings add less
//                      than 2^-15 times |n[u]| to the half step;
//   |d - A - B|     <= |n[u]| + |n[v]| (|rv| + 40), the residual's bound
//                      plus that of |C|.
// Their greatest, raised by far more than the rounding of the bound itself,
// within 2^53 g: every e2 is the correctly rounded |d - K| / L. No integer
// lies nearer d than js_round(d), and d - js_round(d) is exact (Sterbenz), so
// where the pass starts from e <= |d - js_round(d)| / L (rounded alike, a
// monotone rounding) no e2 is less than e and the pass changes nothing.

#include <bit>
#include <cmath>
#include <cstdint>

#include "classic/lattice_ranking.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox::lattice {

// The least score a lattice point of the plane d = n.x can have, and the
// magnitude up to which the multiples of d's granularity are doubles.
class PlaneOptimum {
public:
    PlaneOptimum(double d, double L)
        : nearest_(js_round(d)), least_(std::fabs(d - nearest_) / L), span_(exact_span(d)) {}

    // The integer nearest d.
    double nearest_integer() const { return nearest_; }
    // |d - js_round(d)| / L: no candidate of a pass whose residuals are
    // exact scores less.
    double least() const { return least_; }

    // Whether pass `w` (inputs inside the ranked bounds) keeps a point of score e.
    bool pass_keeps(const WiderPass& w, double e) const { return e <= least_ && pass_exact(w); }

    // Whether the three intermediates of every residual of pass `w` (inputs
    // inside the ranked bounds) are doubles: every e2 of the pass is then
    // the correctly rounded |d - K| / L.
    bool pass_exact(const WiderPass& w) const {
        const std::int32_t* n = w.n;
        const double major = std::fabs(w.d - n[w.a] * w.ra) + 2 * abs_of(n[w.a]);
        const double rest = abs_of(n[w.u]) + abs_of(n[w.v]) * (std::fabs(w.rv) + 40);
        return (major > rest ? major : rest) * (1 + 1e-9) <= span_;
    }

    // 2^53 times the granularity of d, capped at 2^53 (0 for a zero or subnormal d).
    static double exact_span(double d) {
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
        const int exponent = int((bits >> 52) & 0x7ff);
        if (exponent == 0) return 0;
        const std::uint64_t significand = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
        // d = significand 2^(exponent - 1075); its granularity's power below.
        int power = exponent - 1075 + std::countr_zero(significand);
        if (power > 0) power = 0;
        // 2^(53 + power), a normal double for every power from -1074 on.
        return std::bit_cast<double>(std::uint64_t(1023 + 53 + power) << 52);
    }

private:
    double nearest_, least_, span_;
};

}  // namespace rivlox::lattice
