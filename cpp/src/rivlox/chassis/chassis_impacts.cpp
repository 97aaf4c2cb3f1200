// What the chassis model's internal steps mean to the classic game: hard
// landings and wall hits set event bits, queue impact events and crash the
// car above the crash row's thresholds; a car with every wheel in water is
// crashed; then the telemetry record of the call.
#include <cmath>

#include "chassis/chassis_model.hpp"
#include "chassis/chassis_telemetry.hpp"
#include "classic/classic_car.hpp"
#include "math/vec_math.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox::chassis {

namespace {

namespace ct = chassis_telemetry;

// Classic landing speeds (fine units per frame): above kHardLanding the car
// reports a hard landing, above kLandingCrash it crashes.
constexpr double kHardLanding = 250;
constexpr double kLandingCrash = 23275;
// Compared with the closing speed in mph after scaling by the crash row's wallFactor; 30 mph is
// about 13.4 m/s.
constexpr double kWallCrashMph = 30;
constexpr int kWaterSurface = 5;

double dot(const Vec3& a, const Vec3& b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }

// The bits are added to those already set, both for the world's step and on the car. field_CF is
// stored as a double, so it passes through an int32 for the OR.
void set_bits(Call& call, int bits) {
    call.world.stepEventBits |= bits;
    call.car.field_CF = double(js_to_int32(call.car.field_CF) | bits);
}

void impact_event(Call& call, double value) { call.world.stepEvents.push_back(StepEvent{2, value, 0.0, 0.0, 0}); }

// crashRow is null when the crash setting selects no row, so this must hold before any read
// through it.
bool mode_valid(const Call& call) { return call.crashRow != nullptr; }

// Checks each wheel's recorded landing speed on its own. Zero, negative and NaN entries are
// skipped by the negated test.
void landings(Call& call) {
    for (int j = 0; j < call.wheels; ++j) {
        const double L = call.landing[std::size_t(j)];
        if (!(L > 0)) continue;
        // Metres per second become units per frame at 20 frames a second, the scale of the two
        // landing limits.
        const double v = (L * kUnitsPerMetre) / 20;
        if (v > kHardLanding) set_bits(call, 0x20);
        if (call.floatWorld) {
            // The row's landingFactor moves only the crash limit. With a factor of 2 the limit is
            // 46550, so a landing at 30000 does not crash but still queues the 0.6 event below.
            const double limit = mode_valid(call) ? kLandingCrash * call.crashRow->landingFactor : kLandingCrash;
            if (v > limit) {
                crash_and_reload_player(call.world, call.ctx.record, call.car, 1);
                // A wheel that crashes the car queues no impact event of its own; the remaining
                // wheels are still checked.
                continue;
            }
        }
        if (mode_valid(call) && v > kLandingCrash) impact_event(call, 0.6);
    }
}

// Works from the largest wall speed of the call, in metres per second. Contacts at 0.3 or less, or
// NaN, leave no trace. The event bit needs no crash row, the impact event does, and the crash has
// further conditions of its own.
void wall_hit(Call& call) {
    const double vi = call.maxWallSpeed;
    if (!call.wallContact || !(vi > 0.3)) return;
    set_bits(call, 0x10);
    const double mph = vi / 0.44704;
    const bool valid = mode_valid(call);
    // The event value grows with speed and is not capped: 20 mph gives 0.5, 60 mph gives 1.5.
    if (valid) impact_event(call, mph / 40);
    const bool immune = valid && call.crashRow->immune != 0;
    if (call.floatWorld && !immune && call.car.car_crashBmpFlag == 0) {
        // Without a row the factor is 1, so the limit stays at 30 mph; a wallFactor of 1.5 raises
        // it to 45.
        const double limit = (valid ? call.crashRow->wallFactor : 1.0) * kWallCrashMph;
        if (mph > limit) crash_and_reload_player(call.world, call.ctx.record, call.car, 1);
    }
}

// Reads the car record's own wheel count and surfaces, not the internal steps. One wheel on
// another surface is enough to prevent the crash.
void water(Call& call) {
    const CarState& car = call.car;
    const int count = car.wheelCount < 8 ? car.wheelCount : 8;
    // With no wheels the loop below would find no dry one and crash the car, so an empty set
    // leaves here.
    if (count <= 0) return;
    for (int j = 0; j < count; ++j)
        if (car.wheelSurface[std::size_t(j)] != kWaterSurface) return;
    crash_and_reload_player(call.world, call.ctx.record, call.car, 2);
}

double degrees(double radians) { return radians * 180 / kPi; }

// Largest |x_i - x_j| over the wheels of one axle group with a partner after them.
double track_of(const Call& call, bool front) {
    double best = 0;
    for (int i = 0; i < call.wheels; ++i) {
        const VehicleDesc::Wheel& s = call.desc.wheels[std::size_t(i)];
        // Requiring a partner with a higher index counts each pair once and also drops negative
        // indices; the upper bound keeps the lookup inside the wheel array.
        if (s.front != front || s.partner <= i || s.partner >= kMaxWheels) continue;
        best = js_max(best, std::fabs(s.x - call.desc.wheels[std::size_t(s.partner)].x) / kUnitsPerMetre);
    }
    return best;
}

}  // namespace

