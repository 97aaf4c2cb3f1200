// The table variant of sine and cosine: the table itself, and bit-for-bit
// agreement with the GNU C Library's generic (non-FMA) sin and cos, which run
// the same algorithm on the same table.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "math_test_util.hpp"
#include "rivlox/det_math.hpp"

extern char** environ;

namespace rivlox {
namespace {

using mathtest::bits;
using mathtest::kInf;
using mathtest::kNaN;

TEST(SinCosTable, FirstGroupsAndShape) {
    const double group0[4] = {0.0, 0.0, 1.0, 0.0};
    const double group1[4] = {0.0078124205273828315, -4.102755709382617e-19, 0.9999694825770951, 5.427791428371788e-17};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bits(kSinCosTable[i]), bits(group0[i]));
        EXPECT_EQ(bits(kSinCosTable[4 + i]), bits(group1[i]));
    }
    // Every group: sin and cos of k/128 rounded to double, and remainders
    // smaller than half a unit of them.
    for (int k = 0; k < 110; ++k) {
        const long double x = static_cast<long double>(k) / 128.0L;
        const double sn = kSinCosTable[4 * k], ssn = kSinCosTable[4 * k + 1];
        const double cs = kSinCosTable[4 * k + 2], ccs = kSinCosTable[4 * k + 3];
        EXPECT_LE(mathtest::ulp_error(sn, std::sin(x)), 0.5) << k;
        EXPECT_LE(mathtest::ulp_error(cs, std::cos(x)), 0.5) << k;
        EXPECT_LE(std::fabs(static_cast<long double>(sn) + ssn - std::sin(x)), 1e-19L) << k;
        EXPECT_LE(std::fabs(static_cast<long double>(cs) + ccs - std::cos(x)), 1e-19L) << k;
    }
}

// The arguments: every binary exponent from the subnormals to the largest
// finite, dense uniform samples of the first turns, neighbours of multiples
// of pi/2 (where the reductions cancel) and the borders of every range.
std::vector<double> comparison_arguments() {
    std::vector<double> xs;
    mathtest::Rng rng(20240601);
    for (int e = -1074; e <= 1023; ++e) {
        for (int i = 0; i < 300; ++i) xs.push_back(rng.with_exponent(e));
    }
    for (int i = 0; i < 250000; ++i) xs.push_back((rng.unit() - 0.5) * 20.0);
    for (int i = 0; i < 100000; ++i) xs.push_back((rng.unit() - 0.5) * 2e8);
    for (int n = 1; n <= 20000; ++n) {
        const double m = static_cast<double>(n) * 1.5707963267948966;
        double x = m;
        for (int j = 0; j < 4; ++j) x = std::nextafter(x, 0.0);
        for (int j = 0; j < 9; ++j) {
            xs.push_back(x);
            xs.push_back(-x);
            x = std::nextafter(x, kInf);
        }
    }
    // Range borders (high words 0x3E400000, 0x3E500000, 0x3FEB6000, 0x400368FD,
    // 0x419921FB) and the largest finite value.
    for (std::uint64_t high : {0x3E400000u, 0x3E500000u, 0x3FEB6000u, 0x400368FDu, 0x419921FBu, 0x7FEFFFFFu}) {
        const double b = mathtest::from_bits(std::uint64_t{high} << 32);
        double x = b;
        for (int j = 0; j < 20; ++j) x = std::nextafter(x, 0.0);
        for (int j = 0; j < 40; ++j) {
            xs.push_back(x);
            xs.push_back(-x);
            x = std::nextafter(x, kInf);
        }
    }
    xs.push_back(1.7976931348623157e308);
    xs.push_back(-1.7976931348623157e308);
    return xs;
}

// The glibc build on x86-64 picks an FMA-compiled copy of sin and cos on CPUs
// with FMA; contraction changes a few last bits there. This marker in the
// environment makes the dynamic loader select the generic copy instead.
constexpr const char* kGenericLibm = "glibc.cpu.hwcaps=-AVX2,-FMA";

bool running_with_generic_libm() {
    const char* t = std::getenv("GLIBC_TUNABLES");
    return t != nullptr && std::strstr(t, kGenericLibm) != nullptr;
}

// Runs the current test again in a child process with the generic libm.
void rerun_with_generic_libm() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    std::vector<std::string> env_strings;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "GLIBC_TUNABLES=", 15) != 0) env_strings.emplace_back(*e);
    }
    env_strings.push_back(std::string("GLIBC_TUNABLES=") + kGenericLibm);
    std::vector<char*> envp;
    for (std::string& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::vector<char*> argv = {self.data(), const_cast<char*>(filter.c_str()), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the comparison failed in the child process (see its output above)";
}

TEST(SinCosTable, AgreesBitForBitWithTheGenericCLibrary) {
    if (!running_with_generic_libm()) {
        rerun_with_generic_libm();
        return;
    }
    // This argument tells the two glibc copies apart: the generic one rounds
    // its sine down, the FMA one up.
    volatile double probe = -0x1.b28a285a9287ap-3;
    ASSERT_EQ(bits(std::sin(probe)), bits(-0x1.af495c27c3c86p-3)) << "not the generic libm";

    const std::vector<double> xs = comparison_arguments();
    ASSERT_GE(xs.size(), 1000000u);
    int sin_diffs = 0, cos_diffs = 0;
    for (double x : xs) {
        if (bits(det_sin_table(x)) != bits(std::sin(x))) {
            if (++sin_diffs <= 10) ADD_FAILURE() << "sin " << std::hexfloat << x;
        }
        if (bits(det_cos_table(x)) != bits(std::cos(x))) {
            if (++cos_diffs <= 10) ADD_FAILURE() << "cos " << std::hexfloat << x;
        }
    }
    EXPECT_EQ(sin_diffs, 0);
    EXPECT_EQ(cos_diffs, 0);
}

}  // namespace
}  // namespace rivlox
