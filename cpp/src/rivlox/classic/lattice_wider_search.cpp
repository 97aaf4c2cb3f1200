// The wider lattice search: one minor axis solved from the plane, the major
// axis and the other minor axis stepped over a 5 x 81 window.
#include <cmath>
#include <cstdint>

#include "classic/lattice_ranking.hpp"
#include "classic/lattice_run_extremes.hpp"
#include "classic/lattice_unit_rows.hpp"
#include "classic/lattice_wider_classes.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox::lattice {

namespace {

constexpr int kRows = WiderWindowClasses::kRows, kColumns = WiderWindowClasses::kColumns;

// A candidate of the window, by row and column.
struct Candidate {
    int i, j;
};

// A row's columns within reach: those surely within it form one run
// [j0, j1] of the row (empty when j0 > j1) and compete by rank; those near
// the reach limit, the runs [n0, j0) before it and (j1, n1] after it, are
// scored whatever their rank. A row with none sure has all its near
// columns in the first run: j0 = n1 + 1.
struct RowReach {
    int n0, j0, j1, n1;
};

// The reach along the solved axis of a row's columns, |base - stepV j|,
// approximates |xu - p[u]| to within one half and a rounding: a column
// within 8000 - kReachBand of p[u] counts surely, one beyond 8000 +
// kReachBand surely not, and those between are left to the exact formula.
// The reach is linear in the column, so the sure columns and those within
// the outer limit are runs, found from where the reach crosses each limit
// (`inverse` is 1 / stepV). The band is widened by a hundredth each side,
// far more than the crossings' rounding, so no column lands on the wrong
// side of either limit; one may only be left to the exact formula.
void row_reach(double base, double stepV, double inverse, int columns, RowReach& row) {
    constexpr double kSure = 8000 - kReachBand - 0.01, kWithin = 8000 + kReachBand + 0.01;
    row.n0 = 0, row.j0 = 0, row.j1 = -1, row.n1 = -1;
    int s0 = 0, s1 = columns - 1, n0 = 0, n1 = columns - 1;
    if (stepV == 0) {
        // One column (n[v] = 0), its reach |base|.
        if (!(std::fabs(base) <= kWithin)) return;
        if (!(std::fabs(base) <= kSure)) s0 = columns;
    } else {
        // The columns [a, b] whose reach lies within `limit`: about the
        // column where the reach is 0, clamped to the row (in doubles
        // first: the crossings may lie far outside it).
        const double centre = base * inverse, perUnit = std::fabs(inverse);
        // Within the row the conversion truncates: the ceiling and the floor
        // of a positive number. (A crossing that is not a number leaves the
        // row empty.)
        const auto run = [&](double limit, int& a, int& b) {
            const double lo = centre - limit * perUnit, hi = centre + limit * perUnit;
            if (!(lo > 0)) {
                a = 0;
            } else if (!(lo <= double(columns - 1))) {
                a = columns;
            } else {
                a = int(lo);
                a += double(a) < lo ? 1 : 0;
            }
            if (!(hi >= 0))
                b = -1;
            else
                b = hi >= double(columns - 1) ? columns - 1 : int(hi);
        };
        run(kSure, s0, s1);
        run(kWithin, n0, n1);
        if (n0 > n1) return;
    }
    row.n0 = n0, row.n1 = n1;
    if (s0 > s1) {
        // None sure: every column within the outer limit is near.
        row.j0 = n1 + 1, row.j1 = n1;
        return;
    }
    row.j0 = s0, row.j1 = s1;
}

// Whether every candidate of the window is surely within reach: the reach
// is linear in the row and the column, so its greatest magnitude is that at
// the window's centre plus the spread to a corner (taken a hundredth inside
// the sure limit, far more than their rounding).
bool window_within_reach(double reach0, double stepA, double stepV, int columns) {
    const double half = 0.5 * (columns - 1);
    const double centre = (reach0 - stepA * 2) - stepV * half;
    return std::fabs(centre) + (std::fabs(stepA) * 2 + std::fabs(stepV) * half) <= 8000 - kReachBand - 0.01;
}

// The scan's own formula on the listed candidates, in window order: the
// scan's choice among them, its score kept as the scan keeps it. Once e has
// come down to `settled`, which no candidate scores below, none after can
// take the point.
void score_in_window_order(const WiderPass& w, const Candidate* list, int count, std::int32_t out[3], double& e,
                           double settled = -INFINITY) {
    const std::int32_t* n = w.n;
    for (int q = 0; q < count && !(e <= settled); ++q) {
        const double xa = (list[q].i - 2) + w.ra, xv = (list[q].j - 40) + w.rv;
        const double xu = js_round(divided(((w.d - n[w.a] * xa) - n[w.v] * xv), n[w.u]));
        if (!(std::fabs(xu - w.p[w.u]) <= 8000)) continue;
        const double e2 = std::fabs(((w.d - n[w.a] * xa) - n[w.u] * xu) - n[w.v] * xv) / w.L;
        if (e2 < e) {
            e = e2;
            out[w.a] = js_to_int32(xa);
            out[w.u] = js_to_int32(xu);
            out[w.v] = js_to_int32(xv);
        }
    }
}

}  // namespace

