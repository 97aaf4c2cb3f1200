// The projection's test that a wider pass has nothing left to improve,
// against the pass's plain scan: wherever the test says so, the scan must
// leave the point and its score bit for bit; the test must say so for most
// planes whose first pass reached the nearest integer, and there must be
// planes, at the same optimum, whose pass still moves by rounding alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "classic/exact_element.hpp"
#include "classic/lattice_projection_optimum.hpp"
#include "classic/lattice_ranking.hpp"

namespace rivlox {
namespace {

using lattice::PlaneOptimum;

TEST(LatticeProjectionOptimum, ExactSpanIsTwoToThe53TimesTheGranularity) {
    struct Case {
        double d, span;
    };
    const Case cases[] = {
        {1.0, 0x1p53},
        {-3.0, 0x1p53},
        {0x1p60, 0x1p53},
        {0.5, 0x1p52},
        {-0.75, 0x1p51},
        {3 * 0x1p-10, 0x1p43},
        {1 + 0x1p-52, 0x1p1},
        {-(0x1p30 + 0x1p-22), 0x1p31},
        {0x1p-1022, 0x1p-969},
        {0.0, 0.0},
        {-0.0, 0.0},
        {0x1p-1074, 0.0},
        {12345.0 / 64, 0x1p47},
    };
    for (const Case& c : cases) EXPECT_EQ(PlaneOptimum::exact_span(c.d), c.span) << std::hexfloat << c.d;
}

// Seeded planes whose smaller minor component is small (the first pass
// mostly reaches the nearest integer), coordinates on the lattice, on a
// 1/64 grid or of full precision, near the origin and out to the ranked
// bound, so that the terms of d cancel or not.
class Planes {
public:
    explicit Planes(std::uint64_t seed) : engine_(seed) {}
    std::int32_t integer(std::int32_t lo, std::int32_t hi) {
        return lo + std::int32_t(engine_() % std::uint64_t(std::int64_t(hi) - lo + 1));
    }
    double unit() { return double(engine_() >> 11) * 0x1p-53; }
    double coordinate() {
        const double ranges[] = {2, 1000, 20000, 65536};
        const double range = ranges[integer(0, 3)];
        switch (integer(0, 3)) {
            case 0: return double(integer(-int(range), int(range)));
            case 1: return double(integer(-int(range) * 64, int(range) * 64)) / 64;
            default: return (unit() * 2 - 1) * range;
        }
    }
    void normal(std::int32_t n[3]) {
        const int major = integer(0, 2), small = (major + integer(1, 2)) % 3, large = 3 - major - small;
        const auto sign = [&] { return integer(0, 1) == 0 ? 1 : -1; };
        n[major] = integer(5000, 32768) * sign();
        n[small] = (integer(0, 2) == 0 ? integer(0, 40) : integer(0, 1)) * sign();
        n[large] = integer(1, std::abs(n[major])) * sign();
    }

private:
    std::mt19937_64 engine_;
};

TEST(LatticeProjectionOptimum, PassesSaidToKeepThePointLeaveIt) {
    Planes draw(0x0971);
    int kept = 0, movedAtOptimum = 0;
    for (int k = 0; k < 20000; ++k) {
        double p[3];
        std::int32_t n[3];
        for (double& x : p) x = draw.coordinate();
        draw.normal(n);
        int a, s, t;
        lattice_plane_normal(n, a, s, t);
        const double L = lattice::norm_of(n);
        const double d = ((double(n[1]) * p[1]) + (double(n[0]) * p[0])) + (double(n[2]) * p[2]);
        const PlaneOptimum optimum(d, L);
        const double least = std::fabs(d - js_round(d)) / L;
        std::int32_t out[3];
        nearest_lattice_point_on_plane(p, n, out);
        double e = std::fabs(d - ((double(out[1]) * n[1] + double(n[0]) * out[0]) + double(out[2]) * n[2])) / L;
        const int passes[2][2] = {{s, t}, {t, s}};
        for (const auto& pass : passes) {
            const int u = pass[0], v = pass[1];
            if (n[u] == 0) continue;
            const lattice::WiderPass w{p, n, a, u, v, d, L, js_round(p[a]), js_round(p[v])};
            ASSERT_TRUE(lattice::fast_inputs(p, n, a));
            // From the point so far, and from a point no candidate can
            // reach, scored at the optimum itself: a tie must not move it.
            const std::int32_t apart[3] = {-77777, 77777, -77777};
            for (const bool fromApart : {false, true}) {
                const double e0 = fromApart ? least : e;
                std::int32_t got[3];
                std::memcpy(got, fromApart ? apart : out, sizeof got);
                double eGot = e0;
                lattice::wider_scan(w, got, eGot);
                const bool moved = std::memcmp(got, fromApart ? apart : out, sizeof got) != 0 ||
                                   std::memcmp(&eGot, &e0, sizeof e0) != 0;
                if (optimum.pass_keeps(w, e0)) {
                    ++kept;
                    ASSERT_FALSE(moved) << std::hexfloat << "p (" << p[0] << ", " << p[1] << ", " << p[2] << ") n ("
                                        << n[0] << ", " << n[1] << ", " << n[2] << ") pass u " << u;
                } else if (e0 <= least && moved) {
                    ++movedAtOptimum;
                }
            }
            lattice::wider_scan(w, out, e);
        }
        // A score above the optimum is never said to be kept.
        ASSERT_FALSE(optimum.pass_keeps(lattice::WiderPass{p, n, a, t, s, d, L, js_round(p[a]), js_round(p[s])},
                                        std::nextafter(least, INFINITY)));
    }
    EXPECT_GT(kept, 15000);
    EXPECT_GT(movedAtOptimum, 20);
}

}  // namespace
}  // namespace rivlox
