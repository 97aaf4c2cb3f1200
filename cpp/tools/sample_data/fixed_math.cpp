#include "fixed_math.hpp"

#include <cstdio>
#include <cstdlib>

namespace sample {

namespace {

Fixed mul(Fixed a, Fixed b) { return (a * b) >> kFixedBits; }

// atan(1/n) by its alternating series.
Fixed atan_inverse(int n) {
    Fixed term = kOne / n;
    Fixed sum = term;
    const Fixed n2 = Fixed(n) * n;
    for (int k = 1; term != 0; ++k) {
        term /= n2;
        const Fixed part = term / (2 * k + 1);
        sum += (k & 1) ? -part : part;
    }
    return sum;
}

// The rounding of a value is safe when it lies at least 2^-20 away from a
// half; the series are exact to about 2^-55.
std::int64_t round_checked(Fixed scaled) {
    const Fixed fraction = scaled & (kOne - 1);
    const Fixed half = kOne / 2;
    const Fixed distance = fraction > half ? fraction - half : half - fraction;
    if (distance < (kOne >> 20)) {
        std::fprintf(stderr, "make_sample_data: a table value lies too near a rounding half\n");
        std::abort();
    }
    return std::int64_t((scaled + half) >> kFixedBits);
}

}  // namespace

Fixed fixed_pi() { return 16 * atan_inverse(5) - 4 * atan_inverse(239); }

Fixed fixed_sin(Fixed x) {
    const Fixed x2 = mul(x, x);
    Fixed term = x;
    Fixed sum = x;
    for (int n = 1; term != 0; ++n) {
        term = -mul(term, x2) / ((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

Fixed fixed_atan(Fixed t) {
    // Euler's series: atan t = sum of a_n, a_0 = t / (1 + t^2),
    // a_n = a_(n-1) x 2n / (2n + 1) x t^2 / (1 + t^2); its ratio is at most 1/2.
    const Fixed t2 = mul(t, t);
    const Fixed y = (t2 << kFixedBits) / (kOne + t2);
    Fixed term = (t << kFixedBits) / (kOne + t2);
    Fixed sum = term;
    for (int n = 1; term != 0; ++n) {
        term = mul(term, y) * (2 * n) / (2 * n + 1);
        sum += term;
    }
    return sum;
}

UInt128 isqrt(UInt128 v) {
    if (v == 0) return 0;
    UInt128 r = v;
    UInt128 next = (r + 1) / 2;
    while (next < r) {
        r = next;
        next = (r + v / r) / 2;
    }
    return r;
}

std::int64_t round_scaled(Fixed v, std::int64_t scale) {
    if (v < 0) return -round_checked(-v * scale);
    return round_checked(v * scale);
}

std::int64_t round_ratio(Fixed v, Fixed d, std::int64_t scale) {
    const bool negative = v < 0;
    // 50 fraction bits survive the division (|v| < 4, scale < 2^14 keep it in range).
    const Fixed q = (((negative ? -v : v) * scale) << 50) / d;
    const Fixed scaled = q << (kFixedBits - 50);
    return negative ? -round_checked(scaled) : round_checked(scaled);
}

std::int64_t round_div_sqrt(std::int64_t numerator, std::int64_t d, std::int64_t scale) {
    // sqrt(d) x 2^50, then scale x numerator / sqrt(d) with 40 fraction bits.
    const UInt128 root = isqrt(Int128(d).bits() << 100);
    const bool negative = numerator < 0;
    const Fixed n = Fixed(negative ? -numerator : numerator) * scale;
    const Fixed q = (n << 90) / Fixed(root);
    const Fixed scaled = q << (kFixedBits - 40);
    return negative ? -round_checked(scaled) : round_checked(scaled);
}

}  // namespace sample
