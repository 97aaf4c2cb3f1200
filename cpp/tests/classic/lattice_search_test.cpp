// The ranked lattice searches of the exact element planes against plain scans
// of their windows: the same point, the same changed normal and the same
// choice among equal scores, on the inputs the reference races give them and
// on seeded random planes chosen to make ties, near-ties, steep and flat
// normals, zero, unit and small components, half-integer coordinates and
// inputs outside the ranked search's bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "classic/exact_element.hpp"
#include "classic/lattice_projection_optimum.hpp"
#include "classic/lattice_ranking.hpp"
#include "classic/lattice_run_extremes.hpp"
#include "classic/lattice_unit_rows.hpp"
#include "classic/lattice_wider_classes.hpp"
#include "lattice_scan_oracle.hpp"

namespace rivlox {
namespace {

struct LatticeInput {
    double p[3];
    std::int32_t n[3];
};

std::string describe(const LatticeInput& in) {
    char text[200];
    std::snprintf(text, sizeof text, "p (%a, %a, %a) n (%d, %d, %d)", in.p[0], in.p[1], in.p[2], in.n[0], in.n[1],
                  in.n[2]);
    return text;
}

// Both searches on one input; a difference names the input.
void expect_same_search(const LatticeInput& in) {
    std::int32_t got[3], want[3];
    nearest_lattice_point_on_plane(in.p, in.n, got);
    test::oracle_nearest_lattice_point(in.p, in.n, want);
    ASSERT_TRUE(got[0] == want[0] && got[1] == want[1] && got[2] == want[2]) << "nearest, " << describe(in);

    std::int32_t n1[3] = {in.n[0], in.n[1], in.n[2]}, n2[3] = {in.n[0], in.n[1], in.n[2]};
    project_to_lattice_plane(in.p, n1, got);
    test::oracle_project_to_lattice_plane(in.p, n2, want);
    ASSERT_TRUE(got[0] == want[0] && got[1] == want[1] && got[2] == want[2]) << "project, " << describe(in);
    ASSERT_TRUE(n1[0] == n2[0] && n1[1] == n2[1] && n1[2] == n2[2]) << "project's normal, " << describe(in);
}

std::vector<LatticeInput> recorded_inputs(const std::string& name) {
    std::ifstream file(YELK_SOURCE_DIR "/cpp/tests/classic/" + name);
    std::vector<LatticeInput> inputs;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        LatticeInput in{};
        char x[64], y[64], z[64];
        if (std::sscanf(line.c_str(), "%63s %63s %63s %d %d %d", x, y, z, &in.n[0], &in.n[1], &in.n[2]) != 6) continue;
        in.p[0] = std::strtod(x, nullptr);
        in.p[1] = std::strtod(y, nullptr);
        in.p[2] = std::strtod(z, nullptr);
        inputs.push_back(in);
    }
    return inputs;
}

TEST(LatticeSearch, RecordedRaceInputsGiveTheScansPoints) {
    const std::vector<LatticeInput> inputs = recorded_inputs("lattice_inputs.txt");
    ASSERT_EQ(inputs.size(), 1200u);
    for (const LatticeInput& in : inputs) expect_same_search(in);
}

// The loops, spirals and half-pipes of the stunt track: interpolated
// contact normals, almost every one of them new, a third with a unit
// smaller component, and many small moduli.
TEST(LatticeSearch, RecordedStuntLapInputsGiveTheScansPoints) {
    const std::vector<LatticeInput> inputs = recorded_inputs("lattice_curved_inputs.txt");
    ASSERT_EQ(inputs.size(), 2400u);
    for (const LatticeInput& in : inputs) expect_same_search(in);
}

// The seeded inputs. The generator's raw 64-bit words are mapped by hand, so
// every standard library draws the same inputs.
class Draw {
public:
    explicit Draw(std::uint64_t seed) : engine_(seed) {}
    double unit() { return double(engine_() >> 11) * 0x1p-53; }
    std::int32_t integer(std::int32_t lo, std::int32_t hi) {
        return lo + std::int32_t(engine_() % std::uint64_t(std::int64_t(hi) - lo + 1));
    }
    double coordinate(double range) {
        switch (integer(0, 5)) {
            case 0: return double(integer(-int(range), int(range)));        // on the lattice
            case 1: return double(integer(-int(range), int(range))) + 0.5;  // half way: the rounding's tie
            case 2: return (unit() - 0.5) * 1e-6;                           // about zero, either sign
            default: return (unit() * 2 - 1) * range;
        }
    }

private:
    std::mt19937_64 engine_;
};

// A normal of the kind the plane writers make, 8192 long (js_round of the
// unit normal), with zero components, equal components and sign changes.
void draw_normal(Draw& draw, std::int32_t n[3]) {
    const int kind = draw.integer(0, 6);
    if (kind == 0) {  // small integers: many equal scores
        for (int k = 0; k < 3; ++k) n[k] = draw.integer(-3, 3);
        if (n[0] == 0 && n[1] == 0 && n[2] == 0) n[1] = 1;
        return;
    }
    double v[3];
    for (double& x : v) x = draw.unit() * 2 - 1;
    if (kind == 1) v[draw.integer(0, 2)] = 0;                             // one zero component
    if (kind == 2) v[draw.integer(0, 2)] = 0, v[draw.integer(0, 2)] = 0;  // an axis, or one zero
    if (kind == 3) v[1] = std::fabs(v[0]);                                // equal major candidates
    if (kind == 4) v[1] = 1, v[0] *= 0.2, v[2] *= 0.2;                    // a gentle road
    const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int k = 0; k < 3; ++k) n[k] = len > 0 ? js_to_int32(js_round(v[k] / len * 8192)) : (k == 1 ? 8192 : 0);
    if (n[0] == 0 && n[1] == 0 && n[2] == 0) n[1] = 8192;
    if (kind == 5) {
        // Minor components one step from a multiple of the major one: the
        // residues walk by +-1, as on a road whose zero component became 1.
        int a = 0;
        for (int k = 1; k < 3; ++k)
            if (std::abs(n[k]) > std::abs(n[a])) a = k;
        const std::int32_t major = std::abs(n[a]);
        for (int k = 0; k < 3; ++k) {
            if (k == a) continue;
            const std::int32_t pick[4] = {1, -1, major - 1, 1 - major};
            n[k] = draw.integer(0, 3) == 0 ? n[k] : pick[draw.integer(0, 3)];
        }
    }
}

