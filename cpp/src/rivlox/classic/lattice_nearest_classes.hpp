#pragma once
// The residue classes of the nearest search's window next to F, found with
// integer lanes instead of a rank per candidate.
//
// The candidate in row i and column j of the window has the residue
// r = (r0 + i stepI + j stepJ) mod m, and its distance below F modulo m is
// frac(F) plus the integer key (f - r) mod m, f = floor(F); its distance
// above F is 1 - frac(F) plus (r - f - 1) mod m, which is m - 1 - key. So the
// class nearest below F is that of the least key and the class nearest above
// is that of the greatest. Any other residue is a whole step farther from F
// than one of those two, on its own side of the circle, so it ranks at least
// 1/L above one of them: with the index penalty below that step, no other
// class can come within the rank margin of the least.
//
// The key of row i and column j is (g[i] - own[j]) mod m for
// g[i] = (f - r0 - i stepI) mod m and own[j] = j stepJ mod m, both in [0, m):
// for m <= 2^15 the difference and its correction fit 16-bit lanes. The rows
// are the lanes, sixteen of them (the last three repeat the first row), and
// the columns are stepped: each row's least and greatest key come out in its
// own lane, and the rows holding a member are those where they are the
// window's. Plain integer arithmetic, so every target gives the same keys.

#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "classic/lattice_ranking.hpp"

namespace rivlox::lattice {

struct NearestWindowClasses {
    static constexpr int kSide = 13;
    static constexpr int kLanes = 16;
    static constexpr std::int64_t kMaxModulus = 1 << 15;
    using Lanes = std::int16_t __attribute__((vector_size(16)));
    using Unsigned = std::uint16_t __attribute__((vector_size(16)));
    using Pairs = std::uint32_t __attribute__((vector_size(16)));
    using Quads = std::uint64_t __attribute__((vector_size(16)));
    // The lanes two shifts of the wider lanes right gather into: the first
    // and the fifth lane on a little-endian target, the fourth and the last else.
    static constexpr int kGathered = std::endian::native == std::endian::little ? 0 : 3;

    // Per row (lane) its g and its least and greatest key; per column its own residue.
    alignas(16) std::int16_t g[kLanes], rowLeast[kLanes], rowGreatest[kLanes], own[kLanes];
    int rows = 0, columns = 0;
    int least = 0, greatest = 0;
    std::int64_t m = 1;

    // The keys of `rowCount` rows of `columnCount` candidates (both 1..13),
    // the first starting at residue r0, for f and the steps in [0, m),
    // 1 <= m <= 2^15.
    NearestWindowClasses(std::int64_t f, std::int64_t r0, std::int64_t stepI, std::int64_t stepJ, std::int64_t modulus,
                         int rowCount, int columnCount);

    static Lanes load(const std::int16_t* at) {
        Lanes v;
        std::memcpy(&v, at, sizeof v);
        return v;
    }
    static Lanes splat(std::int16_t x) { return Lanes{x, x, x, x, x, x, x, x}; }

    // {0, step, 2 step, ...} modulo m in lanes 0..15, zero from lane `count` on.
    static void progression(std::int64_t step, int count, std::int64_t modulus, Unsigned out[2]);

    // Whether some candidate of the whole 13 x 13 window, row i and column
    // j, has i stepI + j stepJ = x modulo m, for x and the steps in [0, m),
    // 1 <= m <= 2^15.
    static bool window_holds(std::int64_t x, std::int64_t stepI, std::int64_t stepJ, std::int64_t modulus);

    // The lanes of a pair of comparison results (lanes 0..7, then 8..15) as
    // one bit each, lane k at bit k.
    static unsigned lane_bits(Lanes first, Lanes second) {
        const Lanes lowBits = {1, 2, 4, 8, 16, 32, 64, 128};
        const Lanes highBits = {256, 512, 1024, 2048, 4096, 8192, 16384, -32768};
        Lanes bits = (first & lowBits) | (second & highBits);
        // The lanes' bits are disjoint: two shifts gather them.
        bits |= Lanes(Pairs(bits) >> 16);
        bits |= Lanes(Quads(bits) >> 32);
        std::int16_t lanes[8];
        std::memcpy(lanes, &bits, sizeof lanes);
        return unsigned(std::uint16_t(lanes[kGathered])) | unsigned(std::uint16_t(lanes[kGathered + 4]));
    }

