// Writing an exact plane into an element record: the saved record, the
// Rodrigues turn of its orientation rows, the lattice point of the plane.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "classic/classic_surface.hpp"
#include "classic/exact_element.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

// Radians to 10-bit classic angle units.
constexpr double kRadToAngle = 162.97466172610083;

// The record words: low 16 bits of ToUint32, which is also how NaN and
// out-of-range values store (0, and modulo 2^32).
std::uint16_t word_of(double v) { return std::uint16_t(js_to_uint32(v)); }

// The saved block and byte offset of an id's record.
struct SavedAt {
    int block;
    std::int64_t offset;
};
SavedAt saved_at(int id) {
    if (id >= 228 && id <= 275) return {1, std::int64_t(id - 228) * 34};
    if (id >= 28 && id <= 99) return {2, std::int64_t(id - 28) * 34};
    if ((id >= 320 && id <= 415) || (id >= 424 && id <= 519)) return {3, std::int64_t(id - 320) * 34};
    if (id >= 100 && id <= 179) return {4, std::int64_t(id - 100) * 34};
    return {0, std::int64_t(id) * 34 - 6120};
}

std::int32_t saved_word(const World& world, const SavedAt& at, int byte) {
    const std::vector<std::uint8_t>& b = world.exactBuffers[std::size_t(at.block)];
    const std::int64_t i = at.offset + byte;
    if (i < 0 || std::uint64_t(i + 1) >= b.size()) return 0;
    return std::int16_t(std::uint16_t(b[std::size_t(i)] | (b[std::size_t(i + 1)] << 8)));
}

double abs_of(std::int32_t v) { return std::fabs(double(v)); }

// The major axis of a normal (largest component), and its two minor axes.
void plane_axes(const std::int32_t n[3], int& a, int& b, int& c) {
    if (abs_of(n[0]) >= abs_of(n[1]) && abs_of(n[0]) >= abs_of(n[2])) {
        a = 0;
    } else {
        a = abs_of(n[1]) < abs_of(n[2]) ? 2 : 1;
    }
    b = a == 0 ? 1 : 0;
    c = a == 2 ? 1 : 2;
}

double norm_of(const std::int32_t n[3]) {
    return std::sqrt(((double(n[0]) * n[0] + 0) + double(n[1]) * n[1]) + double(n[2]) * n[2]);
}

}  // namespace

// Each turn moves and negates components, so n turns in one move give the
// same bits as n single turns (a negation taken twice restores the sign).
Vec3 rotate_quarter_turns(Vec3 v, int n) {
    switch (n & 3) {
        case 1: return Vec3{v.z, v.y, -v.x};
        case 2: return Vec3{-v.x, v.y, -v.z};
        case 3: return Vec3{-v.z, v.y, v.x};
        default: return v;
    }
}

Vec3 rotate_quarter_turns_back(Vec3 v, int n) {
    switch (n & 3) {
        case 1: return Vec3{-v.z, v.y, v.x};
        case 2: return Vec3{-v.x, v.y, -v.z};
        case 3: return Vec3{v.z, v.y, -v.x};
        default: return v;
    }
}

Vec3 rodrigues(const Vec3& k, double c, double s, const Vec3& v) {
    const double d = (k.x * v.x + k.y * v.y) + k.z * v.z;
    const Vec3 kv{k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x};
    return Vec3{(kv.x * s + v.x * c) + (k.x * d) * (1 - c), (kv.y * s + v.y * c) + (k.y * d) * (1 - c),
                (kv.z * s + v.z * c) + (k.z * d) * (1 - c)};
}

void saved_element_record(const World& world, int id, Vec3& point, Vec3& unitNormal, double rows[9]) {
    const SavedAt at = saved_at(id);
    point = Vec3{double(saved_word(world, at, 4)), double(saved_word(world, at, 6)), double(saved_word(world, at, 8))};
    const double x = saved_word(world, at, 10), y = saved_word(world, at, 12), z = saved_word(world, at, 14);
    const double len = std::sqrt(((x * x + 0) + y * y) + z * z);
    unitNormal = Vec3{x / len, y / len, z / len};
    for (int k = 0; k < 9; ++k) rows[k] = saved_word(world, at, 16 + 2 * k) * 6.103515625e-05;
}

