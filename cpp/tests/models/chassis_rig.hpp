#pragma once
// A chassis-model call on the tyre fixture's World with hand-made probe
// results: the car stands level at heading 0 well inside the world, its
// chassis body initialised from the classic state, and every step of the
// call can be run on its own.

#include <cmath>
#include <memory>

#include "chassis/chassis_model.hpp"
#include "models/tyre_world_fixture.hpp"
#include "records/car_spec.hpp"
#include "support/world_step_fixture.hpp"

namespace chassis_test {

using namespace rivlox;
using chassis::Call;

inline constexpr double K = 1049.8687664041995;

struct ChassisRig {
    std::unique_ptr<World> world;
    CarState car;
    SubStepContext ctx;
    Call call;

    explicit ChassisRig(const PhysConfig& phys = PhysConfig{}, double speed = 0)
        : world(tyre_test::tyre_world(phys)),
          car(tyre_test::rolling_car(speed)),
          ctx(world_step_test::player_sub_step(*world, car, 1.0 / 10)),
          call{*world, car, world->phys, ctx} {
        car.carPosition = {600000, 20000, 600000};
        car.downforceLevel = OptDouble{true, 0};
        build_vehicle_desc(*world, call.desc, car, kPlayerSimBlock, nullptr);
        init_chassis_from_car(*world, car, call.desc, false);
        call.wheels = call.desc.wheelCount;
        call.dt = 0.005;
        call.n = 4;
        call.h = 0.00125;
        call.floatWorld = true;
        call.gripScale = 1.25 * 0.00390625;
        call.ax = chassis::axes_of(car);
    }

    // The car-local wheel point (x, -384 - r, z) of wheel i in the world.
    Vec3 wheel_point(int i) const {
        const VehicleDesc::Wheel& s = call.desc.wheels[std::size_t(i)];
        return chassis::body_point(call, s.x, -384 - call.desc.restLengths[0], s.z);
    }

    // Ground under wheel i `depth` units above its wheel point, with normal n.
    void ground_under(int i, double depth, const Vec3& n = Vec3{0, 1, 0}, int surface = 1) {
        const Vec3 P = wheel_point(i);
        ProbeHit& A = call.A[std::size_t(i)];
        A.hit = 1;
        A.point = Vec3{P.x + n.x * depth, P.y + n.y * depth, P.z + n.z * depth};
        A.normal = n;
        A.surface = surface;
    }

    void ground_under_all(double depth) {
        for (int i = 0; i < call.wheels; ++i) ground_under(i, depth);
    }

    // One internal step's wheel work: contacts, suspension, loads.
    void wheel_step() {
        call.step = {};
        call.force = Vec3{};
        call.torque = Vec3{};
        chassis::wheel_contacts(call);
        chassis::suspension(call);
        chassis::apply_loads(call);
    }
};

// A unit normal tilted by `degrees` from straight up, towards +x.
inline Vec3 tilted(double degrees) {
    const double a = degrees * 3.141592653589793 / 180;
    return Vec3{std::sin(a), std::cos(a), 0};
}

}  // namespace chassis_test