    // Calls take(row, column, residue) for every candidate of the class
    // below F, of the class above or of both, in window order.
    template <typename Take>
    void for_each_member(std::int64_t f, bool below, bool above, const Take& take) const {
        // A class left out is looked for as the key -1, which no candidate has.
        const Lanes low = splat(std::int16_t(below ? least : -1)), high = splat(std::int16_t(above ? greatest : -1));
        const unsigned hitRows = lane_bits((load(rowLeast) == low) | (load(rowGreatest) == high),
                                           (load(rowLeast + 8) == low) | (load(rowGreatest + 8) == high)) &
                                 ((1u << rows) - 1);
        const Lanes ownFirst = load(own), ownSecond = load(own + 8);
        for (unsigned bitsI = hitRows; bitsI != 0; bitsI &= bitsI - 1) {
            const int i = std::countr_zero(bitsI);
            // The columns whose key is the least or the greatest: own[j] = g[i] - key mod m.
            const auto own_for = [&](int key) {
                const int t = g[i] - key;
                return std::int16_t(t < 0 ? t + m : t);
            };
            const Lanes lo = splat(below ? own_for(least) : -1), hi = splat(above ? own_for(greatest) : -1);
            const unsigned hitColumns =
                lane_bits((ownFirst == lo) | (ownFirst == hi), (ownSecond == lo) | (ownSecond == hi)) &
                ((1u << columns) - 1);
            for (unsigned bitsJ = hitColumns; bitsJ != 0; bitsJ &= bitsJ - 1) {
                const int j = std::countr_zero(bitsJ);
                const int key = own[j] == lo[0] ? least : greatest;
                const std::int64_t r = f - key;
                take(i, j, r < 0 ? r + m : r);
            }
        }
    }
};

inline void NearestWindowClasses::progression(std::int64_t step, int count, std::int64_t modulus, Unsigned out[2]) {
    // Lanes k of {0, s, 2s, ... 15s} modulo m built by doubling: lanes with
    // bit 0 of k set take s, those with bit 1 add 2s, then 4s, then 8s.
    // a + b - m (m the modulus) lies in [-m, m - 2], within a signed lane:
    // where it is negative m is added back.
    const Unsigned wrap = Unsigned(splat(std::int16_t(std::uint16_t(modulus))));
    const auto add = [&](Unsigned x, Unsigned y) {
        const Unsigned over = x + y - wrap;
        return over + (Unsigned(Lanes(over) < splat(0)) & wrap);
    };
    const std::int64_t s2 = step_residue(step, step, modulus), s4 = step_residue(s2, s2, modulus),
                       s8 = step_residue(s4, s4, modulus);
    const Lanes lane = {0, 1, 2, 3, 4, 5, 6, 7};
    const Unsigned odd = Unsigned((lane & 1) != 0), pairs = Unsigned((lane & 2) != 0), upper = Unsigned(lane >= 4);
    Unsigned v = Unsigned(splat(std::int16_t(step))) & odd;
    v = add(v, Unsigned(splat(std::int16_t(s2))) & pairs);
    v = add(v, Unsigned(splat(std::int16_t(s4))) & upper);
    const Unsigned w = add(v, Unsigned(splat(std::int16_t(s8))));
    out[0] = v & Unsigned(lane < splat(std::int16_t(count)));
    out[1] = w & Unsigned(lane + 8 < splat(std::int16_t(count)));
}

inline NearestWindowClasses::NearestWindowClasses(std::int64_t f, std::int64_t r0, std::int64_t stepI,
                                                  std::int64_t stepJ, std::int64_t modulus, int rowCount,
                                                  int columnCount)
    : rows(rowCount), columns(columnCount), m(modulus) {
    // The rows' g and the columns' own residues; the padding lanes repeat
    // the first row (and column 0), which leaves every least and greatest as
    // it is.
    const Unsigned wrap = Unsigned(splat(std::int16_t(std::uint16_t(m))));
    Unsigned ownLanes[2], rowSteps[2];
    progression(stepJ, columns, m, ownLanes);
    progression(stepI, rows, m, rowSteps);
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

inline bool NearestWindowClasses::window_holds(std::int64_t x, std::int64_t stepI, std::int64_t stepJ,
                                               std::int64_t modulus) {
    // Row i holds x where x - i stepI modulo m is some column's j stepJ:
    // the rows' differences in lanes, each column's residue compared with
    // all of them. The padding lanes repeat row 0 and column 0.
    const Unsigned wrap = Unsigned(splat(std::int16_t(std::uint16_t(modulus))));
    Unsigned columnLanes[2], rowSteps[2];
    progression(stepJ, kSide, modulus, columnLanes);
    progression(stepI, kSide, modulus, rowSteps);
    const Unsigned start = Unsigned(splat(std::int16_t(x)));
    Lanes rowLanes[2];
    for (int h = 0; h < 2; ++h) {
        const Unsigned d = start - rowSteps[h];
        rowLanes[h] = Lanes(d + (Unsigned(Lanes(d) < splat(0)) & wrap));
    }
    std::int16_t residues[kLanes];
    std::memcpy(residues, columnLanes, sizeof residues);
    // Every column against both row lanes, unrolled.
    const auto meets = [&]<std::size_t... J>(std::index_sequence<J...>) {
        return (((rowLanes[0] == splat(residues[J])) | (rowLanes[1] == splat(residues[J]))) | ...);
    };
    const Lanes met = meets(std::make_index_sequence<kSide>{});
    std::uint64_t words[2];
    std::memcpy(words, &met, sizeof words);
    return (words[0] | words[1]) != 0;
}

}  // namespace rivlox::lattice