// The lattice searches.
//
// Both searches score every candidate of a fixed window and keep the first
// of the smallest scores. A candidate's score is, up to rounding, the
// distance of a linear form of the candidate's indices from a multiple of an
// integer m: with F the offset of the window's first candidate from that
// lattice (a real in [0, m)) and k the form's integer value, the score is
// dist(F - k, mZ) / L. So the window is first ranked by that value in
// integer residue steps, without a division or a rounding per candidate (a
// line whose residue steps by +-1 in closed form), and only the candidates
// within kRankMargin of the best are scored by the exact formula, in window
// order, which keeps the result and the order among equal scores bit for
// bit. Inside the bounds below rounding moves a score by less than 2e-10
// from its ranked value, some fifty times less than the margin; inputs
// outside them (huge or non-finite coordinates, huge normals, a zero major
// component) take the full scan.
namespace {

constexpr double kFastCoordinate = 65536;      // |p| bound of the ranked search
constexpr std::int32_t kFastNormal = 1 << 15;  // |n| bound of the ranked search
constexpr double kRankMargin = 1e-8;
// Rows this long or longer rank only their residue classes next to F; the
// nearest search's index penalty (at most 12e-6 over its window) must stay
// below the ranked step 1/L for that.
constexpr int kSortedFrom = 9;
constexpr double kSortedPenaltyBound = 2e-5;
// Along the wider search's solved axis a candidate farther than 8000 from p
// does not count; ranked values within this band of the limit are decided by
// the exact formula.
constexpr double kReachBand = 2;

bool fast_inputs(const double p[3], const std::int32_t n[3], int a) {
    for (int k = 0; k < 3; ++k) {
        if (!(std::fabs(p[k]) <= kFastCoordinate)) return false;
        if (n[k] > kFastNormal || n[k] < -kFastNormal) return false;
    }
    return n[a] != 0;
}

// std::floor, bit for bit, through the truncating conversion below 2^52:
// SSE2 has no rounding instruction, and the library call costs more than
// the arithmetic around it. Zeros keep their sign; NaN, the infinities and
// the integral magnitudes beyond 2^52 go to the library.
double floor_of(double x) {
    if (x == 0 || !(std::fabs(x) < 4503599627370496.0)) return std::floor(x);
    const double toward_zero = double(std::int64_t(x));
    return toward_zero > x ? toward_zero - 1 : toward_zero;
}

// x mod m in [0, m) for an integer x and m > 0.
std::int64_t residue(std::int64_t x, std::int64_t m) {
    const std::int64_t r = x % m;
    return r < 0 ? r + m : r;
}

// r + step modulo m, both in [0, m).
std::int64_t step_residue(std::int64_t r, std::int64_t step, std::int64_t m) {
    r += step;
    return r >= m ? r - m : r;
}

// r0 + sigma k modulo m, for r0 in [0, m), sigma = +-1 and k in [0, m).
std::int64_t line_residue(std::int64_t r0, int sigma, int k, std::int64_t m) {
    const std::int64_t r = sigma > 0 ? r0 + k : r0 - k;
    return r >= m ? r - m : (r < 0 ? r + m : r);
}

// F taken into [0, m). Within one period of it the floor is 0 or -1 and
// the general form comes to x itself or x + m (its own rounding checks
// included), without a division.
double offset_in(double x, std::int64_t m) {
    const double md = double(m);
    if (x >= 0 && x < md) return x;
    if (x < 0 && x > -md) {
        const double f = x + md;
        return f >= md ? f - md : f;
    }
    double f = x - md * floor_of(x / md);
    if (f < 0) f += md;
    if (f >= md) f -= md;
    return f;
}

// Distance of F - r from the multiples of m, for F in [0, m) and r in [0, m).
double lattice_distance(double F, std::int64_t r, std::int64_t m) {
    const double d = std::fabs(F - double(r));
    const double e = double(m) - d;
    return d < e ? d : e;
}

// x / n for an integer n: a division by 1 or -1 is exact, so it is the
// same number as x itself or its negation.
double divided(double x, std::int32_t n) {
    if (n == 1) return x;
    if (n == -1) return -x;
    return x / n;
}

// A candidate of a ranked window: its place in window order and its ranked value.
struct Ranked {
    int k;
    double rank;
};

// Steps of +-1 in residue let a line of the window be ranked in closed form:
// +1 or -1 when `step` is that modulo m, else 0.
int unit_step(std::int64_t step, std::int64_t m) {
    const std::int64_t r = residue(step, m);
    if (r == 1) return 1;
    if (r == m - 1) return -1;
    return 0;
}

// Along a line of K candidates whose residues run r0, r0 + sigma, ...
// (modulo m, sigma = +-1, K <= m), the distance of F from the residue falls
// towards the one place where the residue meets F and rises beyond it, so
// the line's least ranked values lie at its two ends or at the two
// positions about that place; any other position ranks at least the ranked
// step (1/L, far above the rank margin) above one of them. Their positions
// go to `out`; the count is returned.
int line_minima(double F, std::int64_t r0, int sigma, std::int64_t m, int K, int out[4]) {
    int count = 0;
    const auto add = [&](int k) {
        if (k < 0 || k >= K) return;
        for (int q = 0; q < count; ++q)
            if (out[q] == k) return;
        out[count++] = k;
    };
    add(0);
    add(K - 1);
    const double meet = offset_in(sigma > 0 ? F - double(r0) : double(r0) - F, m);
    if (meet < double(K)) {
        const int below = int(meet);
        add(below);
        add(below + 1);
    }
    return count;
}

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

// The sorted columns of a step, modulus and row length, kept for the thread
// in places chosen by the key: the faces of a mesh, and so the normals'
// components, recur from query to query. A lap over the curved shapes meets
// some hundreds of them before one comes round again, so a few dozen places
// would mostly be overwritten first.
const SortedColumns& sorted_columns(std::int64_t step, std::int64_t m, int columns) {
    struct Place {
        std::int64_t step = -1, m = 0;
        int columns = 0;
        SortedColumns sorted;
    };
    constexpr std::size_t kPlaces = 256;
    thread_local Place places[kPlaces];
    const std::uint64_t h = (std::uint64_t(step) * 0x9E3779B97F4A7C15ull) ^ (std::uint64_t(m) * 0xC2B2AE3D27D4EB4Full);
    Place& place = places[(h ^ (h >> 29) ^ std::uint64_t(columns)) % kPlaces];
    if (place.step != step || place.m != m || place.columns != columns) {
        place.sorted = SortedColumns(step, m, columns);
        place.step = step, place.m = m, place.columns = columns;
    }
    return place.sorted;
}

// The candidates of a ranked search kept for the exact formula, in window order.
int in_window_order(Ranked* list, int count, double least) {
    int kept = 0;
    for (int q = 0; q < count; ++q)
        if (list[q].rank <= least + kRankMargin) list[kept++] = list[q];
    // Rows ranked column by column leave the list in window order already,
    // and what is kept is mostly a handful: an insertion sort for those.
    const auto window_order = [](const Ranked& x, const Ranked& y) { return x.k < y.k; };
    if (kept > 16) {
        if (!std::is_sorted(list, list + kept, window_order)) std::sort(list, list + kept, window_order);
        return kept;
    }
    for (int q = 1; q < kept; ++q) {
        const Ranked r = list[q];
        int at = q;
        for (; at > 0 && r.k < list[at - 1].k; --at) list[at] = list[at - 1];
        list[at] = r;
    }
    return kept;
}

// The full scan of nearest_lattice_point_on_plane.
void nearest_scan(const double p[3], const std::int32_t n[3], int a, int b, int c, std::int32_t out[3]) {
    const double L = norm_of(n);
    const double rb = js_round(p[b]), rc = js_round(p[c]);
    out[0] = out[1] = out[2] = 0;
    double best = INFINITY;
    for (int i = -6; i <= 6; ++i) {
        for (int j = -6; j <= 6; ++j) {
            const double xb = i + rb, xc = j + rc;
            const double t = p[a] - ((xb - p[b]) * n[b] + (xc - p[c]) * n[c]) / n[a];
            const double rt = js_round(t);
            const double score = (std::fabs(t - rt) * abs_of(n[a])) / L + double(std::abs(i) + std::abs(j)) * 1e-6;
            if (score < best) {
                best = score;
                out[a] = js_to_int32(rt);
                out[b] = js_to_int32(xb);
                out[c] = js_to_int32(xc);
            }
        }
    }
}

}  // namespace

