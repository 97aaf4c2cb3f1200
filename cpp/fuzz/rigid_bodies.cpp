// Fuzz target of the rigid bodies: hostile body descriptions (zero, huge and
// negative sizes and masses, empty and degenerate hulls, non-numbers where
// numbers belong, thousands of bodies) through both readers and add_body,
// then the parts of the body step and the box-box test on what was added,
// and whole steps of the world with a car of hostile size, mass and speed
// among the bodies, over a flat track collider, and a saved state read from
// the input's bytes. Besides memory safety it checks what add_body promises
// on any input (at most 3000 bodies, ids equal to indices, inverse masses
// and moments finite and never negative) and what a step keeps: fixed bodies
// never move, and the cache's ranges stay inside its list.
//
// Input: a JSON text, an array of descriptions; the first byte also picks
// the quarter turns of the piece solids.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <cstring>
#include <vector>

#include "collision/track_collider.hpp"
#include "rigid/body_desc.hpp"
#include "rigid/box_box.hpp"
#include "rigid/rigid_world.hpp"
#include "rivlox/json.hpp"

namespace {

using namespace rivlox;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

bool finite_non_negative(double v) { return std::isfinite(v) && v >= 0.0; }

void check_body(const RigidWorld& world, const RigidBody& b, std::size_t index) {
    check(b.id == static_cast<std::int32_t>(index));
    check(finite_non_negative(b.inverse_mass));
    check(finite_non_negative(b.inverse_inertia_local.x));
    check(finite_non_negative(b.inverse_inertia_local.y));
    check(finite_non_negative(b.inverse_inertia_local.z));
    check(!b.fixed || (b.inverse_mass == 0.0 && !b.awake));
    check(world.sweep_order.size() == world.bodies.size());
}

// A number of any value from the input's bytes, read cyclically.
double number_at(const std::uint8_t* data, std::size_t size, std::size_t i) {
    std::uint8_t bytes[8];
    for (std::size_t k = 0; k < 8; ++k) bytes[k] = data[(i * 8 + k) % size];
    double v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

void check_cache(const ContactCache& c) {
    for (const std::int32_t key : c.keys) {
        const std::int32_t v = c.find(key);
        check(v >= 0);
        check(std::size_t(10) * std::size_t((v >> 8) + (v & 0xFF)) <= c.contacts.size());
    }
}

// Whole steps with a car built from the input's bytes among the bodies.
void step_whole(RigidWorld& world, const std::uint8_t* data, std::size_t size, int steps) {
    const std::vector<MeshTriangle> floor = {{Vec3{-500, 0.5, -500}, Vec3{-500, 0.5, 500}, Vec3{500, 0.5, -500}, 3},
                                             {Vec3{500, 0.5, -500}, Vec3{-500, 0.5, 500}, Vec3{500, 0.5, 500}, 1}};
    const TrackCollider track(floor, 64.0, SeamTest{});
    world.ground_query = [&track](const double*, std::vector<const TrackCollider*>& out) { out.push_back(&track); };
    RigidCarDesc car;
    car.rotation = rigid::Mat3{1, 0, 0, 0, 1, 0, 0, 0, 1};
    car.position = Vec3{number_at(data, size, 1), number_at(data, size, 2), number_at(data, size, 3)};
    car.velocity = Vec3{number_at(data, size, 4), 0, number_at(data, size, 5)};
    car.angular_velocity = Vec3{0, number_at(data, size, 6), 0};
    car.mass = number_at(data, size, 7);
    car.yaw_inertia = number_at(data, size, 8);
    car.boxes = {{-15, 0, -45, 15, 20, 40},
                 {number_at(data, size, 9), 0, 0, number_at(data, size, 10), 5, number_at(data, size, 11)}};
    car.hulls = {{}, {Vec3{0, 0, 0}, Vec3{2, 4, 6}, Vec3{number_at(data, size, 12), 1, 1}}};
    std::vector<Vec3> fixed_at;
    for (const RigidBody& b : world.bodies) fixed_at.push_back(b.position);
    for (int step = 0; step < steps; ++step) {
        world.set_car(step % 2 == 0 ? &car : nullptr);
        world.step(step % 3 == 0 ? 0.004 : 0.001);
        check(world.car_boxes.size() <= std::size_t(kCarBoxLimit));
        check_cache(world.old_contacts);
        check_cache(world.new_contacts);
    }
    for (std::size_t i = 0; i < world.bodies.size(); ++i)
        if (world.bodies[i].fixed) check(std::memcmp(&fixed_at[i], &world.bodies[i].position, sizeof(Vec3)) == 0);
    world.ground_query = nullptr;
}

// A saved state taken from the input's bytes, announced with counts of any size.
void restore_from_bytes(RigidWorld& world, const std::uint8_t* data, std::size_t size) {
    std::vector<double> values(64);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = number_at(data, size, i);
    std::vector<double> bodies = values;
    bodies[0] = 0;
    for (const RigidBody& b : world.bodies) bodies[0] += b.fixed ? 0 : 1;
    if (world.restore_state(bodies.data(), std::int32_t(bodies.size()), values.data(), std::int32_t(values.size()), 7))
        check_cache(world.old_contacts);
    world.restore_state(values.data(), std::int32_t(values.size()), values.data(), std::int32_t(values.size()), 7);
    check_cache(world.old_contacts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Json doc;
    try {
        doc = parse_json(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (...) {
        return 0;
    }
    if (!doc.is_array()) return 0;
    const std::int32_t turns = data[0];
    RigidWorld world(20.0);
    std::size_t tried = 0;
    for (const Json& entry : doc.elements) {
        for (int source = 0; source < 2; ++source) {
            const BodyDesc d = source == 0 ? read_object_body(entry) : read_solid_body(entry, turns, Vec3{64, 0, 128});
            BodyProblem problem = BodyProblem::kNone;
            RigidBody* b = world.add_body(d, &problem);
            ++tried;
            check(world.bodies.size() <= 3000);
            if (b)
                check_body(world, *b, world.bodies.size() - 1);
            else
                check(problem != BodyProblem::kNone);
        }
    }
    // Many copies of the last entry push the body count past the id space.
    if (doc.elements.size() == 1 && turns == '[') {
        const BodyDesc d = read_object_body(doc.elements[0]);
        for (int i = 0; i < 3100; ++i) world.add_body(d);
        check(world.bodies.size() <= 3000);
    }
    if (world.bodies.empty()) return 0;
    if (world.bodies.size() > 400) {
        // Thousands of bodies: one whole step.
        step_whole(world, data, size, 1);
        return 0;
    }

    // The step's parts, a few times over.
    const std::int32_t n = static_cast<std::int32_t>(world.bodies.size());
    for (int step = 0; step < 3; ++step) {
        size_body_scratch(world.scratch, n);
        world.update_bounds(0.005);
        const std::int32_t pairs = world.broad_phase();
        world.wake_bodies(pairs, false);
        world.active_pairs(pairs);
        world.integrate(0.005);
        for (std::int32_t p = 0; p < pairs && p < 64; ++p) {
            const std::int32_t key = world.scratch.all_pairs[static_cast<std::size_t>(p)];
            const RigidBody& a = world.bodies[static_cast<std::size_t>(key / 4096)];
            const RigidBody& b = world.bodies[static_cast<std::size_t>(key % 4096)];
            if (!a.is_box || !b.is_box) continue;
            const std::int32_t count = box_box_contact(world.scratch, a.position, a.rotation, a.half_extents,
                                                       b.position, b.rotation, b.half_extents);
            check(count >= 0 && count <= 4 && count == world.scratch.manifold.count);
        }
    }
    step_whole(world, data, size, 6);
    restore_from_bytes(world, data, size);
    step_whole(world, data, size, 2);
    return 0;
}
