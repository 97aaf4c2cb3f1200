// The classic car's grip, sliding and yaw model in floating point, and the
// load transfer that runs before the new-physics models.
//
// Units are those of the mirrored car record: speeds mph x 256, angles in
// classic units (1024 per turn), grip in the units of the simulation block.
// The sub-step covers the fraction f of a classic frame.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "math/vec_math.hpp"
#include "records/car_spec.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "rivlox/image.hpp"
#include "vehicle/car_models.hpp"
#include "vehicle/wheel_load_shares.hpp"

namespace rivlox {

namespace {

// Simulation-block fields (byte offsets from the block start).

// Indices of the three slide flags of a frame.
constexpr std::size_t kFrontSlide = 0;
constexpr std::size_t kSpin = 1;
constexpr std::size_t kRearSlide = 2;

constexpr double kPi = 3.141592653589793;

struct Block {
    const Image& mem;
    DsRecord<SimBlock> sim;
    template <class T>
    double get(DsField<SimBlock, T> field) const {
        return ds_get(mem, sim[field]);
    }
    // The signed grip value of a surface code (passed through ToUint32).
    double grip(double surface) const { return get(sim_block::kSurfaceGrip[js_to_uint32(surface)]); }
};

// or -1, or the value itself when it is 0 or NaN.
double sign_or_self(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : v); }

// A smoothed value's previous state: 0 when absent, NaN or 0.
double previous(const OptDouble& o) { return (o.set && !std::isnan(o.value)) ? o.value : 0.0; }

// The skid event: bit 2 when a wheel stands on surface code 1, else bit 4.
void raise_skid(World& world, CarState& car) {
    bool onRoad = false;
    const int n = car.wheelCount < 8 ? car.wheelCount : 8;
    for (int j = 0; j < n; ++j) onRoad = onRoad || car.wheelSurface[std::size_t(j)] == 1;
    const std::uint32_t flag = onRoad ? 2 : 4;
    world.stepEventBits |= std::int32_t(flag);
    car.field_CF = double(js_to_uint32(car.field_CF) | flag);
}

int wheel_entries(const CarState& car) { return car.wheelCount < 0 ? 0 : (car.wheelCount > 8 ? 8 : car.wheelCount); }

// x^0.15 of the grip scale's ratio, kept for the thread by the ratio's bits:
// the block's grip scale stays the same from one sub-step to the next.
double grip_scale_power(double x) {
    thread_local std::uint64_t lastKey = 0;
    thread_local double lastValue = 0;
    thread_local bool held = false;
    std::uint64_t key;
    std::memcpy(&key, &x, sizeof key);
    if (!held || key != lastKey) {
        lastValue = det_pow(x, 0.15);
        lastKey = key, held = true;
    }
    return lastValue;
}

}  // namespace