void nearest_lattice_point_on_plane(const double p[3], const std::int32_t n[3], std::int32_t out[3]) {
    int a, b, c;
    plane_axes(n, a, b, c);
    if (!fast_inputs(p, n, a)) {
        nearest_scan(p, n, a, b, c, out);
        return;
    }
    constexpr int kSide = 13;
    const double L = norm_of(n);
    const double rb = js_round(p[b]), rc = js_round(p[c]);
    // The major coordinate solved from the plane, and its score: the scan's own formula.
    const auto solve = [&](int i, int j, double& xb, double& xc, double& rt) {
        xb = i + rb, xc = j + rc;
        const double t = p[a] - ((xb - p[b]) * n[b] + (xc - p[c]) * n[c]) / n[a];
        rt = js_round(t);
        return (std::fabs(t - rt) * abs_of(n[a])) / L + double(std::abs(i) + std::abs(j)) * 1e-6;
    };
    // t times n[a] steps by -(i n[b] + j n[c]) over the window: the ranked
    // value is its distance from the multiples of m = |n[a]| (F the offset of
    // the window's first corner), plus the index penalty, whose steps (1e-6)
    // stay below the ranked step 1/L. A zero component makes the candidates
    // along its axis score alike but for the penalty, bit for bit, so only
    // its middle row or column can take the point.
    const std::int64_t m = std::abs(std::int64_t(n[a]));
    const double t0 = p[a] - (((-6 + rb) - p[b]) * n[b] + ((-6 + rc) - p[c]) * n[c]) / n[a];
    const double F = offset_in(t0 * double(n[a]), m), invL = 1 / L;
    const int iLo = n[b] == 0 ? 6 : 0, iHi = n[b] == 0 ? 6 : kSide - 1;
    const int jLo = n[c] == 0 ? 6 : 0, jHi = n[c] == 0 ? 6 : kSide - 1;
    Ranked list[kSide * kSide];
    int count = 0;
    double least = INFINITY;
    const auto rank = [&](int i, int j, std::int64_t r) {
        const double v = lattice_distance(F, r, m) * invL + double(std::abs(i - 6) + std::abs(j - 6)) * 1e-6;
        list[count++] = Ranked{i * kSide + j, v};
        if (v < least) least = v;
    };
    const int rows = iHi - iLo + 1, columns = jHi - jLo + 1;
    const int sigmaJ = columns > 1 && columns <= m ? unit_step(n[c], m) : 0;
    const int sigmaI = rows > 1 && rows <= m ? unit_step(n[b], m) : 0;
    const std::int64_t stepI = residue(n[b], m), stepJ = residue(n[c], m);
    const std::int64_t corner = residue(std::int64_t(n[b]) * iLo + std::int64_t(n[c]) * jLo, m);
    int at[4];
    if (sigmaJ != 0) {
        std::int64_t r0 = corner;
        for (int i = iLo; i <= iHi; ++i, r0 = step_residue(r0, stepI, m)) {
            for (int q = line_minima(F, r0, sigmaJ, m, columns, at) - 1; q >= 0; --q)
                rank(i, jLo + at[q], line_residue(r0, sigmaJ, at[q], m));
        }
    } else if (sigmaI != 0) {
        std::int64_t r0 = corner;
        for (int j = jLo; j <= jHi; ++j, r0 = step_residue(r0, stepJ, m)) {
            for (int q = line_minima(F, r0, sigmaI, m, rows, at) - 1; q >= 0; --q)
                rank(iLo + at[q], j, line_residue(r0, sigmaI, at[q], m));
        }
    } else if (columns >= kSortedFrom && stepJ != 0 && invL > kSortedPenaltyBound) {
        const SortedColumns& sorted = sorted_columns(stepJ, m, columns);
        std::int64_t rowStart = corner;
        for (int i = iLo; i <= iHi; ++i, rowStart = step_residue(rowStart, stepI, m))
            sorted.nearest_classes(F, rowStart, 0, columns - 1, [&](int q, std::int64_t r) { rank(i, jLo + q, r); });
    } else {
        std::int64_t rowStart = corner;
        for (int i = iLo; i <= iHi; ++i, rowStart = step_residue(rowStart, stepI, m)) {
            std::int64_t r = rowStart;
            for (int j = jLo; j <= jHi; ++j, r = step_residue(r, stepJ, m)) rank(i, j, r);
        }
    }
    const int kept = in_window_order(list, count, least);
    out[0] = out[1] = out[2] = 0;
    double best = INFINITY, xb, xc, rt;
    for (int q = 0; q < kept; ++q) {
        const double score = solve(list[q].k / kSide - 6, list[q].k % kSide - 6, xb, xc, rt);
        if (score < best) {
            best = score;
            out[a] = js_to_int32(rt);
            out[b] = js_to_int32(xb);
            out[c] = js_to_int32(xc);
        }
    }
}

