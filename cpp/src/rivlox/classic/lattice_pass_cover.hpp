#pragma once
// When the projection's second wider pass provably leaves its point as it
// is because the first pass has scored every point it could improve with.
//
// Let the first pass solve s and step t (columns xt = rt + j, |j| <= 40) and
// the second solve t and step s (columns xs = rs + j), both over the rows
// xa = ra + i, |i| <= 2, of the same (made) normal, and let e be the score
// the second is handed: no more than e1, the first pass's, whose scan leaves
// e1 at most the score of every candidate that counts.
//
// Take a candidate (xa, xs) of the second pass, xt its solved component and
// K = n.x. Its solved xt lies within (2.5 |n[a]| + 40.5 |n[s]|) / |n[t]| + 1
// of rt (xa within 2.5 and xs within 40.5 of p, the roundings of the
// quotient and of rt within one half each, those of d and the quotient far
// below 2^-17): where 5 |n[a]| + 81 |n[s]| <= 79 |n[t]| that is below 41,
// so xt is one of the first pass's columns, in the row of xa.
//
// Where both passes' residuals are exact (PlaneOptimum::pass_exact of each)
// the candidate scores E = fl(|d - K| / L) in either pass. For it to take the
// point, E < e, so |d - K| < e L (1 + 2^-52) <= 0.49991 |n[s]| where e L <=
// 0.4999 |n[s]|. The first pass then solves, at (xa, xt), the quotient of the
// exact numerator n[s] xs + (d - K) (within the second pass's bound |n[t]| +
// |n[s]| (|rs| + 40)) by n[s]: within 0.49991 of xs and below 2^17, so its
// rounding (2^-36 at most) keeps it strictly within one half and xs is its
// nearest integer. That candidate counts (xs lies within 40.5 of p[s]) and
// is the same point, scoring the same E: so e <= e1 <= E, and no candidate
// of the second pass scores below e.

#include <cmath>
#include <cstdint>

#include "classic/lattice_ranking.hpp"

namespace rivlox::lattice {

// Whether the second pass (inputs inside the ranked bounds), handed a score
// e no more than the score the first pass `first` left, keeps its point,
// where both passes' residuals are exact.
inline bool first_pass_covers(const WiderPass& first, double e) {
    const std::int32_t* n = first.n;
    const std::int64_t na = std::abs(std::int64_t(n[first.a])), ns = std::abs(std::int64_t(n[first.u])),
                       nt = std::abs(std::int64_t(n[first.v]));
    if (!(5 * na + 81 * ns <= 79 * nt)) return false;
    return e * first.L <= 0.4999 * double(ns);
}

}  // namespace rivlox::lattice
