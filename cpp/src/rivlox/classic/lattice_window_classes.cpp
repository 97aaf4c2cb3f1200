// The keys of the nearest search's window and their least and greatest.
#include "classic/lattice_window_classes.hpp"

#include <cstdint>
#include <cstring>

#include "classic/lattice_ranking.hpp"

namespace rivlox::lattice {

WindowClasses::WindowClasses(std::int64_t f, std::int64_t r0, std::int64_t stepI, std::int64_t stepJ, std::int64_t m,
                             int rowCount, int columnCount)
    : rows(rowCount), columns(columnCount) {
    // The columns' own residues j stepJ mod m: the first eight stepped, the
    // next as those plus 8 stepJ. The padding lanes hold column 0's, which
    // leaves the least and the greatest key as they are.
    using Unsigned = std::uint16_t __attribute__((vector_size(16)));
    std::int16_t own[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    for (int j = 1, r = 0; j < 8 && j < columns; ++j) {
        r = int(step_residue(r, stepJ, m));
        own[j] = std::int16_t(r);
    }
    const Lanes ownFirst = load(own);
    Lanes ownSecond = {0, 0, 0, 0, 0, 0, 0, 0};
    if (columns > 8) {
        const std::int16_t eight = std::int16_t((8 * stepJ) % m);
        const Lanes shifted = Lanes(Unsigned(ownFirst) + Unsigned(splat(eight)));
        const Unsigned u = Unsigned(shifted), wrap = Unsigned(splat(std::int16_t(std::uint16_t(m))));
        const Lanes inRange = Lanes(u >= wrap ? u - wrap : u);
        const Lanes lane = {0, 1, 2, 3, 4, 5, 6, 7};
        const Lanes used = lane < splat(std::int16_t(columns - 8));
        ownSecond = inRange & used;
    }
    const std::int16_t mm = std::int16_t(std::uint16_t(m));
    const Lanes modulus = {mm, mm, mm, mm, mm, mm, mm, mm};
    const Lanes zero = {0, 0, 0, 0, 0, 0, 0, 0};
    // Keys lie in [0, m) and m <= 2^15, so they compare alike as signed lanes.
    Lanes lowest = {0x7fff, 0x7fff, 0x7fff, 0x7fff, 0x7fff, 0x7fff, 0x7fff, 0x7fff}, highest = zero;
    std::int64_t g = f - r0;
    if (g < 0) g += m;
    for (int i = 0; i < rows; ++i) {
        const std::int16_t gg = std::int16_t(std::uint16_t(g));
        const Lanes row = {gg, gg, gg, gg, gg, gg, gg, gg};
        // g - own in (-m, m), taken into [0, m): the difference wraps in
        // unsigned lanes (m itself may not fit a signed one), its sign is
        // read from the signed.
        const Lanes d0 = Lanes(Unsigned(row) - Unsigned(ownFirst)), d1 = Lanes(Unsigned(row) - Unsigned(ownSecond));
        const Lanes k0 = Lanes(Unsigned(d0) + Unsigned(d0 < zero ? modulus : zero));
        const Lanes k1 = Lanes(Unsigned(d1) + Unsigned(d1 < zero ? modulus : zero));
        std::memcpy(key[i], &k0, sizeof k0);
        std::memcpy(key[i] + 8, &k1, sizeof k1);
        const Lanes rowLow = k0 < k1 ? k0 : k1, rowHigh = k0 > k1 ? k0 : k1;
        std::memcpy(rowLeast[i], &rowLow, sizeof rowLow);
        std::memcpy(rowGreatest[i], &rowHigh, sizeof rowHigh);
        lowest = rowLow < lowest ? rowLow : lowest;
        highest = rowHigh > highest ? rowHigh : highest;
        g -= stepI;
        if (g < 0) g += m;
    }
    // A row after the last, for the pairs of rows: keys are never negative.
    std::memset(rowLeast[rows], 0xff, sizeof rowLeast[rows]);
    std::memset(rowGreatest[rows], 0xff, sizeof rowGreatest[rows]);
    // The least and the greatest lane, halving twice by shifts.
    using Pairs = std::uint32_t __attribute__((vector_size(16)));
    using Quads = std::uint64_t __attribute__((vector_size(16)));
    Lanes low = Lanes(Pairs(lowest) >> 16), high = Lanes(Pairs(highest) >> 16);
    lowest = low < lowest ? low : lowest, highest = high > highest ? high : highest;
    low = Lanes(Quads(lowest) >> 32), high = Lanes(Quads(highest) >> 32);
    lowest = low < lowest ? low : lowest, highest = high > highest ? high : highest;
    std::int16_t lows[8], highs[8];
    std::memcpy(lows, &lowest, sizeof lows);
    std::memcpy(highs, &highest, sizeof highs);
    const int at = kGathered;
    least = lows[at] < lows[at + 4] ? lows[at] : lows[at + 4];
    greatest = highs[at] > highs[at + 4] ? highs[at] : highs[at + 4];
}

}  // namespace rivlox::lattice