void update_car_classic(const SubStepContext& ctx) {
    World& world = ctx.world;
    CarState& car = ctx.car;
    const int simBlock = ctx.block;
    const double S = ctx.dt;
    const bool firstSubStep = ctx.firstSubStep;
    const PhysConfig& phys = world.phys;
    const Block blk{world.memory, ds_record_at<SimBlock>(simBlock)};
    const double f = S;
    const bool lw = phys.lt && phys.wg;

    // No wheel on a surface.
    if (car.car_sumSurfAllWheels == 0) {
        car.car_40MfrontWhlAngle = 0;
        car.car_slidingFlag = 0;
        return;
    }

    // Surface-4 slowdown.
    int n4 = 0;
    for (int j = 0; j < wheel_entries(car); ++j) n4 += car.wheelSurface[std::size_t(j)] == 4 ? 1 : 0;
    if (n4 > 0) {
        const double w = ds_get(world.memory, ds::kSlowdownDivisors[n4]);
        // A divisor of 0 would turn the speed into NaN: it means no slowdown.
        if (w != 0) {
            const double slowed = quick_pow(1 - 1 / w, f) * car.car_speed2;
            car.car_speed = slowed;
            car.car_speed2 = slowed;
        }
    }

    // Demanded grip.
    const double v = car.car_speed * 0.00390625;
    const double a = car.car_steeringAngle + car.car_wheelAngle;
    const double demanded = (std::fabs(a) * 0.125) * ((v * v) * 0.015625);

    // Grip of the surfaces under the wheels.
    double gsum = 0;
    for (int j = 0; j < wheel_entries(car); ++j) gsum += blk.grip(car.wheelSurface[std::size_t(j)]);

    // Handbrake grip loss, decaying once released.
    bool hb = false;
    if (car.handbrake == 1 && car.car_sumSurfRearWheels != 0) {
        hb = true;
        car.slideFactor = OptDouble{true, 1.0};
    } else {
        car.slideFactor = OptDouble{true, quick_pow(0.55, f) * previous(car.slideFactor)};
    }
    if (car.slideFactor.value < 0.02) car.slideFactor.value = 0;
    const double gf = lw ? 1 - car.slideFactor.value * 0.65 : 1.0;

    // Grip.
    const double grip = (((blk.get(sim_block::kGripScale) * 2) * gsum) * 0.0009765625) * ((hb && !lw) ? 0.35 : 1.0);
    double front = grip, rear = grip, total = grip;

    // Load transfer.
    if (phys.lt) {
        const double t = js_max(f, 0.001) * 0.05;
        const double lon = js_max(-1.5, js_min(1.5, car.speedChange.value * 0.00390625 / t / 22));
        const double s = sign_or_self(a);
        const double lat = js_max(-1.5, js_min(1.5, s * demanded / js_max(1, blk.get(sim_block::kGripScale) * 8)));
        const double kk = js_min(1, f * 0.35);
        const double oLong = previous(car.smoothedLongAccel);
        const double oLat = previous(car.smoothedLatAccel);
        car.smoothedLongAccel = OptDouble{true, (lon - oLong) * kk + oLong};
        car.smoothedLatAccel = OptDouble{true, (lat - oLat) * kk + oLat};
        if (lw) {
            double sh[4];
            wheel_load_shares(car.smoothedLongAccel.value, car.smoothedLatAccel.value, 0.5, 0.5, 1.0, sh);
            double g[4];
            for (int i = 0; i < 4; ++i) {
                const double si = sh[i];
                g[i] = ((4 * blk.grip(car.wheelSurface[std::size_t(i)])) * si) * (1 - (si - 0.25) * 0.6);
                if (i >= 2) g[i] = g[i] * gf;
            }
            const double u = ((blk.get(sim_block::kGripScale) * 2) * 0.0009765625) * 2;
            front = (g[0] + g[1]) * u;
            rear = (g[2] + g[3]) * u;
            total = (rear + front) * 0.5;
            car.loadShareState = 2;
            for (int i = 0; i < 4; ++i) car.loadShares[std::size_t(i)] = sh[i];
            car.loadShareCount = 4;
        } else {
            const double m = (grip * js_max(0.75, js_min(1.2, 1 - car.smoothedLongAccel.value * 0.22))) *
                             (1 - car.smoothedLatAccel.value * 0.06 * car.smoothedLatAccel.value);
            front = rear = total = m;
            car.loadShareState = 1;
        }
    } else {
        car.loadShareState = 1;
    }

    // Downforce.
    if (phys.df && car.downforceLevel.set && car.downforceLevel.value != 0 && !std::isnan(car.downforceLevel.value)) {
        const double q = car.car_speed * 0.00390625 / 200;
        const double m = car.downforceLevel.value * 0.85 * q * q + 1;
        front = front * m;
        total = total * m;
        rear = rear * m;
    }

    // Demanded and available grip into the car.
    car.car_demandedGrip = demanded;
    car.car_surfacegrip_sum = total;

    if (world.currentCar != 0) {
        // The opponent steers its front wheels directly.
        car.car_40MfrontWhlAngle = car.car_steeringAngle * 4;
        if (car.car_angle_z != 0) car.car_angle_z = car.car_angle_z * quick_pow(0.9375, f);
    } else {
        // A heading within 7 units of a multiple of 256 drifts onto it by one unit per frame.
        if (car.car_steeringAngle == 0) {
            const int b = std::int8_t(std::uint8_t(js_round_to_uint32(car.carAngles[0]) & 0xFF));
            if (b != 0 && (b < 0 ? -b : b) < 8) car.carAngles[0] -= js_min(f, b < 0 ? -b : b) * (b < 0 ? -1.0 : 1.0);
        }

        // Slide flags, computed on the first sub-step of a frame.
        if (firstSubStep || car.classicFlagsState != 2) {
            car.classicFlagsState = 2;
            car.classicFlags[kFrontSlide] = demanded > front;
            car.classicFlags[kSpin] = demanded > total + 1000;
            car.classicFlags[kRearSlide] = lw && ((demanded > rear && front > rear) || car.slideFactor.value > 0.3);
        }
        const bool frontSlide = car.classicFlags[kFrontSlide];
        const bool spin = car.classicFlags[kSpin];
        const bool rearSlide = car.classicFlags[kRearSlide];

        // Front slide.
        double target;
        if (frontSlide) {
            car.car_slidingFlag = 1;
            double d = v > 0 ? front * 256 / (v * v) : 0;
            if (a < 0) d = -d;
            target = (d * 3 + a) * 0.25;
            car.field_42 = a - target;
        } else {
            car.car_slidingFlag = 0;
            if (car.field_42 != 0) {
                car.field_42 = car.field_42 * quick_pow(0.9375, f);
                if (std::fabs(car.field_42) < 16) car.field_42 = car.field_42 * quick_pow(0.5, f);
            }
            target = a;
        }

        // The front wheels' angle and the yaw target.
        car.car_40MfrontWhlAngle = (car.car_angle_z != 0 || car.car_crashBmpFlag == 1) ? 0 : target;
        double yawTarget = (target - a) / 14;

        // Yaw.
        bool rearApplied = false;
        bool turn = spin;
        if (!spin) {
            bool large = false;
            if (rearSlide && v > 0) {
                const double steer = std::fabs(car.car_steeringAngle);
                const double r = js_max(js_max(0, js_min(std::fabs(a), steer) - rear * 256 / (v * v)),
                                        js_min(1, v / 12) * steer * car.slideFactor.value * 0.8);
                const double yaw = -sign_or_self(a) * js_min(8, r / 14 * 2);
                world.wheelSlipCount += 1;  // the rear-slide counter of the sub-step
                if (std::fabs(yaw) >= 1) {
                    large = true;
                    if (std::fabs(yaw) > std::fabs(yawTarget) || !frontSlide) yawTarget = yaw;
                    car.car_slidingFlag = 1;
                    if (!frontSlide) car.field_42 = sign_or_self(a) * r * 0.5;
                    rearApplied = true;
                }
            }
            turn = large || car.car_angle_z != 0;
        }
        if (turn) {
            car.car_angle_z = (car.car_angle_z - yawTarget) * quick_pow(0.5, f) + yawTarget;
            if (std::fabs(car.car_angle_z) < 1 && !spin && !rearApplied) {
                // The yaw has settled: the car takes up its travel direction.
                const double c = quick_cos(car.car_wheelAngle * kPi * 0.001953125);
                car.car_speed2 = c < 0 ? 0 : c * car.car_speed2;
                car.car_angle_z = 0;
                car.car_wheelAngle = 0;
            }
        }
    }

    // Wheel angle.
    if (car.car_wheelAngle != 0 && car.car_angle_z == 0) car.car_wheelAngle = car.car_wheelAngle * quick_pow(0.9375, f);
    if (car.car_angle_z != 0) car.car_wheelAngle -= f * car.car_angle_z;

    // Slide loss.
    if (car.car_slidingFlag != 0) {
        const double loss = std::fabs(car.field_42) * 2 * f;
        if (car.car_speed <= loss) {
            car.car_speed = 0;
            car.car_speed2 = 0;
        } else {
            if (car.car_speed2 <= loss) {
                car.car_speed = 0;
                car.car_speed2 = 0;
            } else {
                car.car_speed -= loss;
                car.car_speed2 -= loss;
            }
            if (car.car_crashBmpFlag == 0) raise_skid(world, car);
        }
    }

    // Handbrake skid.
    if (car.handbrake == 1 && car.car_sumSurfRearWheels != 0 && car.car_speed2 > 1280 && car.car_crashBmpFlag == 0)
        raise_skid(world, car);

    // The field cleared at the end of every sub-step.
    car.field_42 = 0;
}

