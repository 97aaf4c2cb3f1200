#pragma once
// The core's own deterministic math.
//
// Replays compare memory-image hashes frame by frame, so every function here
// gives the same bits on every machine, compiler and optimisation level: IEEE
// doubles with round-to-nearest-even, each operation in the order written in
// its source, no fused multiply-add, no platform trigonometry, power or
// rounding. Only floor, sqrt, copysign and scalbn (exact operations) come from
// the C library.
//
// Two families:
//  - quick_*: a one-step reduction by pi/2 and fdlibm's kernel polynomials;
//    meant for angles of a few turns (the error grows with |x|).
//  - det_*: full-range routines after fdlibm (tan, asin, atan, atan2, pow and
//    one variant of sin/cos) and after the IBM Accurate Mathematical Library
//    as shipped in the GNU C Library 2.28 and later (the other sin/cos
//    variant, selected by trig_mode == 1).
//
// The "standard NaN" returned where no input NaN is propagated is the
// positive quiet NaN 0x7FF8000000000000.

#include <cmath>
#include <cstdint>

namespace rivlox {

// ---------------------------------------------------------------------------
// Per-thread state. Each thread has its own, so Sessions stepping on
// different threads never see each other's settings.

// 1 selects the table variant of det_sin/det_cos, every other value the
// fdlibm variant; 0 on a new thread. Read at every call. The world step and
// the opponent step set it on the stepping thread from their World's physics
// configuration ("trig") before they compute, so a value a caller assigns
// takes effect for det_sin/det_cos on that thread until the next step there.
extern constinit thread_local std::int32_t trig_mode;

// Raised by one each time an fdlibm-variant argument lies beyond the medium
// reduction range (|x| > 2^20 * pi/2) on this thread. Such arguments are
// reduced by the core's own large-argument reduction, so the result is still
// reproducible; the counter only records that the case happened. Nothing in
// the core reads it.
extern constinit thread_local std::int32_t trig_fallback_count;

// ---------------------------------------------------------------------------
// Rounding and the three double-to-integer rules. Never cast a double that may
// be NaN or out of range to an integer type directly: that is undefined
// behaviour.

// ECMAScript Math.round: ties go up, x - floor(x) compared exactly (so
// 0.49999999999999994 gives 0), a negative input rounding to zero gives -0,
// NaN, infinities and |x| >= 2^52 are returned unchanged.
inline double js_round(double x);

// ECMAScript ToUint32: NaN and infinities give 0; otherwise trunc(v) modulo 2^32.
inline std::uint32_t js_to_uint32(double v);

// ECMAScript ToInt32: the ToUint32 bits read as a signed 32-bit integer.
inline std::int32_t js_to_int32(double v);

// Truncation toward zero; NaN and every value whose truncation lies outside
// [-2147483648, 2147483647] give -2147483648.
std::int32_t trunc_to_int32(double v);

// ---------------------------------------------------------------------------
// The quick family.

double quick_sin(double x);
double quick_cos(double x);
// quick_sin(x) and quick_cos(x) together, from one reduction: the same two values.
void quick_sin_cos(double x, double& s, double& c);
// The cosine polynomial both quick functions share, for a reduced r.
double quick_cos_poly(double r);
// atan2 with a 1e17 cut-off to pi/2; a NaN or (inf, inf) gives a NaN.
double quick_atan2(double y, double x);
// y == 1 gives x, y == 0 gives 1, integral y in 1..64 multiplies, y == 1/d
// (d in 2..64, x > 0) takes d-th roots by 60 Newton steps, the rest det_pow.
double quick_pow(double x, double y);

// ---------------------------------------------------------------------------
// The det family.

// Dispatch on this thread's trig_mode: 1 gives the table variant, otherwise fdlibm.
double det_sin(double x);
double det_cos(double x);

// Table variant (IBM Accurate Mathematical Library: do_sin, do_cos,
// reduce_sincos, branred with the table sincostab). Correctly rounded in
// practice; bit-identical to the GNU C Library's generic sin/cos.
double det_sin_table(double x);
double det_cos_table(double x);

// fdlibm variant.
double det_sin_fdlibm(double x);
double det_cos_fdlibm(double x);

double det_tan(double x);
double det_asin(double x);
double det_atan(double x);
double det_atan2(double y, double x);
// fdlibm __ieee754_pow, with the final rational step grouped as
// (z * t1) / ((t1 - 2) - (w + z * w)).
double det_pow(double x, double y);
// Length of (a, b, c): compensated sum of squares scaled by the largest
// magnitude; an infinite component gives +inf before any NaN.
double det_hypot3(double a, double b, double c);

// ---------------------------------------------------------------------------
// Inner routines, exposed for tests and for callers that hold a reduced
// argument already.

// Table variant kernels: sin and cos of x + dx for |x| below about 0.855.
double table_do_sin(double x, double dx);
double table_do_cos(double x, double dx);
// Reduction of |x| >= 105414350 by pi/2 (branred): x = n * pi/2 + a + da;
// returns n modulo 4.
int table_reduce_large(double x, double& a, double& da);

// fdlibm reduction: x = n * pi/2 + y0 + y1 with |y0 + y1| <= pi/4. Returns n
// (negative for negative x in the medium range; callers use n & 3). Beyond
// 2^20 * pi/2 it raises trig_fallback_count and uses fdlibm_rem_pio2_large.
int fdlibm_rem_pio2(double x, double& y0, double& y1);
// fdlibm's large-argument reduction (__kernel_rem_pio2 with 53-bit output in
// two doubles) for finite |x| > 2^20 * pi/2; returns n modulo 8 with the sign
// of x applied as fdlibm's __ieee754_rem_pio2 does.
int fdlibm_rem_pio2_large(double x, double& y0, double& y1);
// fdlibm __kernel_cos(x, y) and __kernel_tan(x, y, iy) for |x + y| <= pi/4.
double fdlibm_kernel_cos(double x, double y);
double fdlibm_kernel_tan(double x, double y, int iy);

// The 440 values of the table variant: for k = 0..109 the group
// sin(k/128), its remainder, cos(k/128), its remainder.
extern const double kSinCosTable[440];

// ---------------------------------------------------------------------------
// The rounding rules are defined here, inline: the classic routines call them
// several hundred thousand times per frame, and a call costs more than the
// rule itself.

inline double js_round(double x) {
    // NaN, the infinities and every magnitude of 2^52 and above are integral
    // already (or not numbers); returned as they are.
    if (!(std::fabs(x) < 4503599627370496.0)) return x;
    // x - floor(x) is exact below 2^52, so 0.49999999999999994 stays below
    // one half (floor(x + 0.5) would round it up). The floor comes from the
    // truncating conversion, exact below 2^52, rather than a library call
    // (SSE2 has no rounding instruction); it differs from floor only by
    // giving +0 for -0, which the zero rule below sees through.
    const double toward_zero = static_cast<double>(static_cast<std::int64_t>(x));
    double r = toward_zero > x ? toward_zero - 1.0 : toward_zero;
    if (x - r >= 0.5) r = r + 1.0;
    // ECMAScript Math.round: a zero result from a negative input, or from -0, is -0.
    if (r == 0.0 && (x < 0.0 || std::signbit(x))) return -0.0;
    return r;
}

// ToUint32 of a value whose magnitude is 2^31 or more, or that is not finite.
std::uint32_t js_to_uint32_wide(double v);

inline std::uint32_t js_to_uint32(double v) {
    // Below 2^31 in magnitude the conversion truncates toward zero in range,
    // which is ToInt32's value; NaN fails the comparison and takes the wide path.
    if (std::fabs(v) < 2147483648.0) return static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
    return js_to_uint32_wide(v);
}

inline std::int32_t js_to_int32(double v) {
    // Two's-complement reading of the ToUint32 bits (well defined in C++20).
    return static_cast<std::int32_t>(js_to_uint32(v));
}

// ToUint32 and ToInt32 of Math.round(x), the classic word conversion, in one
// step: below 2^31 - 1 in magnitude the floor, the half-up step and the
// conversion are taken on the integer, which gives the same bits as
// js_to_uint32(js_round(x)) (x - floor(x) is exact there, and a rounded zero's
// sign does not reach the integer).
inline std::uint32_t js_round_to_uint32(double x) {
    if (std::fabs(x) < 2147483647.0) {
        std::int64_t i = static_cast<std::int64_t>(x);  // toward zero
        double f = static_cast<double>(i);
        if (f > x) {
            i -= 1;
            f -= 1.0;
        }
        if (x - f >= 0.5) i += 1;
        return static_cast<std::uint32_t>(i);
    }
    return js_to_uint32(js_round(x));
}
inline std::int32_t js_round_to_int32(double x) { return static_cast<std::int32_t>(js_round_to_uint32(x)); }

// ToUint32 and ToInt32 of floor(x) in one step, the same way: below
// 2^31 - 1 in magnitude the floor is taken on the truncated integer, which
// gives the same bits as js_to_uint32(std::floor(x)).
inline std::uint32_t js_floor_to_uint32(double x) {
    if (std::fabs(x) < 2147483647.0) {
        std::int64_t i = static_cast<std::int64_t>(x);  // toward zero
        if (static_cast<double>(i) > x) i -= 1;
        return static_cast<std::uint32_t>(i);
    }
    return js_to_uint32(std::floor(x));
}
inline std::int32_t js_floor_to_int32(double x) { return static_cast<std::int32_t>(js_floor_to_uint32(x)); }

}  // namespace rivlox