TEST(LatticeSearch, SeededPlanesGiveTheScansPoints) {
    Draw draw(0x5EED39);
    for (int k = 0; k < 40000; ++k) {
        LatticeInput in{};
        const double range = k % 4 == 0 ? 60000 : 1500;
        for (double& x : in.p) x = draw.coordinate(range);
        draw_normal(draw, in.n);
        expect_same_search(in);
        if (testing::Test::HasFatalFailure()) return;
    }
}

// Normals with one small minor component and one large: the wider search
// solves along the small one, so most of its rows reach past the 8000-unit
// limit at one end or both and are cut to a run of columns inside it, and
// the small moduli make the columns' residues repeat within a row.
TEST(LatticeSearch, RowsCutByTheReachLimitAndRepeatingResiduesGiveTheScansPoints) {
    Draw draw(0xC0717);
    for (int k = 0; k < 20000; ++k) {
        LatticeInput in{};
        for (double& x : in.p) x = draw.coordinate(k % 2 == 0 ? 60000 : 3000);
        const int major = draw.integer(0, 2), small = (major + draw.integer(1, 2)) % 3, large = 3 - major - small;
        in.n[major] = draw.integer(0, 1) == 0 ? 8192 - draw.integer(0, 400) : -8000;
        in.n[small] = draw.integer(2, 48) * (draw.integer(0, 1) == 0 ? 1 : -1);
        in.n[large] = draw.integer(1500, 7900) * (draw.integer(0, 1) == 0 ? 1 : -1);
        expect_same_search(in);
        if (testing::Test::HasFatalFailure()) return;
    }
}

