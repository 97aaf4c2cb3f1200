// The tyre model of the chassis when the drive mode is off: longitudinal
// and lateral forces from the load, grip, slip angle and the classic
// engine's request, with "lsd", "tc", "abs", lock-up, a friction ellipse and
// stick limits that keep a tyre from reversing its contact velocity in one
// internal step.
#include <algorithm>
#include <cmath>

#include "chassis/chassis_model.hpp"
#include "math/model_units.hpp"
#include "math/vec_math.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "rivlox/image.hpp"

namespace rivlox::chassis {

namespace {

// The traction cap of the friction ellipse at the slip angle.
double ellipse_root(double alpha, double C) { return std::sqrt(js_max(0, 1 - det_pow(magic_formula(alpha, C), 2))); }

// The longitudinal request of the wheel, m/s^2.
double wheel_request(const Call& call, int i, const TyreFrame& fr, const WheelGrip& g, double Fs, bool& locked) {
    const PhysConfig& phys = call.phys;
    const VehicleDesc::Wheel& s = call.desc.wheels[std::size_t(i)];
    locked = false;
    // With lsd = 50, two driven wheels of weight 1 and suspension forces of 3000 and 1000 N take
    // 0.5 * 0.5 + 0.5 * 0.75 = 0.625 and 0.375 of call.a. At lsd = 0 the split follows the weights
    // alone, and a wheel without load then still gets its share.
    if (call.driveFlag) {
        double req = 0;
        if (call.driven > 0 && s.drive > 0) {
            const double x = call.driveLoad > 0 ? s.drive * Fs / call.driveLoad : 0.0;
            const double l = phys.lsd / 100;
            req = (((1 - l) * s.drive) / call.driven + l * x) * call.a;
        }
        // The cap is 90 % of what the friction ellipse leaves at the current slip angle; the sign
        // is put back so that reverse drive is cut in the same way.
        if (phys.tc) {
            const double cap = (ellipse_root(g.alpha, g.C) * g.Flong) * 0.9;
            req = js_min(std::fabs(req), cap) * js_sign(req);
        }
        return req;
    }

    // Braking or coasting.
    const double b = call.brakeLoad > 0 ? ((call.a * s.brake) * Fs) / call.brakeLoad : 0.0;
    double req;
    if (fr.handbrake) {
        // The handbrake pulls with at least 0.35 of Fmax, since b wins only when it is more
        // negative. The sign turns with w so that the force also opposes reverse motion. Returning
        // here skips the abs and tc limits and leaves the wheel unlocked.
        return js_min(b, g.Fmax * -0.35) * (call.w < 0 ? -1.0 : 1.0);
    } else if (phys.abs == 0) {
        req = b;
        const double slide = det_hypot(std::fabs(fr.vL), std::fabs(fr.vT));
        // Below 1 m/s of contact speed an excessive request does not lock the wheel; the caller
        // then clamps it to Flong instead.
        locked = std::fabs(b) > g.Flong && slide > 1;
    } else {
        req = js_sign(b) * js_min(std::fabs(b), 0.95 * g.Flong);
    }
    if (phys.tc && phys.abs != 0) {
        // The floor of 0.3 Flong keeps some braking at large slip angles: where magic_formula
        // reaches 1 the ellipse root is 0, and the cap would otherwise be 0 too.
        const double cap = js_max(g.Flong * 0.3, (ellipse_root(g.alpha, g.C) * g.Flong) * 0.9);
        req = js_min(std::fabs(req), cap) * js_sign(req);
    }
    return req;
}

// Effective mass term of the stick limit along direction d at lever arm r.
double stick_denominator(const Call& call, const Vec3& r, const Vec3& d) {
    // The result is the velocity change per unit impulse (1/kg) at the contact, rotation included,
    // so a speed divided by it is the impulse that cancels this speed. d must have unit length.
    const Vec3 c = cross(r, d);
    const Vec3 i = inverse_inertia(call, c);
    return ((c.y * i.y + c.x * i.x) + c.z * i.z) + 1 / call.desc.mass;
}

}  // namespace

// Projects the car's forward axis onto the ground plane, takes the sideways axis from the normal,
// and turns both by the steering angle. The caller must test ok first: when F is nearly parallel
// to the normal, the directions and velocities keep their defaults.
TyreFrame tyre_frame(const Call& call, int i) {
    TyreFrame fr;
    const VehicleDesc::Wheel& s = call.desc.wheels[std::size_t(i)];
    const Axes& x = call.ax;
    const Vec3& n = call.A[std::size_t(i)].normal;
    const double dw = s.steered ? call.delta : 0.0;
    fr.cs = det_cos(dw);
    fr.sn = det_sin(dw);

    // The forward direction along the ground.
    const double Fn = (x.F.x * n.x + x.F.y * n.y) + x.F.z * n.z;
    const Vec3 t{x.F.x - n.x * Fn, x.F.y - Fn * n.y, x.F.z - Fn * n.z};
    const double len = std::sqrt((t.y * t.y + t.x * t.x) + t.z * t.z);
    if (len < 1e-6 || std::isnan(len)) return fr;
    fr.ok = true;
    fr.fwd = Vec3{t.x / len, t.y / len, t.z / len};
    fr.lat = cross(n, fr.fwd);
    // The cross product's side depends on the normal, so lat is flipped where needed to point away
    // from R. The signs of vT and of the steering rotation rest on this.
    if ((x.R.y * fr.lat.y + x.R.x * fr.lat.x) + x.R.z * fr.lat.z > 0) fr.lat = Vec3{-fr.lat.x, -fr.lat.y, -fr.lat.z};

    // Contact velocity in the ground frame and in the wheel frame.
    fr.r = lever_arm(call, call.step[std::size_t(i)].Pc);
    fr.vp = point_velocity(call, fr.r);
    const double vlat = (fr.vp.y * fr.lat.y + fr.vp.x * fr.lat.x) + fr.vp.z * fr.lat.z;
    const double vfwd = (fr.vp.y * fr.fwd.y + fr.vp.x * fr.fwd.x) + fr.vp.z * fr.fwd.z;
    // vL and vT are the contact velocity's components along Xw and Yw below; the two rotations
    // must use the same signs.
    fr.vL = fr.sn * vlat + fr.cs * vfwd;
    fr.vT = fr.cs * vlat - fr.sn * vfwd;
    fr.Xw = Vec3{fr.cs * fr.fwd.x + fr.sn * fr.lat.x, fr.cs * fr.fwd.y + fr.sn * fr.lat.y,
                 fr.cs * fr.fwd.z + fr.sn * fr.lat.z};
    fr.Yw = Vec3{fr.cs * fr.lat.x - fr.sn * fr.fwd.x, fr.cs * fr.lat.y - fr.sn * fr.fwd.y,
                 fr.cs * fr.lat.z - fr.sn * fr.fwd.z};
    fr.handbrake = s.rear && call.car.handbrake == 1;
    return fr;
}

// Fmax, Flong and Flat are accelerations of the whole car in m/s^2, not newtons;
// tyre_force_of_wheel multiplies by the mass when it applies them.
WheelGrip tyre_grip(const Call& call, int i, const TyreFrame& fr, double loadRatio, double loadShare) {
    const PhysConfig& phys = call.phys;
    const VehicleDesc& d = call.desc;
    const VehicleDesc::Wheel& s = d.wheels[std::size_t(i)];
    WheelGrip g;
    g.front = s.front;
    // Grip per load falls as a wheel carries more than its described share: 0.375 against 0.25
    // gives 1 - 0.5 * 0.3 = 0.85.
    g.lf = js_max(0.6, js_min(1.4, 1 - (loadShare / s.loadShare - 1) * 0.3));
    const OptDouble& level = call.car.downforceLevel;
    const double k = (level.set && !std::isnan(level.value) && level.value != 0) ? level.value : 0.0;
    const double q = det_pow(call.w / 89.4, 2) * 0.85 * k;
    // Variants below 2 get downforce as extra grip: at 44.7 m/s with k = 1 and a zero dff, the
    // front factor is 1.2125. From variant 2 on compute_downforce makes a real force of it, so the
    // factor must stay 1 or it would count twice.
    g.gm = d.chassisVariant >= 2 ? 1.0 : ((s.front ? phys.dff : phys.dfr) * 0.1 + 1) * q + 1;
    g.gbf = s.front ? 1 - phys.gb / 100 : phys.gb / 100 + 1;
    const double hbf = fr.handbrake ? 0.35 : 1.0;
    const std::uint32_t id = js_to_uint32(double(call.A[std::size_t(i)].surface));
    g.surface = ds_get(call.world.memory, ds_record_at<SimBlock>(call.ctx.block)[sim_block::kSurfaceGrip[id]]);
    g.mu = ((g.surface * ((g.gbf * call.gripScale) * g.lf)) * hbf) * g.gm;
    g.Fmax = (loadRatio * g.mu) * d.gripGravity;
    g.Flong = g.Fmax * call.cLong;
    g.Flat = g.Fmax * call.cLat;
    // 18.9 as the double product gives it.
    g.C = (s.front ? 14.0 : (phys.toe * 0.03 + 1) * 18.900000000000002) * call.tf2;
    // The 0.5 m/s floor keeps the angle small near standstill: vT = 0.1 with vL = 0 gives about
    // 0.2 rad instead of a right angle.
    g.alpha = det_atan2(fr.vT, js_max(0.5, std::fabs(fr.vL)));
    return g;
}

void record_tyre_force(Call& call, int i, const Vec3& r, const Vec3& f) {
    const Axes& x = call.ax;
    WheelSums& sum = call.wheelSums[std::size_t(i)];
    sum.lateral += ((f.x * x.R.x + f.y * x.R.y) + f.z * x.R.z) * call.side;
    sum.longitudinal += (f.x * x.F.x + f.y * x.F.y) + f.z * x.F.z;
    const Vec3 m = cross(r, f);
    call.roll.tyre += ((m.x * x.F.x + m.y * x.F.y) + m.z * x.F.z) * call.side;
}

// Runs from apply_loads once the load totals are known. The force is chosen from grip and request,
// then cut by the stick limits, and only the cut force is applied and recorded.
void tyre_force_of_wheel(Call& call, int i, double loadRatio, double loadShare) {
    const TyreFrame fr = tyre_frame(call, i);
    if (!fr.ok) return;
    const double Fs = call.step[std::size_t(i)].Fs;
    const WheelGrip g = tyre_grip(call, i, fr, loadRatio, loadShare);
    bool locked = false;
    const double req = wheel_request(call, i, fr, g, Fs, locked);

    // Force law: a locked wheel slides against its motion, a rolling one
    // shares its grip between the request and the cornering force.
    double FL = 0, FT = 0;
    if (g.Flong > 1e-6 && g.Flat > 1e-6) {
        if (locked) {
            double hyp = det_hypot(std::fabs(fr.vL), std::fabs(fr.vT));
            if (hyp == 0 || std::isnan(hyp)) hyp = 1;
            // The sliding force is 0.8 Fmax, split along the contact velocity: vL = 3, vT = 4 and
            // Fmax = 10 give FL = -4.8 and FT = -6.4.
            FL = fr.vL * (g.Fmax * -0.8) / hyp;
            FT = fr.vT * (g.Fmax * -0.8) / hyp;
            call.sliding = true;
        } else {
            FL = js_max(-g.Flong, js_min(req, g.Flong));
            // With FL at 0.6 of Flong, sqrt(1 - 0.36) = 0.8 of Flat is left for cornering; at full
            // Flong nothing is left.
            const double y = js_max(0, 1 - det_pow(FL / g.Flong, 2));
            FT = magic_formula(g.alpha, g.C) * (std::sqrt(y) * -g.Flat);
        }
        if (std::fabs(g.alpha) > 0.14 && std::fabs(fr.vL) > 1) call.sliding = true;
    }

    // Slip indicator.
    double si = 0;
    if (g.Fmax > 1e-6) {
        // The larger of two measures, taken before the stick limits: the angle relative to 1.86 /
        // C, and the grip in use, where exactly Fmax reads 0.7.
        si = js_max(std::fabs(g.alpha) / (1.86 / g.C), det_hypot(std::fabs(FL), std::fabs(FT)) / g.Fmax * 0.7);
        call.maxSlip = js_max(call.maxSlip, si);
    }
    if (i <= 7) {
        call.world.wheelSlip[std::size_t(i)] = si;
        call.world.wheelSlipCount = std::max(call.world.wheelSlipCount, i + 1);
    }

    // Stick limits: no overshoot of zero contact velocity within one step.
    const double m = call.desc.mass;
    const double sh = loadShare;
    // The impulse that stops vT, spread over h and scaled by the wheel's load share so that the
    // wheels do not each cancel the whole speed. Without rotation, 1500 kg, vT = 0.01, share 0.25
    // and h = 0.00125 allow 3000 N, or an FT of 2.
    const double limY = std::fabs(fr.vT) / stick_denominator(call, fr.r, fr.Yw) * (sh / call.h);
    if (std::fabs(FT * m) > limY) FT = limY * js_sign(FT) / m;
    // Drive may carry vL through zero, as when pulling away while rolling back, so only braking
    // and coasting are limited, and only while FL opposes vL.
    if (!call.driveFlag) {
        const double limX = std::fabs(fr.vL) / stick_denominator(call, fr.r, fr.Xw) * (sh / call.h);
        if (FL * fr.vL < 0 && std::fabs(FL * m) > limX) FL = limX * js_sign(FL) / m;
    }

    // Application.
    const Vec3 f{(FT * fr.Yw.x + FL * fr.Xw.x) * m, (FT * fr.Yw.y + FL * fr.Xw.y) * m,
                 (FT * fr.Yw.z + FL * fr.Xw.z) * m};
    apply_force(call, call.step[std::size_t(i)].Pc, f);
    record_tyre_force(call, i, fr.r, f);
    call.step[std::size_t(i)].Fx = FL;
    call.step[std::size_t(i)].Fy = FT;
    if (call.lastStep) {
        // Turns the wheel-frame forces back into the ground frame. These sums cover the last
        // internal step alone, in m/s^2.
        call.sumLong += FL * fr.cs - FT * fr.sn;
        call.sumLat += FL * fr.sn + FT * fr.cs;
        if (i == 0) call.mu0 = g.mu;
    }
}

void finish_tyres(Call& call, double speed) {
    World& world = call.world;
    CarState& car = call.car;
    world.maxWheelSlip = call.maxSlip;
    world.wheelSlipValid = true;
    car.car_slidingFlag = call.sliding ? 1 : 0;
    if (call.sliding && speed > 2 && car.car_crashBmpFlag == 0) {
        bool road = false;
        // One touching wheel on surface 1 is enough to choose bit 2 over bit 4.
        for (int i = 0; i < call.wheels; ++i)
            if (call.step[std::size_t(i)].inContact && call.A[std::size_t(i)].surface == 1) road = true;
        const int bits = road ? 2 : 4;
        world.stepEventBits |= bits;
        // The field is held as a double, so it passes through int32 to keep the bits already set.
        car.field_CF = double(js_to_int32(car.field_CF) | bits);
    }
}

}  // namespace rivlox::chassis