namespace {

// One pass of the wider search: the axis u solved from the plane, v and the
// major axis a stepped; (out, e) as the scan of the pass leaves them.
struct WiderPass {
    const double* p;
    const std::int32_t* n;
    int a, u, v;
    double d, L, ra, rv;
};

void wider_scan(const WiderPass& w, std::int32_t out[3], double& e) {
    const double* p = w.p;
    const std::int32_t* n = w.n;
    for (int i = -2; i <= 2; ++i) {
        for (int j = -40; j <= 40; ++j) {
            const double xa = i + w.ra, xv = j + w.rv;
            const double xu = js_round(((w.d - n[w.a] * xa) - n[w.v] * xv) / n[w.u]);
            if (!(std::fabs(xu - p[w.u]) <= 8000)) continue;
            const double e2 = std::fabs(((w.d - n[w.a] * xa) - n[w.u] * xu) - n[w.v] * xv) / w.L;
            if (e2 < e) {
                e = e2;
                out[w.a] = js_to_int32(xa);
                out[w.u] = js_to_int32(xu);
                out[w.v] = js_to_int32(xv);
            }
        }
    }
}

void wider_ranked(const WiderPass& w, std::int32_t out[3], double& e) {
    constexpr int kRows = 5, kColumns = 81;
    const double* p = w.p;
    const std::int32_t* n = w.n;
    // The residual d - n[a] xa - n[v] xv steps by -(i n[a] + j n[v]) over the
    // window: its distance from the multiples of m = |n[u]| ranks the
    // candidates, and the solved xu, less p[u], steps by -(i n[a] + j n[v]) / n[u].
    const std::int64_t m = std::abs(std::int64_t(n[w.u]));
    const double xa0 = -2 + w.ra, xv0 = -40 + w.rv;
    const double r0 = (w.d - n[w.a] * xa0) - n[w.v] * xv0;
    const double F = offset_in(r0, m);
    const double reach0 = r0 / n[w.u] - p[w.u];
    const double stepA = double(n[w.a]) / n[w.u], stepV = double(n[w.v]) / n[w.u];
    const double invL = 1 / w.L;
    // With n[v] = 0 the candidates of a row score alike, bit for bit, and
    // only the row's first can take the point.
    const int columns = n[w.v] == 0 ? 1 : kColumns;
    constexpr double kLimit = 8000 + kReachBand;

    // Per row, the columns within reach: those near the reach limit are
    // scored whatever their rank; those surely within it form one run of
    // the row and compete by rank.
    Ranked sure[kRows * kColumns], near[kRows * kColumns];
    int sureCount = 0, nearCount = 0;
    double least = INFINITY;
    const std::int64_t stepI = residue(n[w.a], m), stepJ = residue(n[w.v], m);
    const int sigma = unit_step(n[w.v], m);
    const SortedColumns* sorted = nullptr;
    std::int64_t rowResidue = 0;
    for (int i = 0; i < kRows; ++i, rowResidue = step_residue(rowResidue, stepI, m)) {
        const double base = reach0 - stepA * i;
        // The columns whose reach can lie within the limit, one wider each side.
        int j0 = 0, j1 = columns - 1;
        if (stepV != 0) {
            const double lo = (base - kLimit) / stepV, hi = (base + kLimit) / stepV;
            const double first = floor_of(lo < hi ? lo : hi) - 1, last = -floor_of(-(lo < hi ? hi : lo)) + 1;
            if (!(first <= double(j1) && last >= 0)) continue;
            if (first > 0) j0 = int(first);
            if (last < double(j1)) j1 = int(last);
        }
        // 0 beyond reach, 1 near the limit, 2 surely within it.
        const auto kind = [&](int j) {
            const double reach = std::fabs(base - stepV * j);
            if (!(reach <= kLimit)) return 0;
            return reach > 8000 - kReachBand ? 1 : 2;
        };
        while (j0 <= j1 && kind(j0) != 2) {
            if (kind(j0) == 1) near[nearCount++] = Ranked{i * kColumns + j0, 0};
            ++j0;
        }
        while (j1 >= j0 && kind(j1) != 2) {
            if (kind(j1) == 1) near[nearCount++] = Ranked{i * kColumns + j1, 0};
            --j1;
        }
        if (j0 > j1) continue;
        const auto rank = [&](int j, std::int64_t r) {
            const double v = lattice_distance(F, r, m) * invL;
            sure[sureCount++] = Ranked{i * kColumns + j, v};
            if (v < least) least = v;
        };
        const std::int64_t first = residue(rowResidue + stepJ * j0, m);
        const int K = j1 - j0 + 1;
        if (sigma != 0 && K > 1 && K <= m) {
            int at[4];
            for (int q = line_minima(F, first, sigma, m, K, at) - 1; q >= 0; --q)
                rank(j0 + at[q], line_residue(first, sigma, at[q], m));
        } else if (K >= kSortedFrom && stepJ != 0) {
            if (!sorted) sorted = &sorted_columns(stepJ, m, columns);
            sorted->nearest_classes(F, rowResidue, j0, j1, rank);
        } else {
            std::int64_t r = first;
            for (int j = j0; j <= j1; ++j, r = step_residue(r, stepJ, m)) rank(j, r);
        }
    }
    int kept = in_window_order(sure, sureCount, least);
    for (int q = 0; q < nearCount; ++q) sure[kept++] = near[q];
    if (nearCount > 0) std::sort(sure, sure + kept, [](const Ranked& x, const Ranked& y) { return x.k < y.k; });
    // The scan's own formula, in window order. Its residuals are compared
    // before they are divided by L: the quotient rounds the same way for
    // every candidate, so only residuals within a relative 1e-14 of the
    // least can give the least score, and only theirs are divided.
    struct Scored {
        double xa, xu, xv, residual;
    };
    Scored scored[kRows * kColumns];
    int valid = 0;
    double leastResidual = INFINITY;
    for (int q = 0; q < kept; ++q) {
        const double xa = (sure[q].k / kColumns - 2) + w.ra, xv = (sure[q].k % kColumns - 40) + w.rv;
        const double xu = js_round(divided(((w.d - n[w.a] * xa) - n[w.v] * xv), n[w.u]));
        if (!(std::fabs(xu - p[w.u]) <= 8000)) continue;
        const double residual = std::fabs(((w.d - n[w.a] * xa) - n[w.u] * xu) - n[w.v] * xv);
        scored[valid++] = Scored{xa, xu, xv, residual};
        if (residual < leastResidual) leastResidual = residual;
    }
    for (int q = 0; q < valid; ++q) {
        const Scored& c = scored[q];
        if (!(c.residual <= leastResidual * (1 + 1e-14))) continue;
        const double e2 = c.residual / w.L;
        if (e2 < e) {
            e = e2;
            out[w.a] = js_to_int32(c.xa);
            out[w.u] = js_to_int32(c.xu);
            out[w.v] = js_to_int32(c.xv);
        }
    }
}

// A level plane, normal (0, N, 0) with |N| > 1 (the height stays the major
// axis), whose zero x component the caller has made 1: both scans then
// reduce to one line of candidates. In the nearest search the z candidates
// solve the same height bit for bit (their term is a signed zero times the
// zero z component, or NaN for all of them) and lose on the index penalty,
// so only the middle column can take the point; in the wider search, x
// solved, the z candidates score alike and only the first of each row can.
// What remains are the scans' own formulas, in the scans' order, on 13 and
// 5 candidates.
//
// Along the nearest search's line the solved height times N steps by -1, so
// its distance from the multiples of m = |N| falls towards the one place
// where it meets one and rises beyond it (m >= 13: the line is shorter than
// the period), and the index penalty's steps (1e-6) stay below the score's
// step 1/L: inside the ranked bounds only the line's ends and the two
// candidates about that place can score least, and only theirs are scored.
void level_plane_point(const double p[3], const std::int32_t n[3], std::int32_t out[3]) {
    constexpr int kLine = 13;
    const double L = norm_of(n);
    const double d = ((double(n[1]) * p[1]) + (double(n[0]) * p[0])) + (double(n[2]) * p[2]);
    // The nearest search: x stepped, the height solved.
    const double rb = js_round(p[0]), rc = js_round(p[2]), xc = 0 + rc;
    const auto height = [&](double xb) { return p[1] - ((xb - p[0]) * n[0] + (xc - p[2]) * n[2]) / n[1]; };
    int at[4], count = kLine;
    const std::int64_t m = std::abs(std::int64_t(n[1]));
    const bool ranked = m >= kLine && fast_inputs(p, n, 1);
    if (ranked) {
        // The line's first candidate, the two about the place where the
        // height meets the lattice (when it lies on the line) and the last,
        // in line order.
        const double meet = offset_in(height(-6 + rb) * double(n[1]), m);
        count = 0;
        at[count++] = 0;
        if (meet < double(kLine)) {
            const int below = int(meet);
            if (below > 0 && below < kLine - 1) at[count++] = below;
            if (below + 1 < kLine - 1) at[count++] = below + 1;
        }
        at[count++] = kLine - 1;
    }
    out[0] = out[1] = out[2] = 0;
    double best = INFINITY;
    for (int q = 0; q < count; ++q) {
        const int i = (ranked ? at[q] : q) - 6;
        const double xb = i + rb;
        const double t = height(xb);
        const double rt = js_round(t);
        const double score = (std::fabs(t - rt) * abs_of(n[1])) / L + double(std::abs(i)) * 1e-6;
        if (score < best) {
            best = score;
            out[1] = js_to_int32(rt);
            out[0] = js_to_int32(xb);
            out[2] = js_to_int32(xc);
        }
    }
    double e = std::fabs(d - ((double(out[1]) * n[1] + double(n[0]) * out[0]) + double(out[2]) * n[2])) / L;
    // The wider search: the height stepped, x solved from the plane. A
    // solved x more than 8000.5 from p (rounding moves it by at most one
    // half) is out of reach before it is rounded.
    const double ra = js_round(p[1]), xv = -40 + rc;
    for (int i = -2; i <= 2; ++i) {
        const double xa = i + ra;
        const double solved = ((d - n[1] * xa) - n[2] * xv) / n[0];
        if (std::fabs(solved - p[0]) > 8001) continue;
        const double xu = js_round(solved);
        if (!(std::fabs(xu - p[0]) <= 8000)) continue;
        const double e2 = std::fabs(((d - n[1] * xa) - n[0] * xu) - n[2] * xv) / L;
        if (e2 < e) {
            e = e2;
            out[1] = js_to_int32(xa);
            out[0] = js_to_int32(xu);
            out[2] = js_to_int32(xv);
        }
    }
}

}  // namespace

