// Whether the nearest search's window holds a residue, against the window
// stepped through: moduli from 1 to the 16-bit lanes' limit, steps of zero,
// one, m - 1, sharing a factor with m or of any size, and residues that the
// window holds and that it does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "classic/exact_element.hpp"
#include "classic/lattice_nearest_classes.hpp"
#include "classic/lattice_ranking.hpp"

namespace rivlox {
namespace {

using lattice::NearestWindowClasses;

std::int32_t uniform(std::mt19937_64& engine, std::int32_t lo, std::int32_t hi) {
    return lo + std::int32_t(engine() % std::uint64_t(std::int64_t(hi) - lo + 1));
}

// The nearest search's inputs for p and n as the projection makes them for
// a normal whose major axis is its own.
lattice::NearestInputs nearest_inputs(const double p[3], const std::int32_t n[3]) {
    lattice::NearestInputs near;
    lattice::plane_axes(n, near.a, near.b, near.c);
    near.L = lattice::norm_of(n);
    near.rb = js_round(p[near.b]), near.rc = js_round(p[near.c]);
    near.fast = lattice::fast_inputs(p, n, near.a);
    return near;
}

TEST(LatticeNearestWindow, WindowHoldsTheResiduesOfItsCandidates) {
    std::mt19937_64 engine(0x3E1D);
    const auto below = [&](std::int64_t m) { return std::int64_t(engine() % std::uint64_t(m)); };
    const std::int64_t moduli[] = {1, 2, 3, 12, 13, 97, 168, 169, 170, 1000, 4096, 8191, 8192, 32767, 32768};
    int held = 0, missed = 0;
    for (const std::int64_t m : moduli) {
        for (int k = 0; k < 3000; ++k) {
            const std::int64_t pick[] = {0, 1, m - 1, m / 2, m / 13, m / 12 + 1, below(m), below(m)};
            const std::int64_t stepI = pick[engine() % 8] % m, stepJ = pick[engine() % 8] % m;
            std::int64_t x = below(m);
            // Half of them a residue of the window itself.
            if (k % 2 == 0) x = (below(13) * stepI + below(13) * stepJ) % m;
            bool want = false;
            for (int i = 0; i < 13 && !want; ++i)
                for (int j = 0; j < 13 && !want; ++j) want = (i * stepI + j * stepJ) % m == x;
            ASSERT_EQ(NearestWindowClasses::window_holds(x, stepI, stepJ, m), want)
                << "m " << m << " steps " << stepI << ", " << stepJ << " x " << x;
            (want ? held : missed) += 1;
        }
    }
    EXPECT_GT(held, 20000);
    EXPECT_GT(missed, 10000);
}

// The integer n.x of the search's own point is always met: where the
// window is said to miss an integer, the point cannot lie on it. Integers
// beside it are often missed.
TEST(LatticeNearestWindow, TheSearchsOwnPointIsMet) {
    std::mt19937_64 engine(0x3E1E);
    const auto in = [&](std::int32_t lo, std::int32_t hi) { return uniform(engine, lo, hi); };
    int missed = 0;
    for (int k = 0; k < 20000; ++k) {
        double p[3];
        std::int32_t n[3];
        for (double& x : p) x = (k % 3 == 0 ? double(in(-60000, 60000)) : 0) + double(engine() >> 11) * 0x1p-53 * 40;
        const int a = in(0, 2);
        for (int q = 0; q < 3; ++q) n[q] = q == a ? in(1, 32768) * (in(0, 1) ? 1 : -1) : in(-2000, 2000);
        const lattice::NearestInputs near = nearest_inputs(p, n);
        ASSERT_TRUE(near.fast);
        std::int32_t out[3];
        nearest_lattice_point_on_plane(p, n, out);
        const double K = (double(out[1]) * n[1] + double(n[0]) * out[0]) + double(out[2]) * n[2];
        ASSERT_TRUE(lattice::nearest_window_meets(n, near, K)) << k;
        if (!lattice::nearest_window_meets(n, near, K + double(in(1, 3)))) ++missed;
    }
    EXPECT_GT(missed, 1000);
}

// The search within a bound, against the window's candidates scored by the
// projection's formula: where it answers that no point can score at or
// below the bound, none of them does; elsewhere its point is the search's.
// Bounds at the least score, a rounding step either side, and well off it.
TEST(LatticeNearestWindow, SearchWithinABoundLeavesOutOnlyPointsAboveIt) {
    std::mt19937_64 engine(0x3E1F);
    const auto in = [&](std::int32_t lo, std::int32_t hi) { return uniform(engine, lo, hi); };
    int refused = 0;
    for (int k = 0; k < 6000; ++k) {
        double p[3];
        std::int32_t n[3];
        for (double& x : p) x = double(in(-65536, 65535)) + (k % 4 == 0 ? 0.5 : double(engine() >> 11) * 0x1p-53);
        const int a = in(0, 2);
        for (int q = 0; q < 3; ++q) n[q] = q == a ? in(2, 32768) * (in(0, 1) ? 1 : -1) : in(-8192, 8192);
        if (k % 5 == 0) n[(a + 1) % 3] = 0;
        const lattice::NearestInputs near = nearest_inputs(p, n);
        ASSERT_TRUE(near.fast);
        const double d = ((double(n[1]) * p[1]) + (double(n[0]) * p[0])) + (double(n[2]) * p[2]);
        // The least score of the window's points, each with its rounded major coordinate.
        double least = INFINITY;
        for (int i = -6; i <= 6; ++i) {
            for (int j = -6; j <= 6; ++j) {
                std::int32_t x[3];
                x[near.b] = js_to_int32(i + near.rb), x[near.c] = js_to_int32(j + near.rc);
                const double t =
                    p[near.a] - ((x[near.b] - p[near.b]) * n[near.b] + (x[near.c] - p[near.c]) * n[near.c]) / n[near.a];
                x[near.a] = js_to_int32(js_round(t));
                const double e =
                    std::fabs(d - ((double(x[1]) * n[1] + double(n[0]) * x[0]) + double(x[2]) * n[2])) / near.L;
                least = std::min(least, e);
            }
        }
        std::int32_t want[3];
        lattice::nearest_search(p, n, near, want);
        for (const double bound : {least, std::nextafter(least, 0.0), std::nextafter(least, 1.0), least - 2e-10,
                                   least * 0.5, least * 2, 0.0, double(INFINITY)}) {
            std::int32_t got[3];
            if (!lattice::nearest_search_within(p, n, near, bound, got)) {
                ++refused;
                ASSERT_GT(least, bound) << "k " << k << std::hexfloat << " bound " << bound;
            } else {
                ASSERT_TRUE(got[0] == want[0] && got[1] == want[1] && got[2] == want[2]) << "k " << k;
            }
        }
    }
    EXPECT_GT(refused, 6000);
}

}  // namespace
}  // namespace rivlox
