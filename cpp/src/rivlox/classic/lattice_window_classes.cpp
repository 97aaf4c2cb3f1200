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

// The lanes two shifts of the wider lanes right gather into: the first and
// the fifth lane on a little-endian target, the fourth and the last else.
constexpr int kGathered = std::endian::native == std::endian::little ? 0 : 3;

}  // namespace

unsigned WindowClasses::lane_bits(Lanes first, Lanes second) {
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

void WindowClasses::progression(std::int64_t step, int count, Unsigned out[2]) const {
    // Lanes k of {0, s, 2s, ... 15s} modulo m built by doubling: lanes with
    // bit 0 of k set take s, those with bit 1 add 2s, then 4s, then 8s, each
    // sum taken back below m.
    // a + b - m lies in [-m, m - 2], within a signed lane: where it is
    // negative m is added back.
    const Unsigned wrap = Unsigned(splat(std::int16_t(std::uint16_t(m))));
    const auto add = [&](Unsigned a, Unsigned b) {
        const Unsigned over = a + b - wrap;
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

    const Lanes first = load(g), second = load(g + 8);
    const Lanes zero = splat(0);
    // Keys lie in [0, m) and m <= 2^15, so they compare alike as signed lanes.
    Lanes low0 = splat(0x7fff), low1 = low0, high0 = zero, high1 = zero;
    for (int j = 0; j < columns; ++j) {
        const Lanes column = splat(own[j]);
        // g - own in (-m, m), taken into [0, m): the difference wraps in
        // unsigned lanes (m itself may not fit a signed one), its sign is
        // read from the signed.
        const Lanes d0 = Lanes(Unsigned(first) - Unsigned(column)), d1 = Lanes(Unsigned(second) - Unsigned(column));
        const Lanes k0 = Lanes(Unsigned(d0) + (Unsigned(d0 < zero) & wrap));
        const Lanes k1 = Lanes(Unsigned(d1) + (Unsigned(d1 < zero) & wrap));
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