bool lattice_plane_normal(std::int32_t n[3], int& major, int& smaller, int& larger) {
    // Every plane of a flat road: one line of candidates, its x made 1.
    if (n[0] == 0 && n[2] == 0 && (n[1] > 1 || n[1] < -1)) {
        n[0] = 1;
        major = 1, smaller = 0, larger = 2;
        return true;
    }
    int b, c;
    plane_axes(n, major, b, c);
    smaller = abs_of(n[b]) <= abs_of(n[c]) ? b : c;
    larger = smaller == b ? c : b;
    // A zero smaller minor component becomes 1, in the caller's normal too.
    if (n[smaller] == 0) n[smaller] = 1;
    return false;
}

void project_to_lattice_plane(const double p[3], std::int32_t n[3], std::int32_t out[3]) {
    int a, s, t;
    if (lattice_plane_normal(n, a, s, t)) {
        level_plane_point(p, n, out);
        return;
    }
    const double L = norm_of(n);
    const double d = ((double(n[1]) * p[1]) + (double(n[0]) * p[0])) + (double(n[2]) * p[2]);
    nearest_lattice_point_on_plane(p, n, out);
    double e = std::fabs(d - ((double(out[1]) * n[1] + double(n[0]) * out[0]) + double(out[2]) * n[2])) / L;
    const bool fast = fast_inputs(p, n, a);
    const double ra = js_round(p[a]);
    const int passes[2][2] = {{s, t}, {t, s}};
    for (const auto& pass : passes) {
        const int u = pass[0], v = pass[1];
        if (n[u] == 0) continue;
        const WiderPass w{p, n, a, u, v, d, L, ra, js_round(p[v])};
        if (fast)
            wider_ranked(w, out, e);
        else
            wider_scan(w, out, e);
    }
}

