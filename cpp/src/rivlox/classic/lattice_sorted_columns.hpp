#pragma once
// The columns of a ranked row sorted by their residue, for the rows whose
// residues step by more than one.
#include <algorithm>
#include <cstdint>

#include "classic/lattice_ranking.hpp"

namespace rivlox::lattice {

// The columns of a line whose residues step by an arbitrary amount, sorted
// by their own residue (column j's is j times the step, modulo m): a row
// whose start residue is r0 puts column j at r0 plus that. Along such a row
// the candidates nearest F lie in the one or two residues next to F on
// either side; every other residue is a whole step farther from F than one
// of those, which ranks it at least 1/L higher, more than any index penalty
// and the rank margin. So a row needs only those two classes of columns,
// found by a binary search, instead of a rank per column; a class is every
// column of that residue, since they rank alike bit for bit.
struct SortedColumns {
    static constexpr int kMaxColumns = 81;
    static constexpr int kColumnBits = 7;
    std::uint32_t key[kMaxColumns];  // residue << kColumnBits | column
    int count = 0;
    std::int64_t m = 1;
    bool distinct = false;  // no two columns share a residue

    SortedColumns() = default;
    SortedColumns(std::int64_t step, std::int64_t modulus, int columns) : count(columns), m(modulus) {
        // The residues and the columns of the least and the greatest after
        // column 0, chosen without branches: the comparisons follow no pattern.
        std::uint32_t own[kMaxColumns];
        own[0] = 0;
        const std::uint32_t s = std::uint32_t(step), mod = std::uint32_t(m);
        std::uint32_t r = 0, least = ~0u, greatest = 0;
        int a = 1, b = 1;
        for (int j = 1; j < columns; ++j) {
            r += s;
            r = r >= mod ? r - mod : r;
            own[j] = r;
            const bool lower = r<least, higher = r> greatest;
            least = lower ? r : least;
            a = lower ? j : a;
            greatest = higher ? r : greatest;
            b = higher ? j : b;
        }
        distinct = walk_in_order(own, a, b, count);
        if (distinct || repeat_in_order(own)) return;
        for (int j = 0; j < columns; ++j) key[j] = own[j] << kColumnBits | std::uint32_t(j);
        std::sort(key, key + count);
    }

    // Residues that repeat: with P the first column back at residue 0, the
    // columns repeat every P, so the first P walk in order and each takes
    // its later repeats with it (a class's columns in increasing order).
    bool repeat_in_order(const std::uint32_t* own) {
        int period = 1;
        while (period < count && own[period] != 0) ++period;
        if (period < 2 || period >= count) return false;
        int a = 1, b = 1;
        for (int j = 2; j < period; ++j) {
            a = own[j] < own[a] ? j : a;
            b = own[j] > own[b] ? j : b;
        }
        if (!walk_in_order(own, a, b, period)) return false;
        std::uint32_t first[kMaxColumns];
        std::copy(key, key + period, first);
        int at = 0;
        for (int q = 0; q < period; ++q)
            for (int j = column_of(first[q]); j < count; j += period)
                key[at++] = own[j] << kColumnBits | std::uint32_t(j);
        return true;
    }

    // The multiples of a step modulo m in increasing order without a sort
    // (the three-gap successor rule): with a the column of the least
    // residue after column 0 and b that of the greatest, the next residue
    // above column j's is column j + a's, else j - b's, else j + a - b's.
    // The rule holds where no two columns share a residue; the walk checks
    // that its residues rise, and a sort takes the rest.
    bool walk_in_order(const std::uint32_t* own, int a, int b, int columns) {
        int j = 0;
        key[0] = 0;
        bool rising = true;
        for (int q = 1; q < columns; ++q) {
            const int up = j + a, down = j - b;
            j = up < columns ? up : (down >= 0 ? down : up - b);
            if (j < 0 || j >= columns) return false;
            key[q] = own[j] << kColumnBits | std::uint32_t(j);
            rising &= (key[q] >> kColumnBits) > (key[q - 1] >> kColumnBits);
        }
        return rising;
    }
    static std::int64_t residue_of(std::uint32_t k) { return std::int64_t(k >> kColumnBits); }
    static int column_of(std::uint32_t k) { return int(k & ((1u << kColumnBits) - 1)); }
    int after(int q) const { return q + 1 == count ? 0 : q + 1; }
    // The first place whose key is at least `bound` (count when none is),
    // halving without branches: where the bound falls follows no pattern.
    int first_at_least(std::uint32_t bound) const {
        const std::uint32_t* at = key;
        for (int n = count; n > 1;) {
            const int half = n / 2;
            at = at[half] < bound ? at + half : at;
            n -= half;
        }
        return int(at - key) + (*at < bound ? 1 : 0);
    }
    int before(int q) const { return q == 0 ? count - 1 : q - 1; }

    // Calls add(column, residue) for each column in [j0, j1] of the row's
    // classes next to F, the row starting at residue r0 (both in [0, m)).
    template <typename Add>
    void nearest_classes(double F, std::int64_t r0, int j0, int j1, const Add& add) const {
        // The row's columns at or below F, modulo m, are those whose own
        // residue is at most t; the first above lies at `above`.
        double T = F - double(r0);
        if (T < 0) T += double(m);
        const std::int64_t t = std::min<std::int64_t>(std::int64_t(T), m - 1);
        const int above = first_at_least(std::uint32_t(t + 1) << kColumnBits);
        const auto residue_in_row = [&](std::int64_t own) {
            const std::int64_t r = r0 + own;
            return r >= m ? r - m : r;
        };
        if (j0 <= 0 && j1 >= count - 1) {
            // The whole row: the classes next to `above`, wrapping round.
            const int up = above == count ? 0 : above, down = before(up);
            if (distinct) {
                add(column_of(key[up]), residue_in_row(residue_of(key[up])));
                if (down != up) add(column_of(key[down]), residue_in_row(residue_of(key[down])));
                return;
            }
            const std::int64_t upper = residue_of(key[up]), lower = residue_of(key[down]);
            int q = up;
            for (int w = 0; w < count && residue_of(key[q]) == upper; ++w, q = after(q))
                add(column_of(key[q]), residue_in_row(upper));
            if (lower == upper) return;
            q = down;
            for (int w = 0; w < count && residue_of(key[q]) == lower; ++w, q = before(q))
                add(column_of(key[q]), residue_in_row(lower));
            return;
        }
        const auto in_row = [&](int q) {
            const int j = column_of(key[q]);
            return j >= j0 && j <= j1;
        };
        // Walks from `start` up (or down) to the first column of the row,
        // then takes every column of its residue; the residue is returned
        // (-1 when the row has none).
        const auto take_class = [&](int start, bool up, std::int64_t skip) -> std::int64_t {
            int q = start;
            for (int s = 0; s < count; ++s, q = up ? after(q) : before(q)) {
                if (!in_row(q)) continue;
                const std::int64_t own = residue_of(key[q]);
                if (own == skip) return own;
                for (int w = 0, e = q; w < count && residue_of(key[e]) == own; ++w, e = up ? after(e) : before(e))
                    if (in_row(e)) add(column_of(key[e]), residue_in_row(own));
                return own;
            }
            return -1;
        };
        const int up = above == count ? 0 : above;
        const std::int64_t first = take_class(up, true, -1);
        if (first >= 0) take_class(before(up), false, first);
    }
};

// The sorted columns of a step, modulus and row length, kept for the thread.
const SortedColumns& sorted_columns(std::int64_t step, std::int64_t m, int columns);

}  // namespace rivlox::lattice
