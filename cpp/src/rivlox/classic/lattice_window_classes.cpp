// The residue classes of the wider search's window next to the plane's offset.
#include "classic/lattice_window_classes.hpp"

#include <cstring>

namespace rivlox::lattice {

WindowClasses::WindowClasses(std::int64_t m, std::int64_t s, int columns)
    : vectors_((columns - 1) / kLanes + 1), columns_(columns) {
    m_ = WrapLanes{} + std::uint16_t(m);
    // The first vector's offsets step by s one by one; each later vector is
    // the one before plus 8 s, modulo m, lane by lane.
    std::uint16_t first[kLanes];
    std::int64_t r = 0;
    for (int q = 0; q < kLanes; ++q) {
        first[q] = std::uint16_t(r);
        r += s;
        if (r >= m) r -= m;
    }
    Lanes offset;
    std::memcpy(&offset, first, sizeof offset);
    const WrapLanes stepLessM = WrapLanes{} + std::uint16_t(r - m);
    for (int k = 0; k < vectors_; ++k) {
        if (k > 0) offset = into_period(Lanes(WrapLanes(offset) + stepLessM));
        offsetLessM_[k] = WrapLanes(offset) - m_;
    }
    // The lanes past the last column (1 or 81: lanes 1 to 7 of the last
    // vector) repeat column 0, offset 0: a whole row then needs no mask, its
    // extremes being those of its columns.
    static_assert((kColumns - 1) % kLanes == 0, "the last column opens a vector");
    const WrapLanes pad = {0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    WrapLanes& last = offsetLessM_[vectors_ - 1];
    last = (last & ~pad) | ((WrapLanes{} - m_) & pad);
}

// Every row whole: the five rows side by side over each vector of offsets,
// in registers.
void WindowClasses::rank_whole_rows(const std::int64_t c[kRows], Lanes& lo, Lanes& hi) const {
    static_assert(kRows == 5, "five rows side by side");
    const WrapLanes m = m_;
    const WrapLanes s0 = WrapLanes{} + std::uint16_t(c[0]), s1 = WrapLanes{} + std::uint16_t(c[1]),
                    s2 = WrapLanes{} + std::uint16_t(c[2]), s3 = WrapLanes{} + std::uint16_t(c[3]),
                    s4 = WrapLanes{} + std::uint16_t(c[4]);
    Lanes l = lo, h = hi;
    const auto take = [&](WrapLanes sum) {
        const Lanes y = Lanes(sum);
        const Lanes x = Lanes(sum + (m & WrapLanes(y < 0)));
        l = x < l ? x : l;
        h = x > h ? x : h;
    };
    for (int k = 0; k < vectors_; ++k) {
        const WrapLanes offset = offsetLessM_[k];
        take(s0 + offset);
        take(s1 + offset);
        take(s2 + offset);
        take(s3 + offset);
        take(s4 + offset);
    }
    lo = l, hi = h;
}

// Part of a row: the lanes outside [j0, j1] take no part (the greatest x is
// at most 2^15 - 1, the least at least 0).
void WindowClasses::rank_run(std::int64_t c, int j0, int j1, Lanes& lo, Lanes& hi) const {
    const WrapLanes start = WrapLanes{} + std::uint16_t(c);
    const Lanes column = {0, 1, 2, 3, 4, 5, 6, 7};
    const Lanes first = Lanes{} + std::int16_t(j0), last = Lanes{} + std::int16_t(j1);
    for (int k = j0 / kLanes; k <= j1 / kLanes; ++k) {
        const Lanes x = into_period(Lanes(start + offsetLessM_[k]));
        const Lanes j = column + std::int16_t(k * kLanes);
        const Lanes in = (j >= first) & (j <= last);
        const Lanes forLeast = x | (~in & 0x7FFF), forGreatest = x & in;
        lo = forLeast < lo ? forLeast : lo;
        hi = forGreatest > hi ? forGreatest : hi;
    }
}

void WindowClasses::rank(const std::int64_t c[kRows], const int j0[kRows], const int j1[kRows]) {
    Lanes lo = Lanes{} + 0x7FFF, hi = Lanes{} - 1;
    bool whole = true;
    for (int i = 0; i < kRows; ++i) whole = whole && j0[i] == 0 && j1[i] == columns_ - 1;
    if (whole) {
        rank_whole_rows(c, lo, hi);
    } else {
        for (int i = 0; i < kRows; ++i)
            if (j0[i] <= j1[i]) rank_run(c[i], j0[i], j1[i], lo, hi);
    }
    int least = lo[0], greatest = hi[0];
    for (int q = 1; q < kLanes; ++q) {
        least = lo[q] < least ? lo[q] : least;
        greatest = hi[q] > greatest ? hi[q] : greatest;
    }
    least_ = least, greatest_ = greatest;
}

ResidueColumns::ResidueColumns(std::int64_t s, std::int64_t m) {
    // Euclid's algorithm with the coefficient of s: x s = g (mod m), so x is
    // the inverse of s / g modulo m / g.
    std::int64_t r0 = s, r1 = m, x0 = 1, x1 = 0;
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
