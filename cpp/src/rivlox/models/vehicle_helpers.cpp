// Shared numeric operations of the car models: load shares, wheel friction,
// the wheel-and-engine system, inverse inertia, slot reordering, table
// interpolations and the drivetrain's loop-count guards.
#include "models/vehicle_helpers.hpp"

#include <cmath>
#include <cstddef>

#include "math/vec_math.hpp"
#include "records/car_state.hpp"
#include "records/vehicle_def.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

// The grip word of the surface under a wheel: the code passes ToUint32 and
// the offset wraps in the data segment.
DsVar<std::int16_t> grip_word(int block, double surface) {
    return ds_record_at<SimBlock>(block)[sim_block::kSurfaceGrip[js_to_uint32(surface)]];
}

}  // namespace

// The four shares add up to 1, and the clamps keep each at 0.01 or more. With m = s = 0.5, k = 1,
// ax = 1 and ay = 0, f is 0.3 and g is 0.5, giving 0.15, 0.15, 0.35, 0.35.
void wheel_load_shares(double ax, double ay, double m, double s, double k, double out[4]) {
    const double f = js_max(0.1, js_min(0.9, m - (k * 0.2) * ax));
    const double g = js_max(0.1, js_min(0.9, s - (k * 0.3) * ay));
    out[0] = (1 - g) * f;
    out[1] = g * f;
    out[2] = (1 - f) * g;
    out[3] = (1 - f) * (1 - g);
}

double wheel_balance_factor(const WheelBalanceContext& ctx, int i) {
    const World& world = *ctx.world;
    const CarState& car = *ctx.car;
    const PhysConfig& phys = world.phys;
    const std::size_t e = std::size_t(i);

    // gb shifts grip between the axles in percent: 10 gives 0.9 in front and 1.1 at the rear.
    const double gbF = i < 2 ? 1 - phys.gb / 100 : phys.gb / 100 + 1;
    const double hb = (i >= 2 && car.handbrake == 1) ? 0.35 : 1.0;
    // The per-wheel contact values count only in state 2; in other states the wheel has full
    // contact.
    const double contact = car.wheelContactState == 2 ? car.wheelContact[e] : 1.0;
    const double o = i < 2 ? ctx.frontFraction : 1 - ctx.frontFraction;
    const double b = (i == 1 || i == 2) ? ctx.sideFraction : 1 - ctx.sideFraction;
    const double w = b * o;
    // Grip per unit of load falls as a wheel carries more than its resting share w: at twice the
    // share the factor is 0.7, and from about 2.33 times it stays at 0.6.
    const double fload = js_max(0.6, js_min(1.4, 1 - (ctx.loads[e] / w - 1) * 0.3));
    const double grip = ds_get(world.memory, grip_word(ctx.block, car.wheelSurface[e]));
    const double df = i < 2 ? phys.dff : phys.dfr;
    const double dfTerm = ((df * 0.1) + 1) * ctx.dfK + 1;
    return ((((((gbF * ctx.mu) * fload) * grip) * hb) * dfTerm) * contact);
}

double surface_grip_ratio(const CarState& car, const Image& mem, int block, int j) {
    const double grip = ds_get(mem, grip_word(block, car.wheelSurface[std::size_t(j)]));
    const double road = ds_get(mem, grip_word(block, 1));
    // The grip word is signed, so the floor of 1 keeps the divisor from being zero or negative.
    return grip / js_max(1, road);
}

void assemble_wheel_system(const WheelSystemInputs& in, WheelSystem& out) {
    auto M = [&](int r, int c) -> double& { return out.M[std::size_t(r * 5 + c)]; };
    // The constraint rows below add to what is already there, so a reused system must be cleared
    // first.
    out.M.fill(0.0);
    out.rhs.fill(0.0);
    M(0, 0) = in.IE / in.h;
    out.rhs[0] = in.Te;
    for (int w = 0; w < 4; ++w) {
        const int i = w + 1;
        const std::size_t e = std::size_t(w);
        M(i, i) = (((in.RW * in.RW) * in.m0) * in.k[e]) / in.Mw[e] + in.IW / in.h;
        out.rhs[std::size_t(i)] = ((-in.RW) * in.m0) * in.Fx[e];
    }
    const std::array<double, 5>& om = in.omega;
    for (int r = 0; r < in.rowCount; ++r) {
        const WheelConstraintRow& row = in.rows[r];
        const int s = in.rowStates[r];
        const std::array<double, 5>& c = row.c;
        // A slipping row passes a fixed torque of size limit, signed by s, and leaves M alone
        // because that torque does not depend on the solved spin change.
        if (s != 0) {
            for (int j = 0; j < 5; ++j) out.rhs[std::size_t(j)] -= (s * row.limit) * c[std::size_t(j)];
            continue;
        }
        // A stuck row acts as a stiff spring on the spin difference left after the step. With c =
        // (1, -1, 0, 0, 0) and spins 100 and 90, v is 10 K, which slows the engine and speeds up
        // wheel 0; the K terms in M ease that pull as the difference closes.
        const double v = (((((om[1] * c[1] + om[0] * c[0]) + om[2] * c[2]) + om[3] * c[3]) + om[4] * c[4])) * in.K;
        for (int j = 0; j < 5; ++j) {
            out.rhs[std::size_t(j)] -= v * c[std::size_t(j)];
            if (c[std::size_t(j)] != 0)
                for (int k = 0; k < 5; ++k) M(j, k) = ((c[std::size_t(j)] * in.K) * c[std::size_t(k)]) + M(j, k);
        }
    }
}

