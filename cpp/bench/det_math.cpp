// Cost per call of the deterministic math beside the platform's functions.
// Arguments come from a fixed table of typical simulation values (angles of
// a few turns, ratios, decay factors) so that the branches vary as in use.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "rivlox/det_math.hpp"

namespace {

// Must stay a power of two: the loops below wrap their index with a mask of kCount - 1, which
// would skip entries for another size.
constexpr std::size_t kCount = 4096;

// Fills a table from a 64-bit linear congruential sequence whose product wraps modulo 2^64, so a
// given seed yields the same arguments on every run.
std::vector<double> make_values(std::uint64_t seed, double lo, double hi) {
    std::vector<double> v(kCount);
    std::uint64_t s = seed;
    for (double& x : v) {
        s = s * 6364136223846793005u + 1442695040888963407u;
        // The top 53 bits scaled by 2^-53 give a fraction in [0, 1) that a double holds exactly.
        // With s >> 11 equal to 2^52 the fraction is 0.5, and the range -20 to 20 gives 0.
        x = lo + (hi - lo) * static_cast<double>(s >> 11) * 0x1p-53;
    }
    return v;
}

const std::vector<double>& angles() {
    static const std::vector<double> v = make_values(1, -20.0, 20.0);
    return v;
}
const std::vector<double>& ys() {
    static const std::vector<double> v = make_values(2, -100.0, 100.0);
    return v;
}
const std::vector<double>& xs() {
    static const std::vector<double> v = make_values(3, -100.0, 100.0);
    return v;
}
// Bases stay positive because the exponents are fractional, and pow of a negative base with such
// an exponent is NaN.
const std::vector<double>& bases() {
    static const std::vector<double> v = make_values(4, 0.01, 10.0);
    return v;
}
const std::vector<double>& exponents() {
    static const std::vector<double> v = make_values(5, -3.0, 3.0);
    return v;
}

// F is a template argument, so the call target is fixed at compile time instead of being read from
// a pointer in the timed loop.
template <double (*F)(double)>
void unary(benchmark::State& state) {
    const std::vector<double>& a = angles();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(F(a[i]));
        // Wraps without a division: 4095 + 1 = 4096, and 4096 & 4095 = 0.
        i = (i + 1) & (kCount - 1);
    }
}

template <double (*F)(double, double)>
void binary(benchmark::State& state, const std::vector<double>& a, const std::vector<double>& b) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(F(a[i], b[i]));
        i = (i + 1) & (kCount - 1);
    }
}

// std::sin is overloaded, so a plain double version is wrapped to serve as the template argument.
double platform_sin(double x) { return std::sin(x); }
double platform_atan2(double y, double x) { return std::atan2(y, x); }
double platform_pow(double x, double y) { return std::pow(x, y); }

void BM_platform_sin(benchmark::State& s) { unary<platform_sin>(s); }
void BM_quick_sin(benchmark::State& s) { unary<rivlox::quick_sin>(s); }
void BM_det_sin_fdlibm_mode(benchmark::State& s) {
    rivlox::trig_mode = 0;
    unary<rivlox::det_sin>(s);
}
void BM_det_sin_table_mode(benchmark::State& s) {
    rivlox::trig_mode = 1;
    unary<rivlox::det_sin>(s);
    // The mode outlives this benchmark, so it goes back to 0 for whatever runs next.
    rivlox::trig_mode = 0;
}
void BM_platform_atan2(benchmark::State& s) { binary<platform_atan2>(s, ys(), xs()); }
void BM_det_atan2(benchmark::State& s) { binary<rivlox::det_atan2>(s, ys(), xs()); }
void BM_quick_atan2(benchmark::State& s) { binary<rivlox::quick_atan2>(s, ys(), xs()); }
void BM_platform_pow(benchmark::State& s) { binary<platform_pow>(s, bases(), exponents()); }
void BM_det_pow(benchmark::State& s) { binary<rivlox::det_pow>(s, bases(), exponents()); }

BENCHMARK(BM_platform_sin);
BENCHMARK(BM_quick_sin);
BENCHMARK(BM_det_sin_fdlibm_mode);
BENCHMARK(BM_det_sin_table_mode);
BENCHMARK(BM_platform_atan2);
BENCHMARK(BM_det_atan2);
BENCHMARK(BM_quick_atan2);
BENCHMARK(BM_platform_pow);
BENCHMARK(BM_det_pow);

}  // namespace
