// The trailer's mass properties, its body points in the world and its view
// as a chassis body.
#include <cmath>

#include "records/car_state.hpp"
#include "trailer/trailer_body.hpp"
#include "trailer/trailer_vec.hpp"

namespace rivlox {

namespace {

// Load height of the cargo, game units: the cargo's volume at 1600 kg/m^3
// spread over the floor, held to 5 .. 95 % of the 25-unit sides.
double cargo_fill(double cargo) {
    if (!(cargo > 0)) return 0.0;
    return js_min(0.95, js_max(0.05, cargo / 1600 * 1.6 / 2.313792)) * 25;
}

// The cargo counted: none, NaN and zero are an empty trailer. A negative
// load is held at 0 as well, so the mass can never reach 0.
double trailer_cargo(const CarState& car) {
    const OptDouble& load = car.trailerLoad;
    if (!load.set || std::isnan(load.value) || load.value == 0) return 0.0;
    return js_max(0.0, js_min(kTrailerMaxCargo, load.value));
}

}  // namespace

TrailerMass trailer_mass_properties(const CarState& car) {
    TrailerMass m;
    const double cargo = trailer_cargo(car);
    m.mass = cargo + kTrailerEmptyMass;
    const double fill = cargo_fill(cargo);
    // The empty trailer's 1500 kg*units of moment sit 10 units up; the cargo
    // at 9.5 units plus 35 % of its load height.
    m.centre = Vec3{0.0, ((fill * 0.35 + 9.5) * cargo + 1500) / m.mass * 64, -2960.0};
    const double h = (fill + 12) * 0.06096;
    m.inertia =
        Vec3{(h * h + 14.2847714304) * m.mass / 12, m.mass * 18.2099248704 / 12, (h * h + 3.92515344) * m.mass / 12};
    return m;
}

Vec3 trailer_box_point(int index, const Vec3& position, const Quat& rotation, const Vec3& centre) {
    Vec3 p{0.0, 6.0, -12.5};
    if (index >= 0 && index < 8) {
        p = Vec3{(index & 1) ? 16.25 : -16.25, (index & 4) ? 20.0 : 8.0, (index & 2) ? -75.0 : -25.0};
    }
    return body_point_to_world(trailer::scale(p, kTrailerGameUnit), position, rotation, centre);
}

ChassisBody trailer_chassis_body(const CarState& car, const TrailerMass& m) {
    ChassisBody b;
    b.position = car.trailerPos;
    b.velocity = car.trailerVel;
    b.angularVelocity = car.trailerAngVel;
    b.axisR = quat_rotate(car.trailerRot, Vec3{1.0, 0.0, 0.0});
    b.axisU = quat_rotate(car.trailerRot, Vec3{0.0, 1.0, 0.0});
    b.axisF = quat_rotate(car.trailerRot, Vec3{0.0, 0.0, 1.0});
    b.invMass = 1 / m.mass;
    b.invInertiaR = 1 / m.inertia.x;
    b.invInertiaU = 1 / m.inertia.y;
    b.invInertiaF = 1 / m.inertia.z;
    b.planar = 0;
    return b;
}

}  // namespace rivlox
