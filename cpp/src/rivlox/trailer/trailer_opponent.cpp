// The trailer's body box against the classic opponent's box.
#include "trailer/trailer_opponent.hpp"

#include <cmath>
#include <cstdint>

#include "math/vec_math.hpp"
#include "records/car_mirror.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "rivlox/memory_map.hpp"
#include "trailer/trailer_body.hpp"
#include "trailer/trailer_vec.hpp"
#include "vehicle/chassis_body.hpp"
#include "vehicle/default_model_steps.hpp"

namespace rivlox {

namespace {

using trailer::add;
using trailer::dot;
using trailer::scale;
using trailer::sub;

// The opponent counts as a car of this mass, kg.
constexpr double kOpponentMass = 1200.0;

struct OpponentBox {
    Vec3 position{};
    Vec3 X{}, Y{}, Z{};
    Vec3 velocity{};   // m/s
    Vec3 direction{};  // unit direction of travel
    // In the record's own speed unit, not m/s and not squared, so it can be compared directly with
    // the value written back to the speed words.
    double speed2 = 0.0;
    Vec3 half{};  // half extents, game units
};

OpponentBox opponent_box(const World& world) {
    CarState opp;
    load_car_state(world, kOpponentRecord, opp);
    OpponentBox b;
    const Quat q = quat_from_car_angles(opp.carAngles[0], opp.carAngles[1], opp.carAngles[2]);
    b.position = Vec3{opp.carPosition[0], opp.carPosition[1], opp.carPosition[2]};
    b.X = quat_rotate(q, Vec3{1.0, 0.0, 0.0});
    b.Y = quat_rotate(q, Vec3{0.0, 1.0, 0.0});
    b.Z = quat_rotate(q, Vec3{0.0, 0.0, 1.0});
    const double s = opp.car_speed2 * kMetresPerSecondPerSpeed;
    const double a = opp.car_wheelAngle * kClassicAngleToRad;
    b.velocity = quat_rotate(q, Vec3{-quick_sin(a) * s, 0.0, quick_cos(a) * s});
    // Kept apart from velocity so that a standing opponent, whose velocity is zero, still has a
    // direction to project on.
    b.direction = quat_rotate(q, Vec3{-quick_sin(a), 0.0, quick_cos(a)});
    b.speed2 = opp.car_speed2;
    const DsRecord<ShapeDesc> shape = ds::kOpponentSimBlock[sim_block::kShape];
    // The minimums keep a very small shape from giving a box too thin to hit. The y entry is the
    // full height above the position, not a half extent.
    b.half = Vec3{js_max(8, ds_get(world.memory, shape[shape_desc::kHalfX])),
                  js_max(8, ds_get(world.memory, shape[shape_desc::kHeight])),
                  js_max(20, ds_get(world.memory, shape[shape_desc::kHalfZ]))};
    return b;
}

// Zero counts as positive, so a corner exactly on the centre plane still gets a normal.
double sign_of(double v) { return v < 0 ? -1.0 : 1.0; }

}  // namespace

// Works on the copy t and the running dv; the car and the opponent's record are written only after
// all eight corners.
void trailer_against_opponent(World& world, CarState& car) {
    if (ds_get(world.memory, ds::kRaceSetup[race_setup::kOpponent]) == 0 || world.phys.noCars) return;
    const OpponentBox o = opponent_box(world);
    const TrailerMass m = trailer_mass_properties(car);
    ChassisBody t = trailer_chassis_body(car, m);
    Vec3 dv{};  // the opponent's velocity change
    bool touched = false;

    // Corners are resolved in turn: each sees the position and velocities left by those before it,
    // so their order affects the result.
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner = trailer_box_point(i, t.position, car.trailerRot, m.centre);
        const Vec3 d = sub(corner, o.position);
        const Vec3 local{dot(o.X, d) / 64, dot(o.Y, d) / 64, dot(o.Z, d) / 64};
        // Written as a negated test so that NaN coordinates skip the corner.
        if (!(std::fabs(local.x) < o.half.x && -6 < local.y && local.y < o.half.y && std::fabs(local.z) < o.half.z))
            continue;
        touched = true;

        // Out through the nearer of the side and the end faces.
        const double px = o.half.x - std::fabs(local.x);
        // With half extents 8 and 20 and a corner at x -6, z 15, px is 2 and pz is 5: the normal
        // is -X and the depth 128 classic units.
        const double pz = o.half.z - std::fabs(local.z);
        const Vec3 n = pz <= px ? scale(o.Z, sign_of(local.z)) : scale(o.X, sign_of(local.x));
        const double depth = js_min(px, pz) * 64;

        // A bounce with restitution 0.1 against the opponent's mass.
        const BodyState state{t.position, t.velocity, t.angularVelocity};
        // Negative while the corner moves into the box; a separating corner gets no impulse but is
        // still pushed out.
        const double w = dot(sub(BodyState::point_velocity(state, corner), add(o.velocity, dv)), n);
        if (w < 0) {
            // 0.00083333 is 1 / kOpponentMass and must change with it. The opponent has no
            // rotational term, so it takes no spin.
            const double j = w * -1.1 / (ChassisBody::impulse_denominator(t, corner, n) + 0.0008333333333333334);
            ChassisBody::apply_impulse(t, corner, scale(n, j));
            dv = sub(dv, trailer::divide(scale(n, j), kOpponentMass));
        }
        // At most one game unit per corner, so the depth of 128 above moves the trailer by 64.
        t.position = add(t.position, scale(n, js_min(depth, 64)));
    }
    if (!touched) return;

    car.trailerPos = t.position;
    car.trailerVel = t.velocity;
    car.trailerAngVel = t.angularVelocity;
    // Sideways velocity is dropped, and a push backwards gives 0 instead of a negative speed.
    const double speed = js_max(0, dot(add(o.velocity, dv), o.direction)) / kMetresPerSecondPerSpeed;
    if (o.speed2 > speed) {
        const std::uint16_t word = std::uint16_t(js_round_to_uint32(speed));
        ds_set(world.memory, ds::kOpponentRecord[car_record::kSpeed], word);
        ds_set(world.memory, ds::kOpponentRecord[car_record::kSpeed2], word);
    }
}

}  // namespace rivlox