void update_load_transfer(const SubStepContext& ctx) {
    World& world = ctx.world;
    CarState& car = ctx.car;
    const int simBlock = ctx.block;
    const double S = ctx.dt;
    const PhysConfig& phys = world.phys;
    const Block blk{world.memory, ds_record_at<SimBlock>(simBlock)};
    const double f = S;

    const double t = js_max(f, 0.001) * 0.05;
    const double lon = js_max(-3, js_min(3, car.speedChange.value * 0.00390625 / t / 22));
    const double lat = js_max(-4, js_min(4, -previous(car.latAccel) / 9.81));
    const double k = js_min(1, (phys.susp * 0.15 + 1) * (f * 0.35));
    const double oLong = previous(car.smoothedLongAccel);
    const double oLat = previous(car.smoothedLatAccel);
    car.smoothedLongAccel = OptDouble{true, (lon - oLong) * k + oLong};
    car.smoothedLatAccel = OptDouble{true, (lat - oLat) * k + oLat};

    const std::array<double, 4> mass = car_mass_with_driver(car, phys);
    const double wb =
        js_max(20, std::fabs(blk.get(sim_block::kWheels[1][point3::kX]) - blk.get(sim_block::kWheels[0][point3::kX])) *
                       0.015625);
    const double vms = car.car_speed2 * 0.44704 * 0.00390625;
    const double aero = det_pow(vms / 89.4, 2) * (car.downforceLevel.set ? car.downforceLevel.value * 0.85 : 0.0);
    const std::optional<CarSpec> row = car_spec_find(car.carId);
    const double h = row ? row->cgHeight : 1.0;
    const double gripScale = js_max(1, grip_scale_power(blk.get(sim_block::kGripScale) / 210));
    const double scale = (phys.rh * 0.06 + 1) * h / (aero + 1) / gripScale;

    double sh[4];
    wheel_load_shares(car.smoothedLongAccel.value, car.smoothedLatAccel.value, mass[1], 0.5 - mass[2] / (wb * 0.04),
                      scale, sh);
    for (int i = 0; i < 4; ++i) car.loadShares[std::size_t(i)] = sh[i];
    car.loadShareCount = 4;
    car.loadShareState = 2;
}

}  // namespace rivlox
