#pragma once
// The wider search's rows where the scan's residuals are alike bit for bit
// along a row: every column's when the solved component is 1 or -1, those
// of one residue class when it is larger.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "classic/lattice_ranking.hpp"

namespace rivlox::lattice {

// With n[u] = +-1 every candidate is of one residue class and its residual
// is, in exact arithmetic, the distance of d from the integers. The scan
// computes it as |((A - n[u] xu) - Q)| with A = d - n[a] xa (one double per
// row), Q = n[v] xv and xu = round(+-(A - Q)), Q and xu integers. Let g be
// the greatest power of two, at most 1, that divides A, and D = 2^53 g:
// every multiple of g below D in magnitude is a double. The exact values of
// A - Q, of A - n[u] xu = Q + (A - Q - n[u] xu) (at most |Q| + 1/2, the
// rounding leaving at most one half) and of their difference (at most 1/2)
// are multiples of g; while each lies below D, no step rounds, and the
// residual is |A - round(A)| (or |-A - round(-A)|) exactly: rounding half
// up commutes with adding an integer. So along a row whose |A - Q| and
// |Q| + 1/2 stay below D at both ends of its columns (both are linear in
// the column) every candidate leaves the same residual, and only the first
// that counts can take the point. The tests below are exact: D is a double,
// and a difference at or above it rounds to D or more.
//
// The same bounds, with |Q| + m/2 for |Q| + 1/2 (`half` = m/2: the
// residual is at most m/2), serve a larger |n[u]| = m, where the caller
// shows that xu is the nearest integer to the exact quotient.
inline bool row_residuals_exact(double A, double q0, double q1, double half) {
    double D = 9007199254740992.0;  // A integral (or zero): g = 1
    if (A != floor_of(A)) {
        std::uint64_t bits;
        std::memcpy(&bits, &A, sizeof bits);
        const int exponent = int(bits >> 52 & 0x7FF);
        if (exponent == 0) return false;  // subnormal: far too fine
        const std::uint64_t mantissa = (bits & 0xFFFFFFFFFFFFFull) | 1ull << 52;
        // A = mantissa 2^(exponent - 1075), so D = 2^(exponent - 1022 + the
        // mantissa's trailing zeros); g < 1 keeps that below 2^53.
        const int k = exponent - 1022 + std::countr_zero(mantissa);
        if (k < 1) return false;
        bits = std::uint64_t(k + 1023) << 52;
        std::memcpy(&D, &bits, sizeof D);
    }
    const auto below = [D](double x) { return std::fabs(x) < D; };
    return below(A - q0) && below(A - q1) && below(std::fabs(q0) + half) && below(std::fabs(q1) + half);
}

inline bool unit_row_alike(double A, double q0, double q1) { return row_residuals_exact(A, q0, q1, 0.5); }

// The residual every column of an alike row leaves: |A - round(A)| (or
// |-A - round(-A)|, the same distance of A from the integers). The
// difference is exact: within one half of A, round(A) is 0 (A itself) or
// lies within a factor of two of A.
inline double unit_row_residual(double A) { return std::fabs(A - js_round(A)); }

}  // namespace rivlox::lattice
