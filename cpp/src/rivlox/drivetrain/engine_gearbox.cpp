// The classic engine and gearbox of one sub-step: the shift decision and the
// H-shifter knob, the road load, the pedal force, the speed with its coupling
// to the wheels, the engine speed and the top-speed word.
//
// Numbers are the classic units of the mirrored car record: speeds mph x 256,
// rpm, 16-bit gear ratios. Time constants count classic frames; the sub-step
// covers the fraction f of a frame.
#include <cmath>
#include <cstdint>

#include "drivetrain/pedal_speed_change.hpp"
#include "math/model_units.hpp"
#include "math/vec_math.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "rivlox/image.hpp"
#include "vehicle/car_models.hpp"

namespace rivlox {

namespace {

using namespace sim_block;

// The top-speed word, shared by both cars.
constexpr DsVar<std::uint16_t> kTopSpeedWord = ds::kRaceStatus[race_status::kTopSpeed];
// mph.
constexpr double kMaxSpeed = 62720;

struct Block {
    const Image& mem;
    DsRecord<SimBlock> sim;
    template <class T>
    T get(DsField<SimBlock, T> field) const {
        return ds_get(mem, sim[field]);
    }
};

// Index arithmetic on a double that may be anything: the truncating rule,
// then 16-bit wrapping where the index meets the image.
std::int64_t index_of(double v) { return trunc_to_int32(v); }

// Moves c toward t by at most `step`.
double toward(double c, double t, double step) {
    if (std::fabs(t - c) <= step) return t;
    return c + step * sign_or_zero(t - c);
}

// The road-load table entry i: signed words at the table's far pointer, the
// element offset wrapping in its segment. The interpolation reads entry 64
// for the top speeds, one past the 64 entries; the accessor keeps that read
// inside the image.
double road_load_word(const Block& blk, std::int64_t i) {
    const FarPtr table = blk.get(kSpeedTable);
    return std::int16_t(far_word(blk.mem, table, std::uint32_t(2 * i)));
}

void shift(CarState& car, const Block& blk, int fps, bool up) {
    const double gear = car.car_current_gear;
    if (up) {
        if (gear == blk.get(kTopGear)) return;
        car.car_current_gear = gear + 1;
    } else {
        // There is no downshift into neutral.
        if (!(gear > 1)) return;
        car.car_current_gear = gear - 1;
    }
    car.car_changing_gear = 1;
    car.car_fpsmul2 = fps + (fps >> 1);
    const std::uint32_t g = js_to_uint32(car.car_current_gear);
    car.car_knob_x2 = blk.get(kKnobX[g]);
    car.car_knob_y2 = blk.get(kKnobY[g]);
}

// The knob runs like an H-shifter: back to the neutral line, across, then
// into the slot; the old ratio drives the car until the knob arrives.
void move_knob(CarState& car, const Block& blk, double step, double f) {
    if (car.car_changing_gear == 0) {
        if (car.car_fpsmul2 > 0) car.car_fpsmul2 = js_max(0, car.car_fpsmul2 - f);
        return;
    }
    if (car.car_knob_x == car.car_knob_x2) {
        if (car.car_knob_y == car.car_knob_y2) {
            car.car_changing_gear = 0;
            const std::uint32_t g = js_to_uint32(car.car_current_gear);
            const std::uint16_t ratio = blk.get(kGearRatios[g]);
            car.car_gearratio = ratio;
            car.car_gearratioshr8 = ratio >> 8;
        } else {
            car.car_knob_y = toward(car.car_knob_y, car.car_knob_y2, step);
        }
        return;
    }
    const double neutral = blk.get(kKnobY[0]);
    if (car.car_knob_y == neutral)
        car.car_knob_x = toward(car.car_knob_x, car.car_knob_x2, step);
    else
        car.car_knob_y = toward(car.car_knob_y, neutral, step);
}

}  // namespace

void update_engine_and_gears(const SubStepContext& ctx) {
    World& world = ctx.world;
    CarState& car = ctx.car;
    const int simBlock = ctx.block, inputBits = ctx.inputBits, fps = ctx.fps;
    const double S = ctx.dt;
    const SubStepInput* analog = ctx.analog;
    const PhysConfig& phys = world.phys;
    const Block blk{world.memory, ds_record_at<SimBlock>(simBlock)};
    const double f = S;
    const double k = fps == 10 ? 2 : 1;
    const PedalContext pedals{&world, &car, simBlock, fps, S, car.car_speed};

    // Flags and the pedal mode.
    const bool lw = phys.lt && phys.wg;
    int input = inputBits;
    const bool airborneCut = (phys.physActive & 0x2) && car.car_sumSurfAllWheels == 0;
    if (airborneCut) {
        car.car_speed = car.car_speed2;
        input &= ~3;
    }
    int pedal = input & 3;
    if (car.handbrake == 1) pedal = 0;

    // The digital brake ramp falls by one unit per 20 Hz frame while released.
    if (pedal != 2 && car.brakeRamp.set && !std::isnan(car.brakeRamp.value) && car.brakeRamp.value != 0)
        car.brakeRamp.value = js_max(0, car.brakeRamp.value - k * f);

    // Limiter timer.
    if (car.car_engineLimiterTimer > 0) car.car_engineLimiterTimer = js_max(0, car.car_engineLimiterTimer - f);

    // History.
    car.speedChange = OptDouble{true, car.car_speed2 - car.car_lastspeed};
    car.car_lastspeed = car.car_speed2;
    car.car_lastrpm = car.car_currpm;

    // Shift decision.
    if (car.car_changing_gear == 0) {
        if (car.car_transmission == 0) {
            if (input & 0x10)
                shift(car, blk, fps, true);
            else if (input & 0x20)
                shift(car, blk, fps, false);
        } else if (car.car_current_gear != 0 && car.car_sumSurfRearWheels != 0) {
            if (car.car_currpm > double(blk.get(kUpshiftRpm)))
                shift(car, blk, fps, true);
            else if (car.car_currpm < double(blk.get(kDownshiftRpm)))
                shift(car, blk, fps, false);
        }
    }

    // Knob travel: 6 knob units per frame.
    move_knob(car, blk, (k * 6) * f, f);

    // Road load, interpolated in the table of one entry per 4 mph.
    const double v = car.car_speed;
    const double t = js_min(63.99, v / 1024);
    const double i = std::floor(t);
    const std::int64_t ii = index_of(i);
    const double r = road_load_word(blk, ii + 1) * (t - i) + road_load_word(blk, ii) * (1 - (t - i));
    double base = car.car_pseudoGravity - r;
    if ((phys.physActive & 0x8) && car.car_sumSurfAllWheels != 0 && pedal != 1 && car.car_speed2 > 0 &&
        car.car_speed2 < 1024)
        base -= js_min(car.car_speed2, 24);

    // Force per frame.
    double a;
    if (car.car_currpm > double(blk.get(kRevLimit))) {
        // Above the rev limit the engine brakes like the brake pedal.
        car.car_currpm = double(blk.get(kRevLimit)) - 1;
        a = base - double(blk.get(kBrakeStrength));
    } else {
        if (analog && analog->present && analog->pedalsGiven) {
            double throttle = analog->throttle;
            double brakeIn = analog->brake;
            if (car.handbrake == 1 || airborneCut) throttle = brakeIn = 0;
            a = pedal_speed_change(pedals, 0, base);
            if (throttle > 0) a += (pedal_speed_change(pedals, 1, base) - a) * throttle;
            if (brakeIn > 0) {
                car.car_is_braking = 1;
                car.car_engineLimiterTimer = 0;
                a -= double(blk.get(kBrakeStrength)) * brakeIn;
            }
        } else {
            a = pedal_speed_change(pedals, pedal, base);
        }
        if (car.handbrake == 1 && car.car_sumSurfRearWheels != 0) {
            car.car_is_braking = 1;
            a -= double(blk.get(kBrakeStrength)) * (lw ? 0.35 : 0.7);
        }
    }

    // Speed.
    if (fps == 10) a = a * 2;
    const double d = a * f;
    double vNew;
    if (d < 0)
        vNew = -d > v ? 0 : v + d;
    else
        vNew = js_min(kMaxSpeed, v + d);

    // Coupling of the engine side to the wheels.
    if (car.car_sumSurfRearWheels == 0) {
        car.car_speed = vNew;  // the wheels spin freely
    } else if (std::fabs(car.car_speed2 - vNew) > 5120) {
        const double mean = (car.car_speed2 + car.car_speed) * 0.5;
        car.car_speed = mean;
        car.car_speed2 = mean;
        car.car_engineLimiterTimer = 5;
    } else {
        car.car_speed = vNew;
        car.car_speed2 = vNew;
    }

    // Engine speed.
    if (car.car_changing_gear == 0) {
        const double m = (phys.tm && world.currentCar == 0) ? 1 + phys.fd * 0.02 : 1.0;
        car.car_currpm = ((car.car_speed * car.car_gearratio) * 0.0000152587890625) * m;
    }
    if (car.car_currpm < double(blk.get(kIdleRpm))) car.car_currpm = double(blk.get(kIdleRpm));

    // Rev drop.
    if (car.car_sumSurfAllWheels != 0 && car.car_lastrpm - car.car_currpm > 2000 * f &&
        double(blk.get(kLowRpmTorque)) * car.car_gearratioshr8 > 12000)
        car.car_engineLimiterTimer = 30;

    // Top-speed word.
    if (car.car_speed2 > ds_get(world.memory, kTopSpeedWord))
        ds_set(world.memory, kTopSpeedWord, std::uint16_t(js_round_to_uint32(car.car_speed2) & 0xFFFF));
}

}  // namespace rivlox