// The second wider pass is left out where the first has scored every point
// it could take: its solved component then stays within the first pass's
// columns. Normals about the bound of that (the larger minor component near
// (5 |n[a]| + 81 |n[s]|) / 79, either side), with coordinates on a coarse
// grid, half-integers among them, so that both passes' residuals are exact
// and the solved components reach the window's corners.
TEST(LatticeSearch, SecondPassesAboutTheFirstPassesColumnsGiveTheScansPoints) {
    Draw draw(0xC0BE5);
    for (int k = 0; k < 30000; ++k) {
        LatticeInput in{};
        for (double& x : in.p) {
            // Now and then a coordinate of any digits, where the passes' residuals round.
            const double grid[] = {1, 0.5, 0.125, 1.0 / 64};
            x = k % 4 == 0 ? draw.coordinate(8000) : double(draw.integer(-8000, 8000)) * grid[draw.integer(0, 3)];
        }
        const int a = draw.integer(0, 2), s = (a + draw.integer(1, 2)) % 3, t = 3 - a - s;
        const std::int32_t na = draw.integer(0, 1) == 0 ? 8192 : draw.integer(200, 32768);
        // Small components solved by the first pass leave it residuals near half their size.
        const std::int32_t ns = k % 8 == 0 ? 1 : draw.integer(2, k % 3 == 0 ? 4 : std::max(2, na / 60));
        const std::int32_t nt = std::clamp<std::int32_t>((5 * na + 81 * ns) / draw.integer(70, 100), ns, na);
        const auto sign = [&] { return draw.integer(0, 1) == 0 ? 1 : -1; };
        in.n[a] = na * sign(), in.n[s] = ns * sign(), in.n[t] = nt * sign();
        expect_same_search(in);
        if (testing::Test::HasFatalFailure()) return;
    }
}

// The nearest search takes its residue classes from 16-bit lanes up to a
// major component of 2^15, and small majors make classes of many members;
// beyond a norm of 50000 it ranks every candidate. Majors about those sizes
// and the window's 13 and 169 candidates, with minor components of any size
// up to the major.
TEST(LatticeSearch, MajorComponentsAtTheSearchesBoundsGiveTheScansPoints) {
    Draw draw(0xB0B5);
    const std::int32_t majors[] = {1, 2, 12, 13, 14, 168, 169, 170, 4096, 16384, 16385, 32767, 32768};
    for (const std::int32_t major : majors) {
        for (int k = 0; k < 1500; ++k) {
            LatticeInput in{};
            for (double& x : in.p) x = draw.coordinate(k % 2 == 0 ? 60000 : 1500);
            const int a = draw.integer(0, 2);
            for (int q = 0; q < 3; ++q) {
                // Minors up to the major, small ones and zeros among them.
                const std::int32_t reach = k % 4 == 0 ? std::min<std::int32_t>(major, 40) : major;
                in.n[q] = q == a ? (draw.integer(0, 1) == 0 ? major : -major) : draw.integer(-reach, reach);
            }
            expect_same_search(in);
            if (testing::Test::HasFatalFailure()) return;
        }
    }
}