// Every candidate of the window in window order, through the same formula.
void wider_scan(const WiderPass& w, std::int32_t out[3], double& e) {
    Candidate all[kRows * kColumns];
    int count = 0;
    for (int i = 0; i < kRows; ++i)
        for (int j = 0; j < kColumns; ++j) all[count++] = Candidate{i, j};
    score_in_window_order(w, all, count, out, e);
}

namespace {

// The window's candidates in window order, each row's near ones about the
// columns its sure run gives, `run(i, row, add)` calling add(j) for those.
// Where no row has near columns (`near` false) only the runs are walked.
template <typename Run>
int row_by_row(const RowReach* rows, bool near, Candidate* list, const Run& run) {
    int count = 0;
    for (int i = 0; i < kRows; ++i) {
        const RowReach& row = rows[i];
        if (near)
            for (int j = row.n0; j < row.j0; ++j) list[count++] = Candidate{i, j};
        if (row.j0 <= row.j1) run(i, row, [&](std::int64_t j) { list[count++] = Candidate{i, int(j)}; });
        if (near)
            for (int j = row.j1 + 1; j <= row.n1; ++j) list[count++] = Candidate{i, j};
    }
    return count;
}

// A unit solved component: one residue class, and a row whose residuals
// are alike gives only its first sure column to the scan's formula. Nor
// does it give that one where an alike row before it, already listed,
// leaves no greater residual: that row's first sure column, which counts, is
// scored first, leaving e at most its score, and this row's score, its
// residual over L, is no less (the division keeps the order), so it cannot
// take the point on the scan's strict `<`.
//
// The rows are scored one by one, in window order, each as soon as its
// reach (`row_of(i, row)`) is known: where e has come down to `settled`,
// which no candidate of the pass scores below, the rows after it are left
// out, their reach not taken.
template <typename RowOf>
void unit_modulus_pass(const WiderPass& w, const RowOf& row_of, double settled, std::int32_t out[3], double& e) {
    const std::int32_t* n = w.n;
    double listed = INFINITY;  // the least residual of an alike row listed
    for (int i = 0; i < kRows && !(e <= settled); ++i) {
        RowReach row;
        row_of(i, row);
        Candidate list[kColumns];
        int count = 0;
        for (int j = row.n0; j < row.j0; ++j) list[count++] = Candidate{i, j};
        if (row.j0 <= row.j1) {
            const double A = w.d - n[w.a] * ((i - 2) + w.ra);
            const double q0 = n[w.v] * ((row.j0 - 40) + w.rv), q1 = n[w.v] * ((row.j1 - 40) + w.rv);
            if (!unit_row_alike(A, q0, q1)) {
                for (int j = row.j0; j <= row.j1; ++j) list[count++] = Candidate{i, j};
            } else if (const double residual = unit_row_residual(A); residual < listed) {
                listed = residual;
                list[count++] = Candidate{i, row.j0};
            }
        }
        for (int j = row.j1 + 1; j <= row.n1; ++j) list[count++] = Candidate{i, j};
        score_in_window_order(w, list, count, out, e, settled);
    }
}

// The least and the greatest x = (c[i] + j s) mod m over the rows' sure
// runs, where every run has them in closed form; false else.
bool runs_in_closed_form(const std::int64_t c[kRows], std::int64_t s, std::int64_t m, const ResidueColumns& solve,
                         const RowReach* rows, std::int64_t& least, std::int64_t& greatest) {
    least = m, greatest = -1;
    for (int i = 0; i < kRows; ++i) {
        if (rows[i].j0 > rows[i].j1) continue;
        std::int64_t lo, hi;
        if (!run_extremes(c[i], rows[i].j0, rows[i].j1, s, m, solve.divisor(), solve.period(), lo, hi)) return false;
        if (lo < least) least = lo;
        if (hi > greatest) greatest = hi;
    }
    return true;
}

// The sure columns of the classes next to F, found class by class outward
// from F, where a class has one column at most in a row.
//
// The scan takes, of the candidates that count and score below e, the
// first of the least score; so any set of candidates scored in window order
// leaves the scan's point where it holds every candidate whose score can be
// least and below e. A candidate's score lies within 2e-10 of its rank,
// the cyclic distance of its class r from F over L. So a class farther
// from F than (e + kRankMargin) L cannot score below e, and where the
// nearest class with a sure column lies at distance D, one farther than
// D + 2 kRankMargin L cannot score least (D's own sure candidate scores
// less): the margins leave far more than the roundings of the distances.
// The integers k are taken in the order of their distance from F (the
// nearer of the next below and the next above F first), each class
// (k - f - 1) mod m as its x, until the next lies beyond the bound; every
// class found on the way is kept. False where that takes more than
// kOutwardClasses classes, or more than m (they would repeat): the ranking
// of the window decides then.
// Four: on the stunt lap's planes more classes found one by one save less
// ranking than the passes that go on to rank anyway spend on them.
constexpr int kOutwardClasses = 4;

struct OutwardColumns {
    int count[kRows];
    std::int64_t column[kRows][kOutwardClasses];  // each row's in column order
};

template <typename ColumnOf>
bool classes_outward(double F, std::int64_t f, std::int64_t m, double e, double L, const RowReach* rows,
                     const ColumnOf& column_of, OutwardColumns& found) {
    double bound = (e + kRankMargin) * L;
    bool any = false;
    std::int64_t down = f, up = f + 1;  // the next integers below and above F
    double toDown = F - double(down), toUp = double(up) - F;
    for (int i = 0; i < kRows; ++i) found.count[i] = 0;
    for (int classes = 0;; ++classes) {
        const bool below = toDown <= toUp;
        const double distance = below ? toDown : toUp;
        if (!(distance <= bound)) return true;
        if (classes == kOutwardClasses || classes == m) return false;
        const std::int64_t x = residue((below ? down : up) - f - 1, m);
        if (below)
            --down, toDown = F - double(down);
        else
            ++up, toUp = double(up) - F;
        bool present = false;
        for (int i = 0; i < kRows; ++i) {
            const std::int64_t j = column_of(i, x);
            if (j < rows[i].j0 || j > rows[i].j1) continue;
            // Classes' columns differ: each row's kept sorted by insertion.
            std::int64_t* js = found.column[i];
            int q = found.count[i]++;
            for (; q > 0 && js[q - 1] > j; --q) js[q] = js[q - 1];
            js[q] = j;
            present = true;
        }
        if (present && !any) {
            any = true;
            const double nearest = distance + 2 * kRankMargin * L;
            if (nearest < bound) bound = nearest;
        }
    }
}

// The sure candidates that can take the point: where a class has one
// column at most in a row and few classes need be looked at, those of the
// classes found outward from F. Else the two residue classes next to F
// over the sure runs, their ranks by the ranking's own formula, and those
// within the margin of the least; then each row's columns of the kept
// classes.
//
// Every sure candidate ranks at least `best`, the lesser of the two ranks,
// and its score lies within 2e-10 of its rank. Where `best` exceeds the
// score e the pass is handed by more than the margin, no sure candidate's
// score can fall below e (nor below any smaller e the near ones leave, as
// the scan takes a candidate only on a strict `<`): the pass lists only
// its near candidates then.
int nearest_class_candidates(const WiderPass& w, std::int64_t m, double r0, int columns, bool whole,
                             const RowReach* rows, bool near, double e, Candidate* list) {
    const std::int32_t* n = w.n;
    const double F = offset_in(r0, m);
    const std::int64_t f = std::int64_t(F);  // F in [0, m): its floor
    const std::int64_t stepI = residue(n[w.a], m), stepJ = residue(n[w.v], m);
    // c_i = R_i - f - 1 modulo m, R_i stepping by n[a] from row to row.
    std::int64_t c[kRows];
    c[0] = m - 1 - f;
    for (int i = 1; i < kRows; ++i) c[i] = step_residue(c[i - 1], stepI, m);
    const ResidueColumns solve(stepJ, m);
    const std::int64_t P = solve.period();
    // Row i's least column of the class whose x is `x`, -1 when none.
    const auto column_of = [&](int i, std::int64_t x) -> std::int64_t {
        std::int64_t t = x - c[i];
        if (t < 0) t += m;
        return solve.first(t);
    };
    OutwardColumns found;
    if (P >= columns && classes_outward(F, f, m, e, w.L, rows, column_of, found)) {
        return row_by_row(rows, near, list, [&](int i, const RowReach&, const auto& add) {
            for (int q = 0; q < found.count[i]; ++q) add(found.column[i][q]);
        });
    }
    std::int64_t least, greatest;
    if (!runs_in_closed_form(c, stepJ, m, solve, rows, least, greatest)) {
        WiderWindowClasses classes(m, stepJ, columns);
        if (whole) {
            classes.rank_whole_rows(c);
        } else {
            int j0[kRows], j1[kRows];
            for (int i = 0; i < kRows; ++i) j0[i] = rows[i].j0, j1[i] = rows[i].j1;
            classes.rank(c, j0, j1);
        }
        least = classes.least(), greatest = classes.greatest();
    }
    const auto class_of = [&](std::int64_t x) {
        const std::int64_t r = x + f + 1;
        return r >= m ? r - m : r;
    };
    const double invL = 1 / w.L;
    const double distanceAbove = lattice_distance(F, class_of(least), m);
    const double distanceBelow = lattice_distance(F, class_of(greatest), m);
    const double above = distanceAbove * invL, below = distanceBelow * invL;
    const double best = above < below ? above : below;
    if (best > e + kRankMargin) return row_by_row(rows, near, list, [](int, const RowReach&, const auto&) {});
    const bool keepAbove = above <= best + kRankMargin, keepBelow = greatest != least && below <= best + kRankMargin;

    // Where a class has many columns in a row, they may leave one residual.
    // A kept class within m/2 - 2 of F has candidates whose exact residual
    // |A - Q - n[u] N| (N the integer nearest (A - Q) / n[u]) is at most
    // m/2 - 1: the roundings of F and of the rows' A move it by far less
    // than one. Along a row whose A - Q and |Q| + m/2 stay below D (as for a
    // unit component), A - Q is exact; its quotient by n[u] lies at least
    // 1/m >= 2^-15 from the half-integers, and below 2^33 (|A - Q| < 2^34
    // inside the ranked bounds), so its rounding (half an ulp, 2^-20 at
    // most) leaves xu = N; and A - n[u] xu and the residual are exact. The
    // columns of one class differ in Q by multiples t n[u], and in xu by -t,
    // so they leave the same double: only the first in the run can take the
    // point.
    const double halfM = 0.5 * double(m);
    const bool classesAlike = (!keepAbove || distanceAbove <= halfM - 2) && (!keepBelow || distanceBelow <= halfM - 2);

    return row_by_row(rows, near, list, [&](int i, const RowReach& row, const auto& add) {
        std::int64_t ja = keepAbove ? column_of(i, least) : -1, jb = keepBelow ? column_of(i, greatest) : -1;
        if (P >= columns) {
            // A class has one column at most.
            const auto in_run = [&](std::int64_t j) {
                if (j >= row.j0 && j <= row.j1) add(j);
            };
            in_run(ja < jb ? ja : jb);
            in_run(ja < jb ? jb : ja);
            return;
        }
        // Both classes' columns step by P from their first in the run:
        // merged in column order.
        const auto from_run = [&](std::int64_t j) {
            if (j < 0) return std::int64_t(kColumns);
            return j >= row.j0 ? j : j + (row.j0 - j + P - 1) / P * P;
        };
        ja = from_run(ja), jb = from_run(jb);
        const double A = w.d - n[w.a] * ((i - 2) + w.ra);
        const double q0 = n[w.v] * ((row.j0 - 40) + w.rv), q1 = n[w.v] * ((row.j1 - 40) + w.rv);
        if (classesAlike && row_residuals_exact(A, q0, q1, halfM)) {
            // Each class's first column in the run, in column order.
            const std::int64_t first = ja < jb ? ja : jb, second = ja < jb ? jb : ja;
            if (first <= row.j1) add(first);
            if (second <= row.j1) add(second);
            return;
        }
        for (;;) {
            const std::int64_t j = ja < jb ? ja : jb;
            if (j > row.j1) break;
            add(j);
            (j == ja ? ja : jb) += P;
        }
    });
}

}  // namespace

