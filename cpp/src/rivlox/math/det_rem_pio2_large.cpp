// Reduction of a large argument by pi/2 for the fdlibm variant, after the
// published algorithm of fdlibm's __kernel_rem_pio2 (K. C. Ng): x is cut into
// 24-bit pieces, multiplied by just enough base-2^24 digits of 2/pi to fix
// the integer part modulo 8 and 53+ bits of the fraction (more digits are
// taken while the fraction cancels), and the fraction is multiplied by pi/2
// in 24-bit pieces and summed into two doubles.

#include <cmath>
#include <cstdint>

#include "math/det_bits.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

constexpr double two24 = 16777216.0;
constexpr double twon24 = 5.9604644775390625e-08;

// pi/2 in pieces of 24 bits: PIo2[i] carries bits 24 i .. 24 i + 23.
constexpr double PIo2[8] = {
    0x1.921fb4p+0,  0x1.4442dp-24,   0x1.846988p-48,  0x1.8cc516p-72,
    0x1.01b838p-96, 0x1.a25204p-120, 0x1.382228p-145, 0x1.9f31dp-169,
};

// Terms of the product computed at first for 53-bit results (fdlibm's jk for
// double precision); also the number of pi/2 pieces beyond the first.
constexpr int kInitialTerms = 4;
// Room for the working arrays; recomputation adds terms only while the
// fraction cancels, which for doubles stays far below this.
constexpr int kMaxTerms = 20;

double digit(int i) { return (i >= 0 && i < 75) ? det::kTwoOverPiDigits[i] : 0.0; }

// Integral chunk value in 0..2^24 as int (always in range, so defined).
int chunk(double v) { return static_cast<int>(v); }