// Inputs outside the ranked search's bounds take the scan itself; the
// results must still agree, with NaN and infinite coordinates, a zero
// normal and normals beyond the writers' 8192.
TEST(LatticeSearch, InputsOutsideTheRankedBoundsGiveTheScansPoints) {
    const double kNaN = std::nan("");
    const LatticeInput cases[] = {
        {{kNaN, 3.25, 7.5}, {0, 8192, 0}},        {{1.5, INFINITY, -2.25}, {100, 8000, -1700}},
        {{1.5, 2.5, -INFINITY}, {0, 8192, 0}},    {{1e9, 2.5, 3.75}, {0, 8192, 0}},
        {{65536.5, 2.5, 3.75}, {1265, 8094, 0}},  {{12.5, -7.25, 3.125}, {0, 0, 0}},
        {{12.5, -7.25, 3.125}, {1 << 16, 3, -5}}, {{12.5, -7.25, 3.125}, {-2147483647, 2147483647, 0}},
        {{-0.0, -0.0, -0.0}, {0, 8192, 0}},       {{0.5, 0.5, 0.5}, {5793, 5793, 0}},
    };
    for (const LatticeInput& in : cases) expect_same_search(in);
}

// A flat road's normal (0, N, 0) takes a line search of its own; it must
// give the scans' points for every height N, either sign, the smallest
// heights where the major axis could change, the heights about the line's
// length of 13 (below it the whole line is scored), and coordinates on, half
// way between and far off the lattice, non-finite ones among them.
TEST(LatticeSearch, LevelPlanesGiveTheScansPoints) {
    Draw draw(0x1E7E1);
    const std::int32_t heights[] = {8192,    -8192,         2,         -2, 1, -1, 3, 12, -13, 13, 14, 8191,
                                    1 << 15, (1 << 15) + 1, 2147483647};
    const double specials[] = {std::nan(""), INFINITY, -INFINITY, -0.0, 1e9, 65536.5, 8000.5, -3.5e-12};
    for (const std::int32_t height : heights) {
        for (int k = 0; k < 6000; ++k) {
            LatticeInput in{{0, 0, 0}, {0, height, 0}};
            const double range = k % 3 == 0 ? 60000 : 1500;
            for (double& x : in.p) x = draw.coordinate(range);
            if (k % 50 == 0) in.p[draw.integer(0, 2)] = specials[draw.integer(0, 7)];
            expect_same_search(in);
            if (testing::Test::HasFatalFailure()) return;
        }
    }
}

// The level roads' own case, a point at height zero (either sign), is
// decided without scoring where N lies beyond the wider search's reach; the
// heights about that reach, at and beyond the ranked bounds, and coordinates
// at those bounds, half way between lattice points or not finite must still
// give the scans' points.
TEST(LatticeSearch, LevelPlanesAtHeightZeroGiveTheScansPoints) {
    Draw draw(0x2E80);
    const std::int32_t heights[] = {8192, -8192, 8001,    -8001,      8002,          -8002,
                                    8003, 14,    1 << 15, -(1 << 15), (1 << 15) + 1, 2147483647};
    const double specials[] = {65536, -65536, 65536.5, -65536.5, 0.5, -0.5, -0.0, 8000.5, std::nan(""), -INFINITY};
    for (const std::int32_t height : heights) {
        for (int k = 0; k < 2000; ++k) {
            LatticeInput in{{0, k % 2 == 0 ? 0.0 : -0.0, 0}, {0, height, 0}};
            const double range = k % 3 == 0 ? 60000 : 1500;
            in.p[0] = draw.coordinate(range);
            in.p[2] = draw.coordinate(range);
            if (k % 10 == 0) in.p[draw.integer(0, 1) * 2] = specials[draw.integer(0, 9)];
            expect_same_search(in);
            if (testing::Test::HasFatalFailure()) return;
        }
    }
}

