// fdlibm's reduction of an argument by pi/2 (__ieee754_rem_pio2): x = n pi/2
// + y0 + y1 with |y0 + y1| <= pi/4, by one to three subtractions of pi/2 in
// parts for |x| up to 2^20 pi/2, beyond that by the digit-by-digit reduction
// of det_rem_pio2_large.cpp.

#include <cmath>
#include <cstdint>

#include "math/det_bits.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

using det::kPiO2_1;
using det::kPiO2_1t;

constexpr double pio2_2 = 6.077100506303966e-11;
constexpr double pio2_2t = 2.0222662487959506e-21;
constexpr double pio2_3 = 2.0222662487111665e-21;
constexpr double pio2_3t = 8.4784276603689e-32;

// High words of n * pi/2 for n = 1..32: where x lies near one of them the
// first subtraction cancels and more parts of pi/2 are needed.
constexpr std::int32_t npio2_hw[32] = {
    0x3FF921FB, 0x400921FB, 0x4012D97C, 0x401921FB, 0x401F6A7A, 0x4022D97C, 0x4025FDBB, 0x402921FB,
    0x402C463A, 0x402F6A7A, 0x4031475C, 0x4032D97C, 0x40346B9C, 0x4035FDBB, 0x40378FDB, 0x403921FB,
    0x403AB41B, 0x403C463A, 0x403DD85A, 0x403F6A7A, 0x40407E4C, 0x4041475C, 0x4042106C, 0x4042D97C,
    0x4043A28C, 0x40446B9C, 0x404534AC, 0x4045FDBB, 0x4046C6CB, 0x40478FDB, 0x404858EB, 0x404921FB,
};

}  // namespace

int fdlibm_rem_pio2(double x, double& y0, double& y1) {
    const std::int32_t k = det::abs_high_word(x);
    if (k <= 0x3FE921FB) {  // |x| <= pi/4
        y0 = x;
        y1 = 0.0;
        return 0;
    }
    if (k < 0x4002D97C) {  // |x| < 3pi/4: one step of +-pi/2
        if (x > 0.0) {
            double z = x - kPiO2_1;
            if (k != 0x3FF921FB) {
                y0 = z - kPiO2_1t;
                y1 = (z - y0) - kPiO2_1t;
            } else {  // near pi/2: 33 more bits of pi/2
                z = z - pio2_2;
                y0 = z - pio2_2t;
                y1 = (z - y0) - pio2_2t;
            }
            return 1;
        }
        double z = x + kPiO2_1;
        if (k != 0x3FF921FB) {
            y0 = z + kPiO2_1t;
            y1 = (z - y0) + kPiO2_1t;
        } else {
            z = z + pio2_2;
            y0 = z + pio2_2t;
            y1 = (z - y0) + pio2_2t;
        }
        return -1;
    }
    if (k <= 0x413921FB) {  // |x| <= 2^20 pi/2: medium size
        const double t = std::fabs(x);
        // t * 2/pi + 0.5 is below 2^20 + 1, so the truncation is defined.
        int n = static_cast<int>(t * det::kInvPiO2 + 0.5);
        const double fn = n;
        double r = t - fn * kPiO2_1;
        double w = fn * kPiO2_1t;  // first round good to 85 bits
        if (n < 32 && k != npio2_hw[n - 1]) {
            y0 = r - w;
        } else {
            const int j = k >> 20;
            y0 = r - w;
            if (j - det::biased_exponent(y0) > 16) {  // second round, good to 118 bits
                double tt = r;
                w = fn * pio2_2;
                r = tt - w;
                w = fn * pio2_2t - ((tt - r) - w);
                y0 = r - w;
                if (j - det::biased_exponent(y0) > 49) {  // third round, good to 151 bits
                    tt = r;
                    w = fn * pio2_3;
                    r = tt - w;
                    w = fn * pio2_3t - ((tt - r) - w);
                    y0 = r - w;
                }
            }
        }
        y1 = (r - y0) - w;
        if (x < 0.0) {
            y0 = -y0;
            y1 = -y1;
            return -n;
        }
        return n;
    }
    if (k >= 0x7FF00000) {  // infinite or NaN
        y0 = x - x;
        y1 = y0;
        return 0;
    }
    // Beyond the medium range: counted, then reduced exactly, so the result
    // does not depend on the platform's library.
    trig_fallback_count = trig_fallback_count + 1;
    return fdlibm_rem_pio2_large(x, y0, y1);
}

}  // namespace rivlox