// Rebuilds the whole record from zero, so unused wheel slots read 0. Sums gathered over the
// internal steps are divided by n to give means, while contacts and pose are those at the end.
// Several entries are computed from earlier ones in T, so the order of the assignments matters.
void write_telemetry(Call& call) {
    std::array<double, 260>& T = call.world.chassisDiagnostics;
    T.fill(0.0);
    const VehicleDesc& d = call.desc;
    const CarState& car = call.car;
    const Axes& x = call.ax;
    // The side is -1 when the first wheel has a negative x. It mirrors the right axis and the roll
    // sign together, so lateral and roll values keep one convention for both wheel layouts.
    const double s = call.side;
    const double n = call.n;
    const Vec3 sR{s * x.R.x, s * x.R.y, s * x.R.z};
    const Vec3& v = car.chassisVelocity;
    const Vec3& w = car.chassisAngularVelocity;
    const Vec3& p = car.chassisPosition;
    // Mean acceleration over the whole call with gravity taken out, as an accelerometer would read
    // it: a car at rest shows +gravity along world y, not 0.
    const Vec3 a{(v.x - call.v0.x) / call.dt - 0, (v.y - call.v0.y) / call.dt - -d.gravity,
                 (v.z - call.v0.z) / call.dt - 0};

    // Wheels in contact in the last step: ride height and the ground's lean.
    int inContact = 0;
    double ride = 0;
    Vec3 N{};
    for (int i = 0; i < call.wheels; ++i) {
        if (!call.step[std::size_t(i)].inContact) continue;
        const ProbeHit& A = call.A[std::size_t(i)];
        ++inContact;
        // Distance from the centre of mass to the wheel's ground plane, measured along that
        // plane's normal.
        ride += dot(Vec3{p.x - A.point.x, p.y - A.point.y, p.z - A.point.z}, A.normal) / kUnitsPerMetre;
        N = Vec3{N.x + A.normal.x, N.y + A.normal.y, N.z + A.normal.z};
    }
    N = vec3_normalize(N);
    const double h = (d.centreOfMass[1] + 384) / kUnitsPerMetre;

    T[ct::kValid] = 1.0;
    T[ct::kWheelCount] = call.wheels;
    T[ct::kDt] = call.dt;
    T[ct::kMass] = d.mass;
    T[ct::kGravity] = d.gravity;
    T[ct::kInertiaF] = d.inertia[2];
    T[ct::kInertiaR] = d.inertia[0];
    T[ct::kInertiaU] = d.inertia[1];
    T[ct::kComHeight] = h;
    // -1 marks a car with no wheel on the ground. The roll demand below tests for it and uses the
    // centre of mass height instead.
    T[ct::kRideHeight] = inContact > 0 ? ride / inContact : -1.0;
    T[ct::kFrontTrack] = track_of(call, true);
    T[ct::kRearTrack] = track_of(call, false);
    double zf = 0, zr = 0;
    int nf = 0, nr = 0;
    for (int i = 0; i < call.wheels; ++i) {
        const VehicleDesc::Wheel& ws = d.wheels[std::size_t(i)];
        if (ws.front) {
            zf += ws.z;
            ++nf;
        } else {
            zr += ws.z;
            ++nr;
        }
    }
    T[ct::kWheelbase] = (nf > 0 && nr > 0) ? (zf / nf - zr / nr) / kUnitsPerMetre : 0.0;
    // Track over twice the height: 1.6 m of track at 0.5 m gives 1.6. The floor on h avoids a
    // division by zero or a negative height.
    T[ct::kFrontStability] = T[ct::kFrontTrack] / (js_max(h, 1e-6) * 2);
    T[ct::kRearStability] = T[ct::kRearTrack] / (js_max(h, 1e-6) * 2);
    T[ct::kStability] = ((T[ct::kRearStability] + T[ct::kFrontStability]) * 0.5) * d.gravity / d.gripGravity;
    T[ct::kLongAccel] = dot(a, x.F);
    T[ct::kLatAccel] = dot(a, sR);
    T[ct::kVertAccel] = dot(a, x.U);
    // Rounding can push the dot product just past 1, where the arcsine has no value, hence the
    // clamp. N carries no direction without contact, so the angle is then 0.
    T[ct::kBankDeg] = inContact > 0 ? degrees(det_asin(js_max(-1, js_min(1, dot(N, sR))))) : 0.0;
    T[ct::kPitchDeg] = inContact > 0 ? degrees(det_asin(js_max(-1, js_min(1, dot(N, x.F))))) : 0.0;
    T[ct::kRollRateDeg] = degrees(dot(w, x.F) * s);
    T[ct::kForwardSpeed] = dot(v, x.F);
    const OptDouble& level = car.downforceLevel;
    const double k = (level.set && !std::isnan(level.value) && level.value != 0) ? level.value : 0.0;
    // Grows with the square of the forward speed at the start of the call: 44.7 m/s gives 0.25 *
    // 0.85 * k, or 0.2125 k.
    T[ct::kAeroFactor] = det_pow(call.w / 89.4, 2) * 0.85 * k;
    T[ct::kGripMu0] = call.mu0;
    T[ct::kSteerDeg] = degrees(call.delta);
    const RollSums& r = call.roll;
    // The order must match the eight consecutive slots that start at kRollTyre.
    const double rolls[8] = {r.tyre, r.spring, r.damper, r.bump, r.antiRoll, r.body, r.wheel, r.gyro};
    double rollSum = 0;
    for (int i = 0; i < 8; ++i) {
        T[ct::kRollTyre + std::size_t(i)] = rolls[i] / n;
        rollSum += T[ct::kRollTyre + std::size_t(i)];
    }
    T[ct::kRollSum] = rollSum;
    const Vec3 dw{w.x - call.omega0.x, w.y - call.omega0.y, w.z - call.omega0.z};
    // The roll moment that the change in angular velocity over the call implies, which can be set
    // against the summed contributions in kRollSum.
    T[ct::kRollNet] = dot(dw, x.F) * (d.inertia[2] * s) / call.dt;
    T[ct::kRollDemand] =
        (std::fabs(T[ct::kLatAccel]) * d.mass) * (T[ct::kRideHeight] > 0 ? T[ct::kRideHeight] : T[ct::kComHeight]);
    // Half the mean track times weight plus downforce: two tracks of 1.6 m give an arm of 3.2 *
    // 0.25 = 0.8 m.
    T[ct::kRollCapacity] = ((T[ct::kRearTrack] + T[ct::kFrontTrack]) *
                            ((d.gravity * d.mass + call.frontDownAverage) + call.rearDownAverage)) *
                           0.25;
    double lat = 0, susp = 0, lon = 0;
    for (int i = 0; i < call.wheels; ++i) {
        lat += call.wheelSums[std::size_t(i)].lateral / n;
        susp += call.wheelSums[std::size_t(i)].suspension / n;
        lon += call.wheelSums[std::size_t(i)].longitudinal / n;
    }
    T[ct::kLateralSum] = lat;
    T[ct::kSuspensionSum] = susp;
    T[ct::kWeight] = d.gravity * d.mass;
    T[ct::kWheelsInContact] = inContact;
    // Moment over force gives a lever arm; with almost no lateral force the quotient means nothing
    // and is left at 0.
    T[ct::kRollCentre] = std::fabs(lat) > 1e-6 ? T[ct::kRollTyre] / lat : 0.0;
    T[ct::kLongitudinalSum] = lon;
    T[ct::kFrontDownforce] = call.frontDownAverage;
    T[ct::kRearDownforce] = call.rearDownAverage;
    T[ct::kAeroMode] = d.chassisVariant;
    // From variant 2 on, a gravity that was not given explicitly rescales the height: at 19.62 it
    // is halved.
    T[ct::kComHeightScaled] = d.chassisVariant >= 2 ? h * (d.gravityGiven ? 1.0 : 9.81 / d.gravity) : h;
    T[ct::kGravityGiven] = d.gravityGiven ? 1.0 : 0.0;

    // Wheels.
    for (int i = 0; i < call.wheels; ++i) {
        const std::size_t I = std::size_t(i);
        const VehicleDesc::Wheel& ws = d.wheels[I];
        const WheelSums& sum = call.wheelSums[I];
        const WheelStep& st = call.step[I];
        // A wheel in the air has no contact point, so the point at the end of its rest length
        // stands in. The centre of mass height is subtracted because body_point_dy expects dy
        // relative to it.
        const Vec3 P =
            st.inContact ? st.Pc : body_point_dy(call, ws.x, (-384 - d.restLengths[0]) - d.centreOfMass[1], ws.z);
        const Vec3 Pp = body_point_dy(call, ws.x, -384 - d.centreOfMass[1], ws.z);
        T[ct::wheel_at(I, ct::kInContact)] = st.inContact ? 1.0 : 0.0;
        T[ct::wheel_at(I, ct::kSuspension)] = sum.suspension / n;
        T[ct::wheel_at(I, ct::kSpring)] = sum.spring / n;
        T[ct::wheel_at(I, ct::kDamper)] = sum.damper / n;
        T[ct::wheel_at(I, ct::kBump)] = sum.bump / n;
        T[ct::wheel_at(I, ct::kAntiRoll)] = sum.antiRoll / n;
        T[ct::wheel_at(I, ct::kCompression)] = sum.compression / n;
        T[ct::wheel_at(I, ct::kLateral)] = sum.lateral / n;
        T[ct::wheel_at(I, ct::kLongitudinal)] = sum.longitudinal / n;
        T[ct::wheel_at(I, ct::kHeight)] = dot(Vec3{P.x - p.x, P.y - p.y, P.z - p.z}, x.U) / kUnitsPerMetre;
        T[ct::wheel_at(I, ct::kOffset)] = dot(Vec3{Pp.x - p.x, Pp.y - p.y, Pp.z - p.z}, sR) / kUnitsPerMetre;
        T[ct::wheel_at(I, ct::kStaticLoad)] = d.mass * ws.loadShare * d.gravity;
        T[ct::wheel_at(I, ct::kGroundForce)] = sum.ground / n;
        T[ct::wheel_at(I, ct::kWallForce)] = sum.wall / n;
    }

    // Body sources: corner k's ground contact, then its wall contact.
    for (std::size_t src = 0; src < 16; ++src) {
        // The low three bits pick the corner: bit 0 the x side, bit 1 the z side, bit 2 the upper
        // height. Sources 5 and 13 both give corner 5, at +X, -Z and the upper Y.
        const int c = int(src % 8);
        const double X = (c & 1) ? d.blockWords[0] : -d.blockWords[0];
        const double Y = (c & 4) ? d.blockWords[2] : 64.0;
        const double Z = (c & 2) ? d.blockWords[1] : -d.blockWords[1];
        T[ct::source_at(src, ct::kSourceForce)] = call.sourceSums[src].force / n;
        T[ct::source_at(src, ct::kSourceRoll)] = call.sourceSums[src].roll / n;
        T[ct::source_at(src, ct::kSourceX)] = (X - d.centreOfMass[0]) * s / kUnitsPerMetre;
        T[ct::source_at(src, ct::kSourceY)] = (Y - d.centreOfMass[1]) / kUnitsPerMetre;
        T[ct::source_at(src, ct::kSourceZ)] = (Z - d.centreOfMass[2]) / kUnitsPerMetre;
        // Depth is copied as it stands, not averaged over the steps like force and roll.
        T[ct::source_at(src, ct::kSourceDepth)] = call.sourceSums[src].depth;
    }
}

// Runs after the wheels are written back and before the classic collisions. The telemetry comes
// last and is written even when one of the checks has crashed the car.
void impacts(Call& call) {
    landings(call);
    wall_hit(call);
    water(call);
    // A custom body's roll-over crash belongs to the classic car logic: the
    // chassis takes the tilt back without one.
    CarState& car = call.car;
    if (call.body && car.tipOver.set && !std::isnan(car.tipOver.value) && car.tipOver.value != 0)
        car.tipOver = OptDouble{true, 0.0};
    write_telemetry(call);
}

}  // namespace rivlox::chassis