// The wider search's passes on their own, from a start no candidate loses
// to (so every window's choice shows), from the nearest search's and from
// the pass's own least score and its neighbouring doubles (where a pass
// whose classes cannot beat its start skips its sure candidates, a start
// one bit either side of a score shows a wrong skip), the ranked pass told
// nothing of the plane and told its least score as the projection tells it
// (where it stops early), against the scan on normals chosen for the ranked paths:
// a unit solved component with coordinates from the origin out (the rows
// whose residuals are alike and those whose roundings differ), small moduli
// (classes of many columns, steps sharing a factor with the modulus) and
// moduli at the 16-bit lanes' limit, rows cut by the reach limit where a
// class has one column at most in a row; and planes half way between two
// classes, whose nearest members tie but for the roundings of the scores.
TEST(LatticeSearch, WiderPassesGiveTheScansChoice) {
    struct Family {
        const char* name;
        std::int32_t major, lo, hi;  // |n[a]| and the solved component's range
        double range;                // coordinates within +-range
        bool halfway = false;        // the minor coordinates on the lattice, n[a] p[a] a half-integer rounded
    };
    const Family families[] = {
        {"unit solved component", 8192, 1, 1, 3000},
        {"unit solved component near the origin", 8192, 1, 1, 2},
        {"unit solved component, large coordinates", 32768, 1, 1, 65536},
        {"small moduli", 8192, 2, 12, 3000},
        {"moduli at the lanes' limit", 32768, 32760, 32768, 60000},
        {"any modulus", 8192, 2, 8192, 3000},
        {"any modulus, large coordinates", 32768, 2, 32768, 65536},
        {"rows cut by the reach limit, a class a column at most", 32768, 100, 330, 60000},
        {"half way between two classes", 32768, 2, 32768, 65536, true},
        {"half way between two classes, small moduli", 8192, 2, 12, 3000, true},
    };
    Draw draw(0x31DE5);
    for (const Family& family : families) {
        for (int k = 0; k < 6000; ++k) {
            LatticeInput in{};
            for (double& x : in.p) x = draw.coordinate(family.range);
            const int a = draw.integer(0, 2), u = (a + draw.integer(1, 2)) % 3, v = 3 - a - u;
            const auto sign = [&] { return draw.integer(0, 1) == 0 ? 1 : -1; };
            in.n[a] = family.major * sign();
            in.n[u] = draw.integer(family.lo, family.hi) * sign();
            // The other minor component: zero, a multiple of the solved one,
            // one off it, or any up to the major.
            switch (draw.integer(0, 3)) {
                case 0: in.n[v] = draw.integer(0, 1) * in.n[u]; break;
                case 1: in.n[v] = in.n[u] * draw.integer(-3, 3) + draw.integer(-1, 1); break;
                default: in.n[v] = draw.integer(-family.major, family.major);
            }
            if (std::abs(in.n[v]) > family.major) in.n[v] = family.major;
            if (family.halfway) {
                in.p[u] = js_round(in.p[u]), in.p[v] = js_round(in.p[v]);
                const auto most = std::int32_t(std::min(double(1 << 30), family.range * family.major));
                in.p[a] = (double(draw.integer(-most, most)) + 0.5) / in.n[a];
            }
            const double L = lattice::norm_of(in.n);
            const double d = ((double(in.n[1]) * in.p[1]) + (double(in.n[0]) * in.p[0])) + (double(in.n[2]) * in.p[2]);
            const lattice::WiderPass w{in.p, in.n, a, u, v, d, L, js_round(in.p[a]), js_round(in.p[v])};
            const lattice::PlaneOptimum optimum(d, L);
            ASSERT_TRUE(lattice::fast_inputs(in.p, in.n, a)) << family.name << ", " << describe(in);
            std::int32_t start[3];
            nearest_lattice_point_on_plane(in.p, in.n, start);
            const double nearestE = std::fabs(d - ((double(start[1]) * in.n[1] + double(in.n[0]) * start[0]) +
                                                   double(start[2]) * in.n[2])) /
                                    L;
            std::int32_t scanned[3] = {start[0], start[1], start[2]};
            double least = INFINITY;
            lattice::wider_scan(w, scanned, least);
            for (const double e0 : {double(INFINITY), nearestE, least, std::nextafter(least, 0.0),
                                    std::nextafter(least, double(INFINITY))}) {
                std::int32_t want[3] = {start[0], start[1], start[2]};
                double eWant = e0;
                lattice::wider_scan(w, want, eWant);
                // Ranked on its own and told the least score a candidate can
                // have, as the projection tells it.
                const double leastOfPass = optimum.pass_exact(w) ? optimum.least() : -INFINITY;
                for (const double settled : {-double(INFINITY), leastOfPass}) {
                    std::int32_t got[3] = {start[0], start[1], start[2]};
                    double eGot = e0;
                    lattice::wider_ranked(w, got, eGot, settled);
                    ASSERT_TRUE(got[0] == want[0] && got[1] == want[1] && got[2] == want[2] &&
                                std::memcmp(&eGot, &eWant, sizeof eGot) == 0)
                        << family.name << ", pass u " << u << ", settled " << settled << ", " << describe(in);
                }
            }
        }
    }
}

