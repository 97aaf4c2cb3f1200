// The per-wheel friction factor of the default car model.
#include "car/wheel_balance.hpp"

#include <cstddef>

#include "math/vec_math.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "vehicle/surface_grip.hpp"

namespace rivlox {

// Multiplies the grip factor by corrections for balance, load, surface, handbrake, downforce and
// contact, reading the context without changing it. Wheels 0 and 1 are the front pair.
double wheel_balance_factor(const WheelBalanceContext& ctx, int i) {
    const World& world = *ctx.world;
    const CarState& car = *ctx.car;
    const PhysConfig& phys = world.phys;
    const std::size_t e = std::size_t(i);

    const double gbF = i < 2 ? 1 - phys.gb / 100 : phys.gb / 100 + 1;
    const double hb = (i >= 2 && car.handbrake == 1) ? 0.35 : 1.0;
    const double contact = car.wheelContactState == 2 ? car.wheelContact[e] : 1.0;
    const double o = i < 2 ? ctx.frontFraction : 1 - ctx.frontFraction;
    // Wheels 1 and 2 share a side, so the numbering runs round the car.
    const double b = (i == 1 || i == 2) ? ctx.sideFraction : 1 - ctx.sideFraction;
    const double w = b * o;
    // A wheel above its expected share loses friction: 0.30 against 0.25 gives 1 - 0.2 * 0.3 =
    // 0.94.
    const double fload = js_max(0.6, js_min(1.4, 1 - (ctx.loads[e] / w - 1) * 0.3));
    const double grip = ds_get(world.memory, surface_grip_word(ctx.block, car.wheelSurface[e]));
    const double df = i < 2 ? phys.dff : phys.dfr;
    const double dfTerm = ((df * 0.1) + 1) * ctx.dfK + 1;
    return ((((((gbF * ctx.mu) * fload) * grip) * hb) * dfTerm) * contact);
}

}  // namespace rivlox
