// The drive mode of the chassis ("sim", four wheels, no custom body): every
// wheel spins at its own speed and the engine at its own, the tyres work
// from the slip ratio and slip angle through the combined-slip curve, and
// the drivetrain solve couples wheels, clutch, gearbox, differential and
// brakes once per internal step.
#include <cmath>

#include "chassis/chassis_model.hpp"
#include "math/model_units.hpp"
#include "math/vec_math.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "tyres/tyre_force.hpp"

namespace rivlox::chassis {

namespace {

// The drivetrain block starts with the wheels rolling at the body's forward
// speed and the engine at the speed the gear implies, never below idle.
void reset_block(Call& call) {
    CarState& car = call.car;
    const DriveSetup& d = call.drive;
    const double RW = call.tuning.p.RW;
    car.wheelSpinState = 2;
    car.wheelStateSize = call.tuning.stateSize;
    // The block holds 48 doubles: the size is held to 0 .. 48 by the tuning.
    for (int i = 0; i < call.tuning.stateSize; ++i) car.wheelEngine[std::size_t(i)] = 0;
    for (int i = 0; i < 4; ++i) car.wheelEngine[std::size_t(kWheelSpin + i)] = call.w / RW;
    car.wheelEngine[kEngineSpin] = js_max(d.idleRpm, ((d.ratio * call.w) / RW) * kRpm) / kRpm;
    car.wheelEngine[kClutchEngage] = (d.gearRatioWord > 0 && std::fabs(call.w) > 2) ? 1.0 : 0.0;
    for (int i = 0; i < 4; ++i) car.wheelEngine[std::size_t(kAbsFactor + i)] = 1.0;
}

}  // namespace

void setup_drive_mode(Call& call) {
    CarState& car = call.car;
    call.tuning = drive_tuning(call.phys.simP);
    call.drive = drivetrain_setup(call.world, car, call.ctx.block, call.w, call.ctx.speed0, call.ctx.inputBits,
                                  call.ctx.analog, call.desc.mass, call.tf2);
    if (car.wheelSpinState != 2 || car.wheelStateSize != call.tuning.stateSize) reset_block(call);

    // A frozen start parks the wheels and puts the engine at idle.
    if (!call.floatWorld) {
        for (int i = 0; i < 4; ++i) car.wheelEngine[std::size_t(kWheelSpin + i)] = 0;
        car.wheelEngine[kClutchEngage] = 0;
        car.wheelEngine[kEngineSpin] = call.drive.idleRpm * kPi / 30;
    }
}

void drive_tyre_of_wheel(Call& call, int i, double loadRatio) {
    if (i >= 4) return;
    const TyreFrame fr = tyre_frame(call, i);
    if (!fr.ok) return;
    const WheelStep& ws = call.step[std::size_t(i)];
    const double S = call.loadSum;
    const WheelGrip g = tyre_grip(call, i, fr, loadRatio, S > 0 ? ws.Fs / S : 0.0);
    const SimTuning& p = call.tuning.p;
    DriveWheel& dw = call.driveWheels[std::size_t(i)];
    dw.active = true;

    // Grip without the handbrake factor: the drivetrain brakes the wheel itself.
    const double mu2 = (g.surface * ((g.gbf * call.gripScale) * g.lf)) * g.gm;
    const double Fmax2 = (loadRatio * mu2) * call.desc.gripGravity;
    if (call.lastStep && i == 0) call.mu0 = mu2;

    dw.vL = fr.vL;
    dw.V = js_max(p.VMIN, std::fabs(fr.vL));
    dw.kappa = (call.car.wheelEngine[std::size_t(kWheelSpin + i)] * p.RW - fr.vL) / dw.V;
    dw.alpha = det_atan2(fr.vT, dw.V);
    dw.A = Fmax2 * call.cLong;
    const double B = Fmax2 * call.cLat;
    if (dw.A > 1e-6 && B > 1e-6) {
        const double k0 = call.drive.slipScale;
        const TyreForce tf = tyre_force(dw.A, B, k0, p.XP / g.C, dw.kappa, dw.alpha, p.XP);
        dw.Fx = tf.Fx;
        dw.Fy = tf.Fy;
        dw.stiffness = tf.dFxdKappa;
        call.maxCombinedSlip = js_max(call.maxCombinedSlip, tf.rho);
        if ((std::fabs(dw.alpha) > 0.14 && std::fabs(fr.vL) > 1) || std::fabs(dw.kappa) > k0 * 2) call.sliding = true;
    } else {
        dw.Fx = dw.Fy = dw.stiffness = 0;
    }
    dw.cs = fr.cs;
    dw.sn = fr.sn;
    dw.Xw = fr.Xw;
    dw.Yw = fr.Yw;
}

void solve_drive_step(Call& call) {
    WheelForceInputs in;
    bool anyActive = false;
    for (std::size_t i = 0; i < 4; ++i) {
        DriveWheel& dw = call.driveWheels[i];
        if (!dw.active) {
            // A wheel without load enters the solve at rest.
            dw.kappa = dw.vL = dw.Fx = dw.Fy = dw.stiffness = 0;
            dw.V = 1;
        }
        anyActive = anyActive || dw.active;
        in.kappa[i] = dw.kappa;
        in.u[i] = dw.vL;
        in.Fx[i] = dw.Fx;
        in.k[i] = dw.stiffness;
        in.M[i] = dw.V;
    }
    const WheelSolveResult res =
        solve_wheel_forces(call.world, call.car, call.ctx.block, call.drive, call.h, !anyActive, in);
    DriveTelemetry& t = call.driveTelemetry;
    t.limiterHit = t.limiterHit || res.limiterHit;
    t.engineTorque = res.engineTorque;
    t.throttle = res.throttle;
    t.absBits = res.absBits;

    const double m = call.desc.mass;
    const double RW = call.tuning.p.RW;
    for (int i = 0; i < 4; ++i) {
        DriveWheel& dw = call.driveWheels[std::size_t(i)];
        if (call.lastStep) {
            t.slipRatio[std::size_t(i)] = dw.kappa;
            t.slipAngle[std::size_t(i)] = dw.alpha;
        }
        if (!dw.active) continue;
        WheelStep& ws = call.step[std::size_t(i)];

        // The force after the solve's change of wheel speed.
        const double Fx =
            js_max(-dw.A, js_min(((dw.stiffness * RW) * res.delta[std::size_t(i) + 1]) / dw.V + dw.Fx, dw.A));

        // Lateral stick limit with the contact velocity as it is now.
        const Vec3 r = lever_arm(call, ws.Pc);
        const Vec3 cY = cross(r, dw.Yw);
        const Vec3 iY = inverse_inertia(call, cY);
        const double kY = ((cY.y * iY.y + cY.x * iY.x) + cY.z * iY.z) + 1 / m;
        const Vec3 vp = point_velocity(call, r);
        const double vT = std::fabs((vp.y * dw.Yw.y + vp.x * dw.Yw.x) + vp.z * dw.Yw.z);
        const double sh = (call.loadSum > 0 ? ws.Fs / call.loadSum : 0.0) / call.h;
        const double limY = vT / kY * sh;
        double Fy = dw.Fy;
        if (std::fabs(Fy * m) > limY) Fy = js_sign(Fy) * limY / m;

        const Vec3 f{(Fx * dw.Xw.x + Fy * dw.Yw.x) * m, (Fx * dw.Xw.y + Fy * dw.Yw.y) * m,
                     (Fx * dw.Xw.z + Fy * dw.Yw.z) * m};
        apply_force(call, ws.Pc, f);
        record_tyre_force(call, i, r, f);
        if (call.lastStep) {
            call.sumLong += Fx * dw.cs - dw.sn * Fy;
            call.sumLat += Fx * dw.sn + dw.cs * Fy;
        }
        ws.Fx = Fx;
        ws.Fy = Fy;
    }
}

void finish_drive_mode(Call& call) {
    DriveTelemetry& t = call.driveTelemetry;
    const VehicleDesc& d = call.desc;
    for (std::size_t i = 0; i < 4; ++i) {
        const WheelStep& ws = call.step[i];
        t.loadN[i] = ((ws.Fs / (d.gravity * d.mass)) * d.mass) * d.gripGravity;
        t.forceX[i] = ws.Fx * d.mass;
        t.forceY[i] = ws.Fy * d.mass;
    }
    t.maxSlip = call.maxCombinedSlip;
    if (call.floatWorld) store_drive_telemetry(call.world, call.car, call.drive, t);
}

}  // namespace rivlox::chassis