// The rows of a unit solved component that the wider search scores by
// their first column: the scan's residual, computed the scan's way, must be
// the same double in every column between the run's ends, and the row's
// residual that the search compares rows by, for either sign of the
// component; rows of every kind are drawn (integral and half-integral
// first terms, terms from the origin out, runs of every length and step),
// and both answers must occur.
TEST(LatticeSearch, UnitRowsCalledAlikeLeaveOneResidual) {
    Draw draw(0xA11CE);
    int alike = 0, differ = 0;
    for (int k = 0; k < 40000; ++k) {
        const double scale = std::ldexp(1.0, draw.integer(-3, 34));
        double A = (draw.unit() * 2 - 1) * scale;
        if (k % 7 == 0) A = std::floor(A) + (k % 14 == 0 ? 0.5 : 0.0);
        const std::int32_t nv = draw.integer(-32768, 32768), nu = draw.integer(0, 1) == 0 ? 1 : -1;
        const double rv = double(draw.integer(-65536, 65536));
        const int j0 = draw.integer(0, 80), j1 = draw.integer(j0, 80);
        const auto Q = [&](int j) { return nv * ((j - 40) + rv); };
        if (!lattice::unit_row_alike(A, Q(j0), Q(j1))) {
            ++differ;
            continue;
        }
        ++alike;
        const auto residual = [&](int j) {
            const double xu = js_round(lattice::divided(A - Q(j), nu));
            return std::fabs((A - nu * xu) - Q(j));
        };
        const double first = lattice::unit_row_residual(A);
        for (int j = j0; j <= j1; ++j) {
            const double r = residual(j);
            ASSERT_EQ(std::memcmp(&r, &first, sizeof r), 0)
                << "A " << std::hexfloat << A << " n[v] " << nv << " n[u] " << nu << " rv " << rv << " j " << j;
        }
    }
    EXPECT_GT(alike, 10000);
    EXPECT_GT(differ, 10000);
}

// The rows of a larger solved component whose residuals the wider search
// calls exact: the columns of one residue class, within m/2 - 1 of the
// multiples of m, must leave the same double, computed the scan's way; the
// rows drawn as for a unit component, with moduli small and large. Rows
// the bounds turn away must include some whose class leaves two residuals.
TEST(LatticeSearch, ExactRowsLeaveOneResidualPerClass) {
    Draw draw(0xC1A55E5);
    const std::int32_t moduli[] = {2, 3, 5, 8, 12, 81, 100, 8191, 32768};
    int exact = 0, differ = 0;
    for (int k = 0; k < 60000; ++k) {
        const std::int32_t m = moduli[draw.integer(0, 8)], nu = draw.integer(0, 1) == 0 ? m : -m;
        const double scale = std::ldexp(1.0, draw.integer(-3, 34));
        double A = (draw.unit() * 2 - 1) * scale;
        if (k % 7 == 0) A = std::floor(A) + (k % 14 == 0 ? 0.5 : 0.0);
        const std::int32_t nv = draw.integer(-32768, 32768);
        const double rv = double(draw.integer(-65536, 65536));
        const int j0 = draw.integer(0, 80), j1 = draw.integer(j0, 80);
        const auto Q = [&](int j) { return nv * ((j - 40) + rv); };
        const auto residual = [&](int j) {
            const double xu = js_round(lattice::divided(A - Q(j), nu));
            return std::fabs((A - nu * xu) - Q(j));
        };
        // Columns P apart are of one class.
        const std::int64_t P = lattice::ResidueColumns(lattice::residue(nv, m), m).period();
        const int first = draw.integer(j0, j1);
        const double r = residual(first);
        if (!(r <= 0.5 * m - 1)) continue;
        const bool called = lattice::row_residuals_exact(A, Q(j0), Q(j1), 0.5 * m);
        bool same = true;
        for (std::int64_t j = first + P; j <= j1; j += P) {
            const double rj = residual(int(j));
            if (std::memcmp(&rj, &r, sizeof r) == 0) continue;
            same = false;
            ASSERT_FALSE(called) << "A " << std::hexfloat << A << " n[v] " << nv << " n[u] " << nu << " rv " << rv
                                 << " columns " << first << ", " << j;
        }
        exact += called ? 1 : 0;
        differ += same ? 0 : 1;
    }
    EXPECT_GT(exact, 10000);
    EXPECT_GT(differ, 0);
}

