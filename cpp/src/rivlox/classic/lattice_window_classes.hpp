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
// A row's keys are (g - own[j]) mod m for g = (f - r0 - i stepI) mod m and
// own[j] = j stepJ mod m, both in [0, m): for m <= 2^15 the difference and
// its correction fit 16-bit lanes, eight candidates to an operation. Plain
// integer arithmetic, so every target gives the same keys.

#include <bit>
#include <cstdint>
#include <cstring>

namespace rivlox::lattice {

struct WindowClasses {
    static constexpr int kSide = 13;
    static constexpr int kLanes = 16;  // a row of the window, padded to two vectors
    static constexpr std::int64_t kMaxModulus = 1 << 15;
    using Lanes = std::int16_t __attribute__((vector_size(16)));
    // The lanes two shifts of the wider lanes right gather into: the first
    // and the fifth lane on a little-endian target, the fourth and the last else.
    static constexpr int kGathered = std::endian::native == std::endian::little ? 0 : 3;

    // key[row][j]: (f - r) mod m of the candidate in column j of the row;
    // each row's least and greatest key per lane of its two halves (and a
    // row after the last that matches no key, for rows taken in pairs).
    alignas(16) std::int16_t key[kSide][kLanes];
    alignas(16) std::int16_t rowLeast[kSide + 1][8], rowGreatest[kSide + 1][8];
    int rows = 0, columns = 0;
    int least = 0, greatest = 0;

    // The keys of `rows` rows of `columns` candidates (both 1..13), the first
    // starting at residue r0, for f and the steps in [0, m), 1 <= m <= 2^15;
    // the least and the greatest key of the window with them.
    WindowClasses(std::int64_t f, std::int64_t r0, std::int64_t stepI, std::int64_t stepJ, std::int64_t m, int rowCount,
                  int columnCount);

    static Lanes load(const std::int16_t* at) {
        Lanes v;
        std::memcpy(&v, at, sizeof v);
        return v;
    }
    static Lanes splat(std::int16_t x) { return Lanes{x, x, x, x, x, x, x, x}; }
    static bool any(Lanes v) {
        std::uint64_t words[2];
        std::memcpy(words, &v, sizeof words);
        return (words[0] | words[1]) != 0;
    }

    // The columns of row i holding a member, one bit each.
    unsigned member_columns(int i, Lanes low, Lanes high) const {
        using Pairs = std::uint32_t __attribute__((vector_size(16)));
        using Quads = std::uint64_t __attribute__((vector_size(16)));
        const Lanes first = load(key[i]), second = load(key[i] + 8);
        const Lanes lowBits = {1, 2, 4, 8, 16, 32, 64, 128};
        const Lanes highBits = {256, 512, 1024, 2048, 4096, 8192, 16384, -32768};
        Lanes bits = (((first == low) | (first == high)) & lowBits) | (((second == low) | (second == high)) & highBits);
        // The lanes' bits are disjoint: two shifts gather them.
        bits |= Lanes(Pairs(bits) >> 16);
        bits |= Lanes(Quads(bits) >> 32);
        std::int16_t lanes[8];
        std::memcpy(lanes, &bits, sizeof lanes);
        return (unsigned(std::uint16_t(lanes[kGathered])) | unsigned(std::uint16_t(lanes[kGathered + 4]))) &
               ((1u << columns) - 1);
    }

    // Calls take(row, column, residue) for every candidate of the two
    // classes, in window order.
    template <typename Take>
    void for_each_member(std::int64_t f, std::int64_t m, const Take& take) const {
        const Lanes low = splat(std::int16_t(least)), high = splat(std::int16_t(greatest));
        // A row holds a member only where its own least or greatest is the window's.
        for (int i = 0; i < rows; i += 2) {
            const Lanes seen[2] = {(load(rowLeast[i]) == low) | (load(rowGreatest[i]) == high),
                                   (load(rowLeast[i + 1]) == low) | (load(rowGreatest[i + 1]) == high)};
            if (!any(seen[0] | seen[1])) continue;
            for (int row = i; row < i + 2 && row < rows; ++row) {
                if (!any(seen[row - i])) continue;
                for (unsigned bits = member_columns(row, low, high); bits != 0; bits &= bits - 1) {
                    const int j = std::countr_zero(bits);
                    const std::int64_t r = f - std::int64_t(key[row][j]);
                    take(row, j, r < 0 ? r + m : r);
                }
            }
        }
    }
};

}  // namespace rivlox::lattice
