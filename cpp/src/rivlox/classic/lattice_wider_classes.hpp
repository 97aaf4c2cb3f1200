#pragma once
// The residue classes of the wider search's window next to the plane's
// offset, found over the whole window at once.
//
// Candidate (i, j) has the residue r = (R_i + j s) mod m, R_i its row's and
// s the column step. With f = floor(F), take x = (r - f - 1) mod m: the least
// x over the window is the class nearest F from above, the greatest the
// class nearest F at or below it (cyclically). Every other class lies a whole
// residue step farther from F than one of those two, so it ranks at least
// 1/L higher, far above the rank margin: the ranked candidates are exactly
// those of the two classes, found by two integer extremes instead of a sort.
// The values x fit 16-bit lanes (m <= 2^15 inside the ranked bounds), eight
// columns to a vector, each vector's x the one before plus 8 s modulo m.
//
// The lanes hold x + 2^15 (modulo 2^16) as signed words: their signed order
// is the order of the unsigned x, so a sum y = x + t in [0, 2m) comes back
// into [0, m) as the lesser of y and y - m, unsigned (where y < m, y - m
// wraps above 2^16 - m >= 2^15 > y), which is one signed minimum of the
// shifted lanes. The shift is added and taken off with the sums, wrapping.
#include <cstdint>

namespace rivlox::lattice {

class WiderWindowClasses {
public:
    static constexpr int kRows = 5, kColumns = 81, kLanes = 8;

    // A window of 1 or 81 columns whose offsets are j s mod m, for m in
    // [2, 2^15] and s in [0, m).
    WiderWindowClasses(std::int64_t m, std::int64_t s, int columns);

    // The least and the greatest x over the rows' runs of columns [j0, j1]
    // (empty where j0 > j1; one at least is not), row i's residue R_i less
    // f + 1 taken into [0, m) being c[i]; or over every column of every row.
    void rank(const std::int64_t c[kRows], const int j0[kRows], const int j1[kRows]);
    void rank_whole_rows(const std::int64_t c[kRows]);
    int least() const { return least_; }
    int greatest() const { return greatest_; }

private:
    typedef std::int16_t Lanes __attribute__((vector_size(16)));
    typedef std::uint16_t WrapLanes __attribute__((vector_size(16)));

    static constexpr std::int16_t kShift = -0x8000;  // x + 2^15, modulo 2^16

    // Shifted lanes of y = x + t in [0, 2m) taken into [0, m).
    Lanes into_period(Lanes y) const {
        const Lanes less = Lanes(WrapLanes(y) - m_);
        return less < y ? less : y;
    }
    // The lanes' least and greatest x, shifted back.
    static int least_of(Lanes v);
    static int greatest_of(Lanes v);
    void rank_run(std::int64_t c, int j0, int j1, Lanes& lo, Lanes& hi) const;

    WrapLanes m_;
    Lanes first_;     // q s mod m for the lanes q of the first vector, shifted
    WrapLanes step_;  // 8 s mod m
    int vectors_;
    int least_ = 0, greatest_ = 0;
};

// The columns whose offset j s mod m is a given t. With g = gcd(s, m) and
// P = m / g the offsets of columns P apart are equal and those of columns
// less than P apart differ, so a t that g divides has the columns
// j = (t / g) (s / g)^-1 mod P, j + P, j + 2P, ..., and any other t none.
class ResidueColumns {
public:
    ResidueColumns(std::int64_t s, std::int64_t m);  // s in [0, m), m > 0
    std::int64_t period() const { return period_; }
    std::int64_t divisor() const { return divisor_; }
    // The least column of offset t (in [0, m)), or -1 when no column has it.
    std::int64_t first(std::int64_t t) const {
        if (divisor_ == 1) return t * inverse_ % period_;
        if (t % divisor_ != 0) return -1;
        return t / divisor_ * inverse_ % period_;
    }

private:
    std::int64_t divisor_, period_, inverse_;
};

}  // namespace rivlox::lattice