// A run's least and greatest offset in closed form against the run stepped
// through: runs of one column to the whole row, steps that wrap once either
// way, steps sharing a factor with m and covering a period, and the steps
// that wrap often, where the closed form must decline. A unit step or one
// of m - 1 and a run longer than the period always have a closed form.
TEST(LatticeSearch, RunExtremesAreTheSteppedRunsExtremes) {
    Draw draw(0xE7E3);
    const std::int64_t moduli[] = {2, 3, 7, 12, 80, 81, 82, 100, 160, 161, 1060, 8094, 32767, 32768};
    int closed = 0;
    for (const std::int64_t m : moduli) {
        for (int k = 0; k < 4000; ++k) {
            const std::int64_t pick[] = {0, 1, 2, m - 1, m - 2, m / 80, m / 80 + 1, m - m / 80, m / 2, m / 3, m / 4};
            const std::int64_t s = k % 3 == 0 ? draw.integer(0, std::int32_t(m - 1)) : pick[draw.integer(0, 10)] % m;
            const std::int64_t c = draw.integer(0, std::int32_t(m - 1));
            int j0 = draw.integer(0, 80), j1 = draw.integer(0, 80);
            if (k % 4 == 0) j0 = 0, j1 = 80;
            if (j0 > j1) std::swap(j0, j1);
            const lattice::ResidueColumns solve(s, m);
            std::int64_t wantLo = m, wantHi = -1;
            for (int j = j0; j <= j1; ++j) {
                const std::int64_t x = (c + j * s) % m;
                wantLo = std::min(wantLo, x), wantHi = std::max(wantHi, x);
            }
            std::int64_t lo = -7, hi = -7;
            const bool done = lattice::run_extremes(c, j0, j1, s, m, solve.divisor(), solve.period(), lo, hi);
            const bool must = s == 1 || s == m - 1 || j1 - j0 + 1 >= solve.period();
            const std::string what = "m " + std::to_string(m) + " s " + std::to_string(s) + " c " + std::to_string(c) +
                                     " run " + std::to_string(j0) + ".." + std::to_string(j1);
            ASSERT_TRUE(done || !must) << what;
            if (!done) continue;
            ++closed;
            ASSERT_EQ(lo, wantLo) << what;
            ASSERT_EQ(hi, wantHi) << what;
        }
    }
    EXPECT_GT(closed, 20000);
}

