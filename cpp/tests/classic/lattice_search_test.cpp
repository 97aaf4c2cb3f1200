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
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "classic/exact_element.hpp"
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

std::vector<LatticeInput> recorded_inputs(const char* name) {
    std::ifstream file(std::string(YELK_SOURCE_DIR "/cpp/tests/classic/") + name);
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

// The loops and spirals of the stunt track: interpolated contact normals,
// almost every one of them new.
TEST(LatticeSearch, RecordedStuntLapInputsGiveTheScansPoints) {
    const std::vector<LatticeInput> inputs = recorded_inputs("lattice_curved_inputs.txt");
    ASSERT_EQ(inputs.size(), 1200u);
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

}  // namespace
}  // namespace rivlox
