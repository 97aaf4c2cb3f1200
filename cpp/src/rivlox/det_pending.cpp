// Placeholder bodies, replaced function by function by the real routines.

#include "rivlox/det_math.hpp"
#include "rivlox/vec_math.hpp"

namespace rivlox {

// None of the trigonometric bodies below read trig_mode or raise the fallback count, so both stay
// 0 unless code elsewhere writes them.
std::int32_t trig_mode = 0;
std::int32_t trig_fallback_count = 0;
// The empty braces zero all 440 entries. A namespace-scope const has internal linkage unless an
// earlier declaration says extern, so other files can link to the table only through such a
// declaration.
const double kSinCosTable[440] = {};

// Sine and cosine bodies ignore their argument and give the pair 0 and 1, so the squares still sum
// to 1, even for a NaN angle.
double quick_sin(double) { return 0.0; }
double quick_cos(double) { return 1.0; }
double quick_cos_poly(double) { return 1.0; }
double quick_atan2(double, double) { return 0.0; }
double quick_pow(double x, double) { return x; }
double det_sin(double) { return 0.0; }
double det_cos(double) { return 1.0; }
double det_sin_table(double) { return 0.0; }
double det_cos_table(double) { return 1.0; }
double det_sin_fdlibm(double) { return 0.0; }
double det_cos_fdlibm(double) { return 1.0; }
double det_tan(double) { return 0.0; }
double det_asin(double) { return 0.0; }
double det_atan(double) { return 0.0; }
double det_atan2(double, double) { return 0.0; }
double det_pow(double x, double) { return x; }
double det_hypot3(double, double, double) { return 0.0; }
double table_do_sin(double x, double) { return x; }
double table_do_cos(double, double) { return 1.0; }
int table_reduce_large(double, double& a, double& da) { a = 0.0; da = 0.0; return 0; }
// Hands x back whole in y0 with a zero tail and a multiple of 0, so y0 + y1 equals x: 10.0 gives
// 10.0, 0.0 and 0.
int fdlibm_rem_pio2(double x, double& y0, double& y1) { y0 = x; y1 = 0.0; return 0; }
int fdlibm_rem_pio2_large(double x, double& y0, double& y1) { y0 = x; y1 = 0.0; return 0; }
double fdlibm_kernel_cos(double, double) { return 1.0; }
double fdlibm_kernel_tan(double x, double, int) { return x; }

// A failed comparison picks b, so argument order matters for NaN: (NaN, 5) gives 5, but (5, NaN)
// gives NaN.
double js_max(double a, double b) { return a > b ? a : b; }
double js_min(double a, double b) { return a < b ? a : b; }
double det_hypot(double, double) { return 0.0; }
double magic_formula(double, double) { return 0.0; }
void mat3_mul(double out[9], const double[9], const double[9]) { for (int i = 0; i < 9; ++i) out[i] = 0.0; }
Vec3 vec3_normalize(const Vec3& v) { return v; }
Quat quat_mul(const Quat& a, const Quat&) { return a; }
Quat quat_normalize(const Quat& q) { return q; }
Vec3 quat_rotate(const Quat&, const Vec3& v) { return v; }
Quat quat_integrate(const Quat& q, const Vec3&, double) { return q; }
Vec3 BodyState::point_velocity(const BodyState& body, const Vec3&) { return body.velocity; }
// Indices 0, 4 and 8 form the diagonal, so the result is the identity for every angle; its third
// column, elements 2, 5 and 8, is (0, 0, 1).
void rot_y_matrix(double out[9], double) { for (int i = 0; i < 9; ++i) out[i] = (i % 4 == 0) ? 1.0 : 0.0; }
void rotation_from_car_angles(double out[9], double, double, double, int) {
    for (int i = 0; i < 9; ++i) out[i] = (i % 4 == 0) ? 1.0 : 0.0;
}
Quat quat_from_car_angles(double, double, double) { return Quat{1.0, 0.0, 0.0, 0.0}; }
ClassicAngles classic_angles_from_orientation(const Quat&) { return ClassicAngles{}; }

}  // namespace rivlox