std::array<double, 5> advance_wheel_state(const std::array<double, 25>& M, const std::array<double, 5>& rhs) {
    std::array<double, 25> A = M;
    std::array<double, 5> b = rhs;
    auto a = [&](int r, int c) -> double& { return A[std::size_t(r * 5 + c)]; };
    for (int k = 0; k < 4; ++k) {
        for (int i = k + 1; i < 5; ++i) {
            const double f = a(i, k) / a(k, k);
            // A row already zero in this column needs no work; a NaN factor fails this test and
            // carries on into the result.
            if (f == 0) continue;
            for (int j = k; j < 5; ++j) a(i, j) -= f * a(k, j);
            b[std::size_t(i)] -= f * b[std::size_t(k)];
        }
    }
    std::array<double, 5> delta{};
    // Back substitution runs from the last row up, since each row needs the deltas after it.
    for (int i = 4; i >= 0; --i) {
        double s = b[std::size_t(i)];
        for (int j = i + 1; j < 5; ++j) s -= a(i, j) * delta[std::size_t(j)];
        delta[std::size_t(i)] = s / a(i, i);
    }
    return delta;
}

// Projects v on each body axis, divides by that axis's inertia and sums back in world axes, which
// holds only for perpendicular axes of unit length.
Vec3 apply_inverse_inertia(const InertiaAxes& body, const Vec3& v) {
    const Vec3& X = body.X;
    const Vec3& Y = body.Y;
    const Vec3& Z = body.Z;
    const double o = ((Y.y * v.y + Y.x * v.x) + Y.z * v.z) / body.Iy;
    const double t = ((X.y * v.y + X.x * v.x) + X.z * v.z) / body.Ix;
    const double a = ((Z.y * v.y + Z.x * v.x) + Z.z * v.z) / body.Iz;
    return Vec3{((o * Y.x) + (t * X.x)) + (a * Z.x), ((o * Y.y) + (t * X.y)) + (a * Z.y),
                ((o * Y.z) + (t * X.z)) + (a * Z.z)};
}

void reorder_by_slots(double values[8], int& previousCount, int N, const VehicleDef& body) {
    // Per-wheel arrays hold 8 entries; a body claiming more is held to them.
    const int n = N < 0 ? 0 : (N > 8 ? 8 : N);
    // Without this return a repeated call would permute the values again. The clamped count is
    // compared, so a body claiming 12 wheels matches a stored 8.
    if (n == previousCount) return;
    std::array<double, 8> tmp{};
    for (int i = 0; i < n; ++i) {
        std::size_t j = 0;
        for (std::size_t p = 0; p < body.slots.size(); ++p) {
            if (body.slots[p] == i) {
                j = p;
                break;
            }
        }
        // A slot list longer than the arrays maps the wheel to entry 0.
        tmp[std::size_t(i)] = values[j < 8 ? j : 0];
    }
    // Entries from n on keep their old values. With slots 2, 0, 1 and n = 3, values a, b, c become
    // b, c, a.
    for (int i = 0; i < n; ++i) values[i] = tmp[std::size_t(i)];
    previousCount = n;
}

double torque_curve_at(const Image& mem, DsTable<std::uint8_t> curve, double q, int count) {
    const double last = count - 1;
    double i0 = js_max(0, js_min(last, std::floor(q)));
    // A NaN position (NaN rpm) would give a NaN index; it takes index 0.
    if (std::isnan(i0)) i0 = 0;
    // Outside the curve the clamps hold the end bytes: with count 10, q = 12 gives i0 = 9, fr = 1
    // and b = 9, so both samples are the last byte.
    const double fr = js_max(0, js_min(1, q - i0));
    const int a = int(i0);
    const int b = int(js_min(last, i0 + 1));
    const double lo = ds_get(mem, curve[a]);
    const double hi = ds_get(mem, curve[b]);
    return lo * (1 - fr) + hi * fr;
}

double lerp_ds_table(const Image& mem, DsTable<std::int8_t> table, double r, double t, int column) {
    // Row indices pass the truncating conversion; offsets wrap in the data segment.
    const std::int64_t r0 = trunc_to_int32(r);
    // Only the upper row is capped, so r = 15 reads row 15 twice. The weight t comes from the
    // caller and is not derived from r.
    const std::int64_t r1 = trunc_to_int32(js_min(15, r + 1));
    const double lo = ds_get(mem, table[4 * r0 + column]);
    const double hi = ds_get(mem, table[4 * r1 + column]);
    return lo * (1 - t) + hi * t;
}

int internal_step_count(double dt, double H) {
    // The negated floor is a ceiling, and the 1e-9 absorbs rounding noise: a ratio of 5.0000000001
    // gives 5 steps, not 6.
    const double n = js_max(1, -std::floor(-(dt / H - 1e-9)));
    if (std::isnan(n)) return 1;
    // NaN and huge counts must be gone before the cast, because converting a double outside the
    // int range is undefined.
    if (n >= kMaxInternalSteps) return kMaxInternalSteps;
    return int(n);
}

int lock_pass_limit(double pass) {
    // Written as a negated test so that NaN lands here too; a limit of 0.5 passes it and truncates
    // to 0.
    if (!(pass > 0)) return 0;
    if (pass >= kMaxLockPasses) return kMaxLockPasses;
    return int(pass);
}

int wheel_state_size(double n) {
    if (!(n > 0)) return 0;
    // Infinity stops here, so the cast below sees only values between 0 and the capacity.
    if (n >= kWheelStateCapacity) return kWheelStateCapacity;
    return int(n);
}

}  // namespace rivlox