// x = sum over i < nx of tx[i] * 2^(e0 - 24 i); the result is n modulo 8 and
// the fraction in y[0] + y[1].
int kernel_rem_pio2(const double* tx, int nx, int e0, double y[2]) {
    const int jk = kInitialTerms;
    const int jp = jk;
    const int jx = nx - 1;

    // The first digit worth using: earlier ones only add multiples of 8.
    int jv = (e0 - 3) / 24;
    if (jv < 0) jv = 0;
    int q0 = e0 - 24 * (jv + 1);

    double f[kMaxTerms] = {};
    double q[kMaxTerms] = {};
    double fq[kMaxTerms] = {};
    int iq[kMaxTerms] = {};

    // f[0 .. jx + jk] = digits jv - jx .. jv + jk.
    for (int i = 0, j = jv - jx; i <= jx + jk; ++i, ++j) f[i] = digit(j);
    auto product_term = [&](int i) {
        double fw = 0.0;
        for (int j = 0; j <= jx; ++j) fw = fw + tx[j] * f[jx + i - j];
        return fw;
    };
    for (int i = 0; i <= jk; ++i) q[i] = product_term(i);

    int jz = jk;
    int n = 0;
    int ih = 0;
    double z = 0.0;
    for (;;) {
        // Distil q[] into 24-bit integers iq[], least significant last.
        z = q[jz];
        for (int i = 0, j = jz; j > 0; ++i, --j) {
            const double fw = static_cast<double>(chunk(twon24 * z));
            iq[i] = chunk(z - two24 * fw);
            z = q[j - 1] + fw;
        }

        // Integer part modulo 8, and the sign of the fraction.
        z = std::scalbn(z, q0);
        z = z - 8.0 * std::floor(z * 0.125);
        n = chunk(z);
        z = z - static_cast<double>(n);
        ih = 0;
        if (q0 > 0) {  // the last integer chunk carries some integer bits
            const int i = iq[jz - 1] >> (24 - q0);
            n = n + i;
            iq[jz - 1] = iq[jz - 1] - (i << (24 - q0));
            ih = iq[jz - 1] >> (23 - q0);
        } else if (q0 == 0) {
            ih = iq[jz - 1] >> 23;
        } else if (z >= 0.5) {
            ih = 2;
        }

        // A fraction of one half or more: take 1 - fraction, and n + 1.
        if (ih > 0) {
            n = n + 1;
            int carry = 0;
            for (int i = 0; i < jz; ++i) {
                const int j = iq[i];
                if (carry == 0) {
                    if (j != 0) {
                        carry = 1;
                        iq[i] = 0x1000000 - j;
                    }
                } else {
                    iq[i] = 0xFFFFFF - j;
                }
            }
            if (q0 == 1) iq[jz - 1] = iq[jz - 1] & 0x7FFFFF;
            if (q0 == 2) iq[jz - 1] = iq[jz - 1] & 0x3FFFFF;
            if (ih == 2) {
                z = 1.0 - z;
                if (carry != 0) z = z - std::scalbn(1.0, q0);
            }
        }

        // The fraction cancelled to zero so far: take more digits.
        if (z != 0.0) break;
        int j = 0;
        for (int i = jz - 1; i >= jk; --i) j = j | iq[i];
        if (j != 0) break;
        // k = the number of further terms needed.
        int k = 1;
        while (jk - k > 0 && iq[jk - k] == 0) ++k;
        if (jx + jz + k >= kMaxTerms) break;
        for (int i = jz + 1; i <= jz + k; ++i) {
            f[jx + i] = digit(jv + i);
            q[i] = product_term(i);
        }
        jz = jz + k;
    }

    // Drop zero chunks at the end, or store the last one.
    if (z == 0.0) {
        jz = jz - 1;
        q0 = q0 - 24;
        while (jz > 0 && iq[jz] == 0) {
            jz = jz - 1;
            q0 = q0 - 24;
        }
    } else {
        z = std::scalbn(z, -q0);
        if (z >= two24) {
            const double fw = static_cast<double>(chunk(twon24 * z));
            iq[jz] = chunk(z - two24 * fw);
            jz = jz + 1;
            q0 = q0 + 24;
            iq[jz] = chunk(fw);
        } else {
            iq[jz] = chunk(z);
        }
    }

    // The chunks back to doubles.
    double fw = std::scalbn(1.0, q0);
    for (int i = jz; i >= 0; --i) {
        q[i] = fw * static_cast<double>(iq[i]);
        fw = fw * twon24;
    }

    // fq[i] = sum of PIo2[k] * q[jz - i + k].
    for (int i = jz; i >= 0; --i) {
        fw = 0.0;
        for (int k = 0; k <= jp && k <= jz - i; ++k) fw = fw + PIo2[k] * q[i + k];
        fq[jz - i] = fw;
    }

    // Sum into two doubles, smallest terms first.
    fw = 0.0;
    for (int i = jz; i >= 0; --i) fw = fw + fq[i];
    y[0] = ih == 0 ? fw : -fw;
    fw = fq[0] - fw;
    for (int i = 1; i <= jz; ++i) fw = fw + fq[i];
    y[1] = ih == 0 ? fw : -fw;
    return n & 7;
}

}  // namespace

int fdlibm_rem_pio2_large(double x, double& y0, double& y1) {
    const std::int32_t ix = det::abs_high_word(x);
    // The digit window below assumes a large exponent; smaller arguments
    // (and infinities, NaN) take the ordinary reduction.
    if (ix <= 0x413921FB || ix >= 0x7FF00000) return fdlibm_rem_pio2(x, y0, y1);
    // z = |x| scaled into [2^23, 2^24), e0 = ilogb(|x|) - 23.
    const int e0 = (ix >> 20) - 1046;
    double z = det::from_words(static_cast<std::uint32_t>(ix - (e0 * (1 << 20))), det::low_word(x));
    double tx[3];
    for (int i = 0; i < 2; ++i) {
        tx[i] = static_cast<double>(chunk(z));
        z = (z - tx[i]) * two24;
    }
    tx[2] = z;
    int nx = 3;
    while (nx > 1 && tx[nx - 1] == 0.0) --nx;
    double y[2];
    const int n = kernel_rem_pio2(tx, nx, e0, y);
    if (std::signbit(x)) {
        y0 = -y[0];
        y1 = -y[1];
        return -n;
    }
    y0 = y[0];
    y1 = y[1];
    return n;
}

}  // namespace rivlox
