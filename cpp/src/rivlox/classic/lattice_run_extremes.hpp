#pragma once
// The least and the greatest offset of a run of the wider search's columns
// without stepping through it, where the run wraps around m at most once or
// covers a whole period of its offsets.
#include <cstdint>

namespace rivlox::lattice {

// The least and the greatest (c + j s) mod m over the columns j0..j1 of a
// row (j0 <= j1), for c and s in [0, m), g = gcd(s, m) and P = m / g; false
// where neither closed form holds (the caller steps the run then).
//
// The offsets of P consecutive columns are every residue that is c modulo g,
// once each: a run of P or more columns has them all. Otherwise, from the
// run's first offset x0 the offsets rise by s (or fall by m - s) to the
// run's end; when that span lies below m they pass m (or 0) once at most,
// and the offsets after the wrap all lie below x0 (above it): the extremes
// are the run's ends and the two offsets about the wrap.
inline bool run_extremes(std::int64_t c, int j0, int j1, std::int64_t s, std::int64_t m, std::int64_t g, std::int64_t P,
                         std::int64_t& lo, std::int64_t& hi) {
    const std::int64_t span = j1 - j0;
    const std::int64_t x0 = (c + j0 * s) % m;
    if (span + 1 >= P) {
        lo = x0 % g;
        hi = lo + (m - g);
        return true;
    }
    if (span * s < m) {
        // Rising by s > 0 (s = 0 has P = 1); jw is the first column past m.
        const std::int64_t end = x0 + span * s;
        if (end < m) {
            lo = x0, hi = end;
        } else {
            const std::int64_t jw = (m - x0 + s - 1) / s;
            lo = x0 + jw * s - m, hi = x0 + (jw - 1) * s;
        }
        return true;
    }
    const std::int64_t t = m - s;
    if (span * t < m) {
        // Falling by t; jw is the first column below 0.
        const std::int64_t end = x0 - span * t;
        if (end >= 0) {
            lo = end, hi = x0;
        } else {
            const std::int64_t jw = x0 / t + 1;
            lo = x0 - (jw - 1) * t, hi = x0 - jw * t + m;
        }
        return true;
    }
    return false;
}

}  // namespace rivlox::lattice
