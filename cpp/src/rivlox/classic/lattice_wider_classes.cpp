// The residue classes of the wider search's window next to the plane's offset.
#include "classic/lattice_wider_classes.hpp"

#include <cstring>

namespace rivlox::lattice {

WiderWindowClasses::WiderWindowClasses(std::int64_t m, std::int64_t s, int columns)
    : vectors_((columns - 1) / kLanes + 1) {
    m_ = WrapLanes{} + std::uint16_t(m);
    // The first vector's offsets q s mod m step by s one by one; a row's
    // later vectors step by 8 s, modulo m, lane by lane.
    std::uint16_t first[kLanes];
    std::int64_t r = 0;
    for (int q = 0; q < kLanes; ++q) {
        first[q] = std::uint16_t(r);
        r += s;
        if (r >= m) r -= m;
    }
    WrapLanes offset;
    std::memcpy(&offset, first, sizeof offset);
    first_ = Lanes(offset + std::uint16_t(0x8000));
    step_ = WrapLanes{} + std::uint16_t(r);
}

// Every row whole: the five rows side by side, each row's x stepped from
// vector to vector in a register. The last vector holds one column (the
// 81st, or the only one), its other lanes none.
void WiderWindowClasses::rank_whole_rows(const std::int64_t c[kRows]) {
    static_assert(kRows == 5, "five rows side by side");
    static_assert((kColumns - 1) % kLanes == 0, "the last column opens a vector");
    const Lanes first = first_;
    const WrapLanes step = step_;
    const auto from = [&](std::int64_t ci) { return into_period(Lanes(WrapLanes(first) + std::uint16_t(ci))); };
    const auto next = [&](Lanes x) { return into_period(Lanes(WrapLanes(x) + step)); };
    Lanes x0 = from(c[0]), x1 = from(c[1]), x2 = from(c[2]), x3 = from(c[3]), x4 = from(c[4]);
    Lanes lo = Lanes{} + 0x7FFF, hi = Lanes{} + kShift;
    const auto take = [&](Lanes x) {
        lo = x < lo ? x : lo;
        hi = x > hi ? x : hi;
    };
    for (int k = 0; k + 1 < vectors_; ++k) {
        take(x0), take(x1), take(x2), take(x3), take(x4);
        x0 = next(x0), x1 = next(x1), x2 = next(x2), x3 = next(x3), x4 = next(x4);
    }
    // Lanes 1 to 7 of the last vector take no part: made -1 (x = 2^15 - 1,
    // at least every x) for the least and -2^15 (x = 0) for the greatest.
    // Every shifted x has its top bit set.
    const Lanes pad = {0, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF};
    const Lanes keep = {-1, kShift, kShift, kShift, kShift, kShift, kShift, kShift};
    const auto take_last = [&](Lanes x) {
        const Lanes forLeast = x | pad, forGreatest = x & keep;
        lo = forLeast < lo ? forLeast : lo;
        hi = forGreatest > hi ? forGreatest : hi;
    };
    take_last(x0), take_last(x1), take_last(x2), take_last(x3), take_last(x4);
    least_ = least_of(lo), greatest_ = greatest_of(hi);
}

// Part of a row: the lanes outside [j0, j1] take no part (made x = 2^15 - 1
// for the least, x = 0 for the greatest, as in the whole rows' last vector).
void WiderWindowClasses::rank_run(std::int64_t c, int j0, int j1, Lanes& lo, Lanes& hi) const {
    const Lanes column = {0, 1, 2, 3, 4, 5, 6, 7};
    const Lanes first = Lanes{} + std::int16_t(j0), last = Lanes{} + std::int16_t(j1);
    Lanes x = into_period(Lanes(WrapLanes(first_) + std::uint16_t(c)));
    for (int k = 0; k <= j1 / kLanes; ++k, x = into_period(Lanes(WrapLanes(x) + step_))) {
        if (k < j0 / kLanes) continue;
        const Lanes j = column + std::int16_t(k * kLanes);
        const Lanes in = (j >= first) & (j <= last);
        const Lanes forLeast = x | (~in & 0x7FFF), forGreatest = x & (in | kShift);
        lo = forLeast < lo ? forLeast : lo;
        hi = forGreatest > hi ? forGreatest : hi;
    }
}

void WiderWindowClasses::rank(const std::int64_t c[kRows], const int j0[kRows], const int j1[kRows]) {
    Lanes lo = Lanes{} + 0x7FFF, hi = Lanes{} + kShift;
    for (int i = 0; i < kRows; ++i)
        if (j0[i] <= j1[i]) rank_run(c[i], j0[i], j1[i], lo, hi);
    least_ = least_of(lo), greatest_ = greatest_of(hi);
}

int WiderWindowClasses::least_of(Lanes v) {
    const Lanes half = __builtin_shufflevector(v, v, 4, 5, 6, 7, 0, 1, 2, 3);
    v = v < half ? v : half;
    const Lanes quarter = __builtin_shufflevector(v, v, 2, 3, 0, 1, 2, 3, 0, 1);
    v = v < quarter ? v : quarter;
    return (v[0] < v[1] ? v[0] : v[1]) - kShift;
}

int WiderWindowClasses::greatest_of(Lanes v) {
    const Lanes half = __builtin_shufflevector(v, v, 4, 5, 6, 7, 0, 1, 2, 3);
    v = v > half ? v : half;
    const Lanes quarter = __builtin_shufflevector(v, v, 2, 3, 0, 1, 2, 3, 0, 1);
    v = v > quarter ? v : quarter;
    return (v[0] > v[1] ? v[0] : v[1]) - kShift;
}

ResidueColumns::ResidueColumns(std::int64_t s, std::int64_t m) {
    // Euclid's algorithm with the coefficient of s: x s = g (mod m), so x is
    // the inverse of s / g modulo m / g. With s < m its first step only
    // swaps the pair: it starts from (m, s).
    std::int64_t r0 = m, r1 = s, x0 = 0, x1 = 1;
    while (r1 != 0) {
        const std::int64_t q = r0 / r1;
        const std::int64_t r = r0 - q * r1, x = x0 - q * x1;
        r0 = r1, r1 = r, x0 = x1, x1 = x;
    }
    divisor_ = r0;
    period_ = m / r0;
    inverse_ = x0 % period_;
    if (inverse_ < 0) inverse_ += period_;
}

}  // namespace rivlox::lattice
