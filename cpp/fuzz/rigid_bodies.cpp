// Fuzz target of the rigid bodies: hostile body descriptions (zero, huge and
// negative sizes and masses, empty and degenerate hulls, non-numbers where
// numbers belong, thousands of bodies) through both readers and add_body,
// then the parts of the body step and the box-box test on what was added.
// Besides memory safety it checks what add_body promises on any input: at
// most 3000 bodies, ids equal to indices, and inverse masses and moments that
// are finite and never negative.
//
// Input: a JSON text, an array of descriptions; the first byte also picks
// the quarter turns of the piece solids.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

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
    if (world.bodies.empty() || world.bodies.size() > 400) return 0;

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
    return 0;
}