// The window's least and greatest x in the vector lanes against the runs
// stepped through: whole rows and parts of rows (some empty), one column
// or 81, moduli from 2 to the lanes' limit of 2^15, where the shifted lanes
// meet their signed ends, and steps of every kind.
TEST(LatticeSearch, WiderWindowClassesAreTheSteppedWindowsExtremes) {
    using Classes = lattice::WiderWindowClasses;
    Draw draw(0xC1A55);
    const std::int64_t moduli[] = {2, 3, 8, 81, 82, 1000, 8093, 32767, 32768};
    for (const std::int64_t m : moduli) {
        for (int k = 0; k < 3000; ++k) {
            const std::int64_t pick[] = {0, 1, m - 1, m / 2, m / 8, m / 80 + 1};
            const std::int64_t s = k % 2 == 0 ? draw.integer(0, std::int32_t(m - 1)) : pick[draw.integer(0, 5)] % m;
            const int columns = k % 5 == 0 ? 1 : Classes::kColumns;
            std::int64_t c[Classes::kRows];
            int j0[Classes::kRows], j1[Classes::kRows];
            for (int i = 0; i < Classes::kRows; ++i) {
                // The offsets next to the ends of [0, m) now and then.
                const std::int32_t ends[] = {0, 1, std::int32_t(m - 1), draw.integer(0, std::int32_t(m - 1))};
                c[i] = ends[draw.integer(0, 3)] % m;
                j0[i] = draw.integer(0, columns - 1), j1[i] = draw.integer(0, columns - 1);
                if (j0[i] > j1[i]) std::swap(j0[i], j1[i]);
                if (i > 0 && draw.integer(0, 3) == 0) j0[i] = j1[i] + 1;  // an empty row
            }
            const auto stepped = [&](bool whole, std::int64_t& lo, std::int64_t& hi) {
                lo = m, hi = -1;
                for (int i = 0; i < Classes::kRows; ++i)
                    for (int j = whole ? 0 : j0[i]; j <= (whole ? columns - 1 : j1[i]); ++j) {
                        const std::int64_t x = (c[i] + j * s) % m;
                        lo = std::min(lo, x), hi = std::max(hi, x);
                    }
            };
            const std::string what = "m " + std::to_string(m) + " s " + std::to_string(s) + " columns " +
                                     std::to_string(columns) + " case " + std::to_string(k);
            std::int64_t lo, hi;
            Classes parts(m, s, columns);
            parts.rank(c, j0, j1);
            stepped(false, lo, hi);
            ASSERT_EQ(parts.least(), lo) << what;
            ASSERT_EQ(parts.greatest(), hi) << what;
            Classes whole(m, s, columns);
            whole.rank_whole_rows(c);
            stepped(true, lo, hi);
            ASSERT_EQ(whole.least(), lo) << what;
            ASSERT_EQ(whole.greatest(), hi) << what;
        }
    }
}

// The columns of an offset: for steps and moduli of every kind (coprime,
// sharing a factor, a zero step, a step of m - 1), the least column of each
// offset and the period must be those of the columns themselves.
TEST(LatticeSearch, ResidueColumnsAreTheColumnsOfTheirOffset) {
    const std::int64_t cases[][2] = {{0, 7},       {1, 2},         {3, 7},        {6, 9},     {4, 8},
                                     {5, 81},      {27, 81},       {80, 81},      {40, 120},  {96, 100},
                                     {1, 200},     {199, 200},     {255, 256},    {128, 256}, {1265, 8094},
                                     {7000, 8192}, {32767, 32768}, {12288, 32768}};
    for (const auto& c : cases) {
        const std::int64_t s = c[0], m = c[1];
        const lattice::ResidueColumns solve(s, m);
        std::int64_t period = 1;
        while (period * s % m != 0) ++period;
        EXPECT_EQ(solve.period(), period) << "s " << s << " m " << m;
        std::vector<std::int64_t> least(std::size_t(m), -1);
        for (std::int64_t j = period - 1; j >= 0; --j) least[std::size_t(j * s % m)] = j;
        for (std::int64_t t = 0; t < m; ++t)
            ASSERT_EQ(solve.first(t), least[std::size_t(t)]) << "s " << s << " m " << m << " t " << t;
    }
}

}  // namespace
}  // namespace rivlox
