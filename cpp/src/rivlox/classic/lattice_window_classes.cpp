// The keys of the nearest search's window and their least and greatest.
#include "classic/lattice_window_classes.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

#include "classic/lattice_ranking.hpp"

namespace rivlox::lattice {

namespace {

using Pairs = std::uint32_t __attribute__((vector_size(16)));
using Quads = std::uint64_t __attribute__((vector_size(16)));

}  // namespace

void WindowClasses::progression(std::int64_t step, int count, Unsigned out[2]) const {
    // Lanes k of {0, s, 2s, ... 15s} modulo m built by doubling: lanes with
    // bit 0 of k set take s, those with bit 1 add 2s, then 4s, then 8s.
    // a + b - m lies in [-m, m - 2], within a signed lane: where it is
    // negative m is added back.
    const Unsigned wrap = Unsigned(splat(std::int16_t(std::uint16_t(m))));
    const auto add = [&](Unsigned x, Unsigned y) {
        const Unsigned over = x + y - wrap;
        return over + (Unsigned(Lanes(over) < splat(0)) & wrap);
    };
    const std::int64_t s2 = step_residue(step, step, m), s4 = step_residue(s2, s2, m), s8 = step_residue(s4, s4, m);
    const Lanes lane = {0, 1, 2, 3, 4, 5, 6, 7};
    const Unsigned odd = Unsigned((lane & 1) != 0), pairs = Unsigned((lane & 2) != 0), upper = Unsigned(lane >= 4);
    Unsigned v = Unsigned(splat(std::int16_t(step))) & odd;
    v = add(v, Unsigned(splat(std::int16_t(s2))) & pairs);
    v = add(v, Unsigned(splat(std::int16_t(s4))) & upper);
    const Unsigned w = add(v, Unsigned(splat(std::int16_t(s8))));
    out[0] = v & Unsigned(lane < splat(std::int16_t(count)));
    out[1] = w & Unsigned(lane + 8 < splat(std::int16_t(count)));
}

WindowClasses::WindowClasses(std::int64_t f, std::int64_t r0, std::int64_t stepI, std::int64_t stepJ,
                             std::int64_t modulus, int rowCount, int columnCount)
    : rows(rowCount), columns(columnCount), m(modulus) {
    // The rows' g and the columns' own residues; the padding lanes repeat
    // the first row (and column 0), which leaves every least and greatest as
    // it is.
    const Unsigned wrap = Unsigned(splat(std::int16_t(std::uint16_t(m))));
    Unsigned ownLanes[2], rowSteps[2];
    progression(stepJ, columns, ownLanes);
    progression(stepI, rows, rowSteps);
    std::int64_t x = f - r0;
    if (x < 0) x += m;
    const Unsigned start = Unsigned(splat(std::int16_t(x)));
    for (int h = 0; h < 2; ++h) {
        // x - i stepI modulo m: the difference lies in (-m, m), within a signed lane.
        const Unsigned d = start - rowSteps[h];
        const Unsigned row = d + (Unsigned(Lanes(d) < splat(0)) & wrap);
        std::memcpy(g + 8 * h, &row, sizeof row);
        std::memcpy(own + 8 * h, &ownLanes[h], sizeof ownLanes[h]);
    }

    // Column by column the keys of every row step down by stepJ modulo m,
    // from column 0's, which are the rows' g.
    Lanes k0 = load(g), k1 = load(g + 8);
    const Lanes step = splat(std::int16_t(stepJ)), zero = splat(0);
    // Keys lie in [0, m) and m <= 2^15, so they compare alike as signed lanes.
    Lanes low0 = k0, low1 = k1, high0 = k0, high1 = k1;
    for (int j = 1; j < columns; ++j) {
        // key - stepJ in (-m, m), taken into [0, m): the difference wraps
        // in unsigned lanes (m itself may not fit a signed one), its sign is
        // read from the signed.
        k0 = Lanes(Unsigned(k0) - Unsigned(step)), k1 = Lanes(Unsigned(k1) - Unsigned(step));
        k0 = Lanes(Unsigned(k0) + (Unsigned(k0 < zero) & wrap));
        k1 = Lanes(Unsigned(k1) + (Unsigned(k1 < zero) & wrap));
        low0 = k0 < low0 ? k0 : low0, low1 = k1 < low1 ? k1 : low1;
        high0 = k0 > high0 ? k0 : high0, high1 = k1 > high1 ? k1 : high1;
    }
    std::memcpy(rowLeast, &low0, sizeof low0);
    std::memcpy(rowLeast + 8, &low1, sizeof low1);
    std::memcpy(rowGreatest, &high0, sizeof high0);
    std::memcpy(rowGreatest + 8, &high1, sizeof high1);

    // The least and the greatest lane, halving twice by shifts.
    Lanes lowest = low0 < low1 ? low0 : low1, highest = high0 > high1 ? high0 : high1;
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