void wider_ranked(const WiderPass& w, std::int32_t out[3], double& e, double settled) {
    const double* p = w.p;
    const std::int32_t* n = w.n;
    // The residual d - n[a] xa - n[v] xv steps by -(i n[a] + j n[v]) over the
    // window: its distance from the multiples of m = |n[u]| ranks the
    // candidates, and the solved xu, less p[u], steps by -(i n[a] + j n[v]) / n[u].
    const std::int64_t m = std::abs(std::int64_t(n[w.u]));
    const double xa0 = -2 + w.ra, xv0 = -40 + w.rv;
    const double r0 = (w.d - n[w.a] * xa0) - n[w.v] * xv0;
    const double reach0 = r0 / n[w.u] - p[w.u];
    const double stepA = double(n[w.a]) / n[w.u], stepV = double(n[w.v]) / n[w.u];
    // With n[v] = 0 the candidates of a row score alike, bit for bit, and
    // only the row's first can take the point.
    const int columns = n[w.v] == 0 ? 1 : kColumns;

    // A window surely within reach has every row whole: of 81 columns, or
    // of one.
    static constexpr RowReach kWhole[2][kRows] = {
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{0, 0, 80, 80}, {0, 0, 80, 80}, {0, 0, 80, 80}, {0, 0, 80, 80}, {0, 0, 80, 80}}};
    static_assert(kColumns == 81, "whole rows of 81 columns");
    RowReach cut[kRows];
    const bool whole = window_within_reach(reach0, stepA, stepV, columns);
    const RowReach* rows = whole ? kWhole[columns == kColumns] : cut;
    const double inverse = whole || stepV == 0 ? 0 : 1 / stepV;
    if (m == 1) {
        unit_modulus_pass(
            w,
            [&](int i, RowReach& row) {
                if (whole)
                    row = rows[i];
                else
                    row_reach(reach0 - stepA * i, stepV, inverse, columns, row);
            },
            settled, out, e);
        return;
    }
    bool anySure = whole, near = false;
    if (!whole) {
        for (int i = 0; i < kRows; ++i) row_reach(reach0 - stepA * i, stepV, inverse, columns, cut[i]);
        for (const RowReach& row : cut) {
            anySure = anySure || row.j0 <= row.j1;
            near = near || row.n0 < row.j0 || row.j1 < row.n1;
        }
    }

    Candidate list[kRows * kColumns];
    int count;
    if (anySure)
        count = nearest_class_candidates(w, m, r0, columns, whole, rows, near, e, list);
    else
        count = row_by_row(rows, near, list, [](int, const RowReach&, const auto&) {});
    score_in_window_order(w, list, count, out, e, settled);
}

}  // namespace rivlox::lattice
