// The steering of one sub-step: analog towards the stick, or digital from
// the speed-indexed steering table of the memory image.
#include "car/steering.hpp"

#include <cmath>
#include <cstdint>

#include "math/vec_math.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "rivlox/image.hpp"

namespace rivlox {

namespace {

// The word holding the DS offset of the steering table.
constexpr double kMaxAngle = 240;

double sign_of(double v) { return v < 0 ? -1.0 : 1.0; }

}  // namespace

double speed_steer_limit(const CarState& car) {
    const double v = car.car_speed2 * 0.44704 * 0.00390625;
    if (v > 3) return js_min(kMaxAngle, (29.43 / (v * v) + 0.133) * 1024 / 6.283185307179586 * 4);
    return kMaxAngle;
}

void update_steering(const SubStepContext& ctx) {
    World& world = ctx.world;
    CarState& car = ctx.car;
    // Bits 2 and 3 of the input byte: right, left.
    const int directionBits = (ctx.inputBits >> 2) & 3;
    const double S = ctx.dt;
    const int fps = ctx.fps;
    const SubStepInput* analog = ctx.analog;
    const PhysConfig& phys = world.phys;
    const double rate = (fps == 10 ? 160 : 80) * S;

    // Analog steering moves towards the stick at the steering rate.
    if (analog && analog->present && analog->steeringGiven) {
        const double limit = phys.ss ? speed_steer_limit(car) : kMaxAngle;
        const double target = js_max(-1, js_min(1, analog->steer)) * limit;
        car.car_steeringAngle += js_max(-rate, js_min(rate, target - car.car_steeringAngle));
        return;
    }

    // Digital: interpolate the row pair of the current speed (16 mph a row).
    const double g = js_min(car.car_speed2 * 0.000244140625, 15.99);
    const double r0 = std::floor(g);
    const double f = g - r0;
    const DsTable<std::int8_t> table = ds_table_at<std::int8_t>(ds_get(world.memory, ds::kSteeringTable));
    auto L = [&](int column) { return lerp_ds_table(world.memory, table, r0, f, column); };

    // Steering back across the centre is four times faster.
    const double K = (phys.steerK == 0 || std::isnan(phys.steerK)) ? 1.0 : phys.steerK;
    const double keyed = L(directionBits);
    double angle = car.car_steeringAngle;
    double o = keyed * K;
    if ((o > 0 && angle < -1) || (o < 0 && angle > 1)) o = o * 4;

    // The step limit.
    const double m = js_max(1, K) * rate;

    // Steer, or return towards the centre when no key is held while moving.
    if (o != 0 || car.car_speed2 == 0 || angle == 0) {
        angle += js_max(-m, js_min(m, o * S));
    } else {
        const double c = ((L(1) + L(1)) * S) * K;
        if (c >= std::fabs(angle))
            angle = 0;
        else
            angle -= js_min(c, m) * sign_of(angle);
    }

    // Limits.
    angle = js_max(-kMaxAngle, js_min(kMaxAngle, angle));
    if (phys.ss) {
        const double lim = speed_steer_limit(car);
        if (lim < kMaxAngle) angle = js_max(-lim, js_min(lim, angle));
    }

    // Snap to the centre inside +-8 when the key gives nothing.
    if (keyed == 0 && std::fabs(angle) < 8) angle = 0;
    car.car_steeringAngle = angle;
}

double lerp_ds_table(const Image& mem, DsTable<std::int8_t> table, double r, double t, int column) {
    // Row indices pass the truncating conversion; offsets wrap in the data segment.
    const std::int64_t r0 = trunc_to_int32(r);
    const std::int64_t r1 = trunc_to_int32(js_min(15, r + 1));
    const double lo = ds_get(mem, table[4 * r0 + column]);
    const double hi = ds_get(mem, table[4 * r1 + column]);
    return lo * (1 - t) + hi * t;
}

}  // namespace rivlox