void put_plane_point_and_normal(const ExactContext& ctx, const Vec3& P, const std::int32_t N8[3],
                                std::uint16_t words[17]) {
    std::int32_t point[3];
    if (ctx.world.phys.coll >= 1) {
        const double p[3] = {P.x, P.y, P.z};
        nearest_lattice_point_on_plane(p, N8, point);
    } else {
        point[0] = js_round_to_int32(P.x);
        point[1] = js_round_to_int32(P.y);
        point[2] = js_round_to_int32(P.z);
    }
    for (int i = 0; i < 3; ++i) {
        words[2 + i] = std::uint16_t(point[i]);
        words[5 + i] = std::uint16_t(N8[i]);
    }
}

void write_element_plane(ExactContext& ctx, int id, const Vec3& P, const Vec3& N) {
    // The saved record.
    Vec3 Pr{}, r{};
    double rows[9];
    saved_element_record(ctx.world, id, Pr, r, rows);
    // The axis and angle that turn the saved normal onto N.
    Vec3 k{N.z * r.y - N.y * r.z, N.x * r.z - N.z * r.x, N.y * r.x - N.x * r.y};
    const double F = std::sqrt(((k.x * k.x + 0) + k.y * k.y) + k.z * k.z);
    const double o = (N.x * r.x + N.y * r.y) + N.z * r.z;
    k = F > 1e-9 ? Vec3{k.x / F, k.y / F, k.z / F} : Vec3{1, 0, 0};

    std::uint16_t words[17];
    // Angle words.
    words[0] = std::uint16_t(js_round_to_uint32(quick_atan2(N.x, N.y) * kRadToAngle) & 0x3FF);
    words[1] = std::uint16_t(js_round_to_uint32(quick_atan2(-N.z, N.y) * kRadToAngle) & 0x3FF);
    // Normal and point words.
    const std::int32_t N8[3] = {js_round_to_int32(N.x * 8192), js_round_to_int32(N.y * 8192),
                                js_round_to_int32(N.z * 8192)};
    put_plane_point_and_normal(ctx, P, N8, words);
    // Orientation words: the saved rows turned with the normal.
    for (int v = 0; v < 3; ++v) {
        const Vec3 t = rodrigues(k, o, F, Vec3{rows[3 * v], rows[3 * v + 1], rows[3 * v + 2]});
        words[8 + 3 * v] = word_of(js_round(t.x * 16384));
        words[9 + 3 * v] = word_of(js_round(t.y * 16384));
        words[10 + 3 * v] = word_of(js_round(t.z * 16384));
    }
    for (int i = 0; i < 17; ++i)
        set_lin_word(ctx.mem, ctx.base + 34 * std::uint64_t(id) + 2 * std::uint64_t(i), words[i]);
}

double element_plane_height_at(const ExactContext& ctx, int id, int y0) {
    const std::int64_t rec = element_record_address(ctx.world, id);
    const auto w = [&](int byte) { return std::int32_t(lin_sword(ctx.mem, std::uint64_t(rec + byte))); };
    const double dy = ctx.p.y - double(w(6) + y0);
    if (id < 4) return dy;
    return (((ctx.p.x - double(w(4) + ds_get(ctx.mem, ds::kTileCentreX))) * w(10) + w(12) * dy) +
            w(14) * (ctx.p.z - double(w(8) + ds_get(ctx.mem, ds::kTileCentreZ)))) *
           0.0001220703125;
}

}  // namespace rivlox
