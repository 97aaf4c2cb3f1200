// The speed change the pedals make in the classic engine: throttle through
// the torque curve, the gear ratio and the traction cap, the progressive
// brake, and engine braking when the pedals are released.
#include "drivetrain/pedal_speed_change.hpp"

#include <cmath>
#include <cstddef>
#include <optional>

#include "math/vec_math.hpp"
#include "records/car_spec.hpp"
#include "records/car_state.hpp"
#include "records/vehicle_def.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "rivlox/image.hpp"
#include "vehicle/surface_grip.hpp"

namespace rivlox {

namespace {

using namespace sim_block;

// The opponent's handicap byte: the first byte of its target speeds.
constexpr DsVar<std::uint8_t> kOpponentHandicap = ds::kTargetSpeeds[0];

// Fields come back as double whatever their stored width, so the pedal formulas never divide as
// integers or wrap as unsigned words.
struct Block {
    const Image& mem;
    DsRecord<SimBlock> sim;
    template <class T>
    double get(DsField<SimBlock, T> field) const {
        return ds_get(mem, sim[field]);
    }
};

// The curve holds one byte per 128 rpm: 3264 rpm is position 25.5, halfway between entries 25 and
// 26.
double torque_at_rpm(const Block& blk, double rpm) {
    return torque_curve_at(blk.mem, blk.sim[kTorqueCurve], rpm * 0.0078125, int(kTorqueCurve.kCount));
}

// The traction limit of the driven wheels, in classic speed units per frame.
double traction_cap(const PedalContext& ctx) {
    const World& world = *ctx.world;
    const CarState& car = *ctx.car;
    // Load shares count only in state 2; otherwise each wheel is taken to carry a quarter.
    const bool current = car.loadShareState == 2;
    double shares[8];
    for (std::size_t j = 0; j < 8; ++j) shares[j] = current ? car.loadShares[j] : 0.25;

    double sum = 0;
    const VehicleDef* body = car.customBody ? custom_body_of(world, car) : nullptr;
    if (body) {
        const std::size_t n = body->wheels.size() < 8 ? body->wheels.size() : 8;
        for (std::size_t j = 0; j < n; ++j) {
            if (body->wheels[j].drive == 0) continue;
            // The quarter default fits four wheels, so a custom body without current shares splits
            // the load by its own wheel count.
            const double share = current ? shares[j] : 1.0 / car.wheelCount;
            sum += surface_grip_ratio(car, world.memory, ctx.block, int(j)) * share;
        }
    } else {
        const std::optional<CarSpec> row = car_spec_find(car.carId);
        // Wheels 2 and 3 are the rear pair, which is also the choice for a car without a table
        // row.
        const int first = (row && row->allWheelDrive != 0) ? 0 : 2;
        for (int j = first; j <= 3; ++j)
            sum += surface_grip_ratio(car, world.memory, ctx.block, j) * shares[std::size_t(j)];
    }
    // Two rear wheels with ratio 1 and shares of 0.25 sum to 0.5, giving a cap of 211.2. At 10 fps
    // it is halved here, and update_engine_and_gears later doubles the whole speed change.
    return ((sum * 1.5) * 281.6) * (ctx.fps == 10 ? 0.5 : 1.0);
}

// Skid bits of the traction cap: 2 on surface code 1, else 4.
void raise_skid(World& world, CarState& car) {
    // One wheel on surface code 1 is enough to choose bit 2.
    bool onRoad = false;
    const int n = car.wheelCount < 8 ? car.wheelCount : 8;
    for (int j = 0; j < n; ++j) onRoad = onRoad || car.wheelSurface[std::size_t(j)] == 1.0;
    const std::uint32_t e = onRoad ? 2 : 4;
    world.stepEventBits |= std::int32_t(e);
    car.field_CF = double(js_to_uint32(car.field_CF) | e);
}

// The incoming dv already holds slope and road load. On the normal path it is added to the torque
// before the weight scaling, while the two early returns hand it back unscaled.
double accelerate(const PedalContext& ctx, double dv) {
    World& world = *ctx.world;
    CarState& car = *ctx.car;
    const PhysConfig& phys = world.phys;
    const Block blk{world.memory, ds_record_at<SimBlock>(ctx.block)};

    car.car_is_braking = 0;
    car.car_is_accelerating = 1;
    // No torque reaches the wheels during a shift. The rpm must fall here because
    // update_engine_and_gears derives it from the speed only once the shift has ended.
    if (car.car_changing_gear != 0) {
        car.car_engineLimiterTimer = 0;
        car.car_currpm -= (ctx.fps == 10 ? 80 : 40) * ctx.S;
        return dv;
    }
    // The gain of 768 is 3 mph per frame, given only below the rev limit and 64000 units (250
    // mph).
    if (car.car_sumSurfRearWheels == 0) {
        // The driven wheels spin freely.
        if (blk.get(kRevLimit) > car.car_currpm && ctx.sp0 < 64000) dv += 768;
        return dv;
    }

    double c = (car.car_current_gear <= 1 && car.car_currpm < 2600) ? blk.get(kLowRpmTorque)
                                                                    : torque_at_rpm(blk, car.car_currpm);
    // A running limiter timer pulls the torque halfway to the low-rpm value: 100 and 60 give 80.
    if (car.car_engineLimiterTimer > 0 && car.car_currpm < 5000) c = (c + blk.get(kLowRpmTorque)) * 0.5;

    // The same final-drive factor scales the rpm in update_engine_and_gears, so both must change
    // together; fd = 5 gives 1.1.
    const double G = 1 + phys.fd * 0.02;
    dv += ((c * car.car_gearratioshr8) * 0.0625) * ((phys.tm && world.currentCar == 0) ? G : 1.0);

    double h = (dv * 25) / blk.get(kWeight);
    // With bit 0x20 set, a negative force keeps the plain quotient. Otherwise the product wraps to
    // unsigned before the division, so the result can differ from that quotient.
    if (!(phys.physActive & 0x20) && h < 0) {
        // The classic integer path: round, scale, divide, keep 16 signed bits.
        const double q = std::floor(double(js_to_uint32(js_round(dv) * 25)) / blk.get(kWeight));
        h = double(std::int16_t(std::uint16_t(js_to_uint32(q) & 0xFFFF)));
    }
    dv = h * 0.5;

    if (world.currentCar != 0) {
        // A handicap byte of 100 gives 50, which takes a quarter off dv; 200 takes nothing.
        const int handicap = ((200 - int(ds_get(world.memory, kOpponentHandicap))) >> 1) & 0xFF;
        dv -= (handicap * dv) / 200;
    }

    if (phys.lt && phys.wg && world.currentCar == 0 && dv > 0 && !(phys.tm && phys.sim)) {
        const double C = traction_cap(ctx);
        if (dv > C) {
            dv = C;
            // The cap holds at any speed, but skid bits need more than 1 mph and no crash flag.
            if (car.car_speed2 > 256 && car.car_crashBmpFlag == 0) raise_skid(world, car);
        }
    }

    // Tested after the cap, so a capped dv may not start the timer. Its five frames soften the
    // torque of later calls below 5000 rpm.
    if (dv > 296) car.car_engineLimiterTimer = 5.0;
    return dv;
}

double brake(const PedalContext& ctx, double dv) {
    World& world = *ctx.world;
    CarState& car = *ctx.car;
    const Block blk{world.memory, ds_record_at<SimBlock>(ctx.block)};

    car.car_is_accelerating = 0;
    car.car_engineLimiterTimer = 0;
    car.car_is_braking = 1;
    double d = 1;
    if (world.phys.ab && world.currentCar == 0) {
        // The digital brake ramps up from a quarter over 0.35 s.
        const double a = (car.brakeRamp.set && !std::isnan(car.brakeRamp.value)) ? car.brakeRamp.value : 0.0;
        // At 20 Hz a whole frame adds about 0.143: an empty ramp gives 0.25, then 0.393, and
        // reaches 1 in the seventh frame. The value is stored because pedal_values reads it too,
        // and update_engine_and_gears lowers it after release.
        d = js_min(1, js_max(0.25, ((ctx.fps == 10 ? 0.1 : 0.05) * ctx.S) / 0.35 + a));
        car.brakeRamp = OptDouble{true, d};
    }
    const double e = blk.get(kBrakeStrength) * (world.currentCar != 0 ? 2 : 1);
    return dv - e * d;
}

double release(const PedalContext& ctx, double dv) {
    World& world = *ctx.world;
    CarState& car = *ctx.car;
    const Block blk{world.memory, ds_record_at<SimBlock>(ctx.block)};

    car.car_is_accelerating = 0;
    car.car_is_braking = 0;
    if (!(world.phys.eb && world.currentCar == 0 && car.car_changing_gear == 0 && car.car_current_gear > 0)) return dv;
    if (car.car_sumSurfRearWheels == 0) return dv;
    // The 200 rpm margin ends engine braking before the engine is down to idle.
    if (car.car_currpm > blk.get(kIdleRpm) + 200) {
        // Engine braking: a share of the torque at the current rpm.
        const double m = torque_at_rpm(blk, car.car_currpm);
        const double o = js_min(1, car.car_currpm / blk.get(kRevLimit));
        // The scaling matches the drive force in accelerate, so 32% of the torque, weighted by rpm
        // over the rev limit, acts against the motion.
        return dv - (((((o * (m * 0.32)) * car.car_gearratioshr8) * 0.0625) * 25) / blk.get(kWeight)) * 0.5;
    }
    return dv;
}

}  // namespace

// For analog pedals update_engine_and_gears calls this with 0, then with 1, and blends the two
// results by the throttle. The flags, timer and rpm changes of the second call apply in full, even
// at a light throttle.
double pedal_speed_change(const PedalContext& ctx, int pedal, double dv) {
    if (pedal == 1) return accelerate(ctx, dv);
    if (pedal == 2) return brake(ctx, dv);
    return release(ctx, dv);
}

double surface_grip_ratio(const CarState& car, const Image& mem, int block, int j) {
    const double grip = ds_get(mem, surface_grip_word(block, car.wheelSurface[std::size_t(j)]));
    const double road = ds_get(mem, surface_grip_word(block, 1));
    // The floor of 1 keeps a zero road word from dividing by zero.
    return grip / js_max(1, road);
}

double torque_curve_at(const Image& mem, DsTable<std::uint8_t> curve, double q, int count) {
    const double last = count - 1;
    double i0 = js_max(0, js_min(last, std::floor(q)));
    // A NaN position (NaN rpm) would give a NaN index; it takes index 0.
    if (std::isnan(i0)) i0 = 0;
    const double fr = js_max(0, js_min(1, q - i0));
    const int a = int(i0);
    // At the last entry both indices coincide, so positions past the end return that entry
    // unchanged.
    const int b = int(js_min(last, i0 + 1));
    const double lo = ds_get(mem, curve[a]);
    const double hi = ds_get(mem, curve[b]);
    return lo * (1 - fr) + hi * fr;
}

}  // namespace rivlox
