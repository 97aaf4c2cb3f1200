// The sample set's 128-bit integers must give the bits of the compiler's own
// 128-bit type wherever that type exists, so that a target without it (32-bit
// x86) writes the same tables.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "sample_data/fixed_math.hpp"
#include "sample_data/int128.hpp"

namespace {

using sample::Int128;
using sample::UInt128;

TEST(Int128, KnownValues) {
    EXPECT_EQ(std::int64_t(Int128(-7) / Int128(2)), -3);  // truncates toward zero
    EXPECT_EQ(std::int64_t(Int128(-7) % Int128(2)), -1);
    EXPECT_EQ(std::int64_t(Int128(-7) >> 1), -4);  // arithmetic shift floors
    EXPECT_EQ(std::int64_t((Int128(1) << 100) >> 98), 4);
    EXPECT_TRUE(Int128(-1) < Int128(0));
    EXPECT_TRUE((Int128(1) << 127) < Int128(0));  // the sign bit
    const UInt128 max = ~UInt128();
    EXPECT_EQ((max + 1), UInt128());
    EXPECT_EQ((max * max), UInt128(1));  // (2^128 - 1)^2 = 1 modulo 2^128
    EXPECT_EQ(sample::isqrt(UInt128(1) << 120), UInt128(1) << 60);
    EXPECT_EQ(sample::isqrt((UInt128(1) << 120) - 1), (UInt128(1) << 60) - 1);
}

#ifdef __SIZEOF_INT128__
using Native = __int128;
using NativeUnsigned = unsigned __int128;

Native native(Int128 v) { return Native((NativeUnsigned(v.bits().high()) << 64) | NativeUnsigned(v.bits().low())); }

Int128 ours(Native v) {
    const auto u = NativeUnsigned(v);
    return Int128(UInt128(std::uint64_t(u >> 64), std::uint64_t(u)));
}

// Operands of every size: small, near word boundaries, near the type's ends,
// and pseudo-random ones of random widths from a fixed seed.
std::vector<Native> operands() {
    std::vector<Native> values = {0, 1, -1, 2, -2, 3, 7, -7, 1000003, -1000003};
    for (int shift : {31, 32, 63, 64, 65, 96, 120, 126}) {
        const Native p = Native(1) << shift;
        values.insert(values.end(), {p, -p, p - 1, -(p - 1), p + 1});
    }
    values.push_back(Native(NativeUnsigned(1) << 127));  // the most negative value
    values.push_back(Native((NativeUnsigned(1) << 127) - 1));
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    auto next = [&] {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return state;
    };
    for (int i = 0; i < 200; ++i) {
        const auto raw = Native((NativeUnsigned(next()) << 64) | next());
        values.push_back(raw >> int(next() % 127));
    }
    return values;
}

TEST(Int128, AgreesWithTheCompilersType) {
    const std::vector<Native> values = operands();
    for (const Native a : values) {
        for (const Native b : values) {
            const Int128 x = ours(a), y = ours(b);
            // Wrapping arithmetic on the unsigned bits, as the generator's
            // products of in-range values never overflow.
            const auto ua = NativeUnsigned(a), ub = NativeUnsigned(b);
            ASSERT_EQ(native(x + y), Native(ua + ub));
            ASSERT_EQ(native(x - y), Native(ua - ub));
            ASSERT_EQ(native(x * y), Native(ua * ub));
            ASSERT_EQ(native(x & y), a & b);
            ASSERT_EQ(x < y, a < b);
            ASSERT_EQ(x == y, a == b);
            const bool overflow = a == Native(NativeUnsigned(1) << 127) && b == -1;
            if (b != 0 && !overflow) {
                ASSERT_EQ(native(x / y), a / b);
                ASSERT_EQ(native(x % y), a % b);
                ASSERT_EQ(native(Int128(x.bits() / y.bits())), Native(ua / ub));
            }
        }
        for (int shift = 0; shift < 128; shift += 7) {
            ASSERT_EQ(native(ours(a) >> shift), a >> shift);
            ASSERT_EQ(native(ours(a) << shift), Native(NativeUnsigned(a) << shift));
        }
        if (a >= 0) {
            // The largest r with r x r <= a.
            const Native r = native(Int128(sample::isqrt(ours(a).bits())));
            const auto u = NativeUnsigned(r);
            ASSERT_LE(u * u, NativeUnsigned(a));
            ASSERT_GT((u + 1) * (u + 1), NativeUnsigned(a));
        }
    }
}
#endif

}  // namespace
