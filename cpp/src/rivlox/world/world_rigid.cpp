// The World's rigid bodies: the rigid world set up from the scene on first
// use, and the body step with the player's car placed in it, whose push is
// fed back into the car's classic speed and direction.
#include "world/world_rigid.hpp"

#include <cmath>
#include <limits>

#include "math/vec_math.hpp"
#include "records/car_spec.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "scene/scene_load.hpp"
#include "trailer/trailer_rigid_bodies.hpp"
#include "world/rigid_ground_query.hpp"

namespace rivlox {
namespace {

constexpr double kAngleToRad = 2.0 * 3.141592653589793 / 1024.0;
// Classic speed (mph x 256) to coarse units per second.
constexpr double kSpeedToUnits = 0.02864583333333333;

// Adds a body, noting why its description was refused or changed.
RigidBody* add_scene_body(World& world, const BodyDesc& desc) {
    BodyProblem problem = BodyProblem::kNone;
    RigidBody* body = world.rigidWorld.add_body(desc, &problem);
    if (problem != BodyProblem::kNone) note_scene_problem(world, body_problem_text(problem));
    return body;
}

// The solids marked dynamic of the scene's pieces, by tile in key order, placed
// by the piece's quarter turns at its tile's origin.
void add_dynamic_solids(World& world) {
    const CustomScene& scene = *world.customScene;
    for (const auto& [key, index] : scene.tiles) {
        if (index < 0 || std::size_t(index) >= scene.pieces.size() || key < 0 || key >= 900) continue;
        const CustomPiece& piece = scene.pieces[std::size_t(index)];
        if (!piece.collision) continue;
        const Json& solids = piece.collision->get("solids");
        if (!solids.is_array()) continue;
        const Vec3 origin{double(ds_get(world.memory, ds::kColumnX[key % 30])), 0.0,
                          double(ds_get(world.memory, ds::kTileZ[key / 30]))};
        const std::int32_t turns = std::int32_t(js_to_uint32(piece.rotation) & 3u);
        for (std::size_t i = 0; i < solids.elements.size(); ++i) {
            const Json& solid = solids.elements[i];
            const Json& body = solid.get("body");
            if (!body.is_string() || body.text != "dynamic") continue;
            if (RigidBody* b = add_scene_body(world, read_solid_body(solid, turns, origin))) {
                b->piece = key;
                b->solid = std::int32_t(i);
            }
        }
    }
}

// The car as the rigid world sees it (in the World's working record), with
// the local velocity and rotation the feedback needs.
struct CarPlacement {
    RigidCarDesc& desc;
    double rotation[9];  // rows are the car axes
    double vx = 0.0, vz = 0.0;
};

// Places the car from its four contact points, its speed and travel angle
// and its scene boxes and hulls.
void place_car(const World& world, const CarState& car, const std::vector<SceneCarBox>& boxes, CarPlacement& out) {
    double* r = out.rotation;
    rotation_from_car_angles(r, -car.carAngles[2], -car.carAngles[1], -car.carAngles[0], 0);
    auto R = [&](int row, int col) { return r[3 * row + col]; };

    // Centre: the mean of the four points, fine units to coarse.
    const double k = 0.00390625;
    const auto& p = world.wheelContacts;
    const Vec3 centre{((p[0].x * k + p[1].x * k) + p[2].x * k) + p[3].x * k,
                      (((p[0].y * k + 0.0) + p[1].y * k) + p[2].y * k) + p[3].y * k,
                      ((p[0].z * k + p[1].z * k) + p[2].z * k) + p[3].z * k};

    // Velocity in the car frame from the speed and the travel angle.
    const double v = car.car_speed2 * kSpeedToUnits;
    const double a = car.car_wheelAngle * kAngleToRad;
    out.vx = quick_sin(a) * -v;
    out.vz = quick_cos(a) * v;

    // The extent of the boxes gives the yaw inertia.
    const double inf = std::numeric_limits<double>::infinity();
    double min_x = inf, min_z = inf, max_x = -inf, max_z = -inf;
    for (const SceneCarBox& b : boxes) {
        min_x = js_min(min_x, b.min.x);
        min_z = js_min(min_z, b.min.z);
        max_x = js_max(max_x, b.max.x);
        max_z = js_max(max_z, b.max.z);
    }
    const double m = car_mass_with_driver(car, world.phys)[0];
    const double yaw_inertia = ((det_pow(max_z - min_z, 2.0) + det_pow(max_x - min_x, 2.0)) * m) / 12.0;

    RigidCarDesc& d = out.desc;
    d.boxes.clear();
    for (const SceneCarBox& b : boxes) d.boxes.push_back({b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z});
    d.hulls.clear();
    if (const auto it = world.carHulls.find(car.carId); it != world.carHulls.end())
        d.hulls.assign(it->second.begin(), it->second.end());
    d.position = centre;
    for (int i = 0; i < 9; ++i) d.rotation[static_cast<std::size_t>(i)] = r[i];
    const double yaw = car.yawRate.set ? car.yawRate.value : 0.0;
    const double w = (yaw == 0.0 || std::isnan(yaw)) ? 0.0 : -yaw;
    double vel[3], ang[3];
    for (int c = 0; c < 3; ++c) {
        vel[c] = (out.vx * R(0, c) + R(1, c) * 0.0) + out.vz * R(2, c);
        ang[c] = (w * R(1, c) + R(0, c) * 0.0) + R(2, c) * 0.0;
    }
    d.velocity = Vec3{vel[0], vel[1], vel[2]};
    d.angular_velocity = Vec3{ang[0], ang[1], ang[2]};
    d.mass = m;
    d.yaw_inertia = yaw_inertia;
}

// The bodies' push on the car, in the car's frame, into its classic speed,
// travel angle, impact speed and yaw rate; a hard push counts as a hit.
void feed_back(World& world, CarState& car, const CarPlacement& placed, const RigidStepResult& result) {
    const RigidWorld& rw = world.rigidWorld;
    world.rigidCarContacts += 1;
    world.rigidCarImpulseMax = js_max(world.rigidCarImpulseMax, result.car_impulse_max / rw.scale);
    const double* r = placed.rotation;
    auto R = [&](int row, int col) { return r[3 * row + col]; };
    const Vec3& dv = result.car_delta_velocity;
    const Vec3& dw = result.car_delta_angular_velocity;
    const double dx = (dv.y * R(0, 1) + dv.x * R(0, 0)) + dv.z * R(0, 2);
    const double dz = (dv.y * R(2, 1) + dv.x * R(2, 0)) + dv.z * R(2, 2);
    const double dyaw = (dw.y * R(1, 1) + dw.x * R(1, 0)) + dw.z * R(1, 2);
    const double ux = dx + placed.vx, uz = dz + placed.vz;
    car.car_speed = car.car_speed2 = det_hypot(ux, uz) / kSpeedToUnits;
    if (car.car_speed2 > 1.0) car.car_wheelAngle = quick_atan2(-ux, uz) / kAngleToRad;
    if (car.forwardSpeed.set) car.forwardSpeed.value = uz / kSpeedToUnits * 0.44704 * 0.00390625;
    if (world.phys.tm) {
        const double old = car.yawRate.set ? car.yawRate.value : 0.0;
        car.yawRate = OptDouble{true, old - dyaw};
    }
    if (det_hypot(dx, dz) > 6.0 && car.car_crashBmpFlag == 0.0) {
        world.stepEventBits |= 0x10;
        car.field_CF = double(std::int32_t(js_to_uint32(car.field_CF) | 0x10u));
    }
}

}  // namespace

RigidWorld* rigid_world(World& world) {
    if (!world.phys.dynOn) return nullptr;
    if (world.rigidBuilt) return world.rigidActive ? &world.rigidWorld : nullptr;

    // First use: a world of 20 units per metre, filled from the scene.
    world.rigidBuilt = true;
    world.rigidActive = false;
    world.rigidWorld = RigidWorld(20.0);
    if (!world.customScene && world.sceneBodies.empty()) return nullptr;
    bind_rigid_ground_query(world);
    if (world.customScene) add_dynamic_solids(world);
    for (const BodyDesc& desc : world.sceneBodies) add_scene_body(world, desc);
    if (world.rigidWorld.bodies.empty()) return nullptr;
    world.rigidActive = true;
    return &world.rigidWorld;
}

void step_bodies(World& world, CarState* car, double dt) {
    RigidWorld* rw = rigid_world(world);
    if (!rw) return;
    if (world.phys.grav > 0.0) rw->gravity = -world.phys.grav * rw->scale;

    // The car slot: a car with an id and current contact points takes part.
    CarPlacement placed{world.rigidCarPlacement, {}};
    bool car_placed = false;
    if (car && !car->carId.empty()) {
        const std::vector<SceneCarBox>& boxes = world.carBoxes[car->carId];
        if (world.contactValid) {
            place_car(world, *car, boxes, placed);
            car_placed = true;
        }
    }
    rw->set_car(car_placed ? &placed.desc : nullptr);

    const RigidStepResult result = rw->step(dt);
    // A six-degree-of-freedom trailer is no member of the rigid world: it and
    // the bodies push each other after the bodies' step.
    if (world.phys.trl6) collide_trailer_with_bodies(world, *rw, dt);
    world.rigidBodySteps += 1;

    // A pair with more contacts than the warm-start cache can count is noted once.
    if (rw->pair_contact_overflows > 0 && world.rigidOverflowsNoted == 0) {
        world.rigidOverflowsNoted = 1;
        note_scene_problem(world, "rigid body: more than 255 contacts between two partners, the rest start cold");
    }

    if (car_placed && result.car_contacts_pushing > 0) feed_back(world, *car, placed, result);
}

}  // namespace rivlox
