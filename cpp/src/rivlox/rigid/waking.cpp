// Waking: fast awake bodies and a moving car wake the sleeping bodies they
// touch, and the waking spreads through touching pairs for a few passes.
#include <algorithm>

#include "rigid/rigid_world.hpp"

namespace rivlox {

void RigidWorld::wake_bodies(std::int32_t pair_count, bool car_moving) {
    SolverScratch& s = scratch;
    std::fill(s.wake.begin(), s.wake.end(), std::uint8_t{0});
    const double linear_limit = (sleep_speed * sleep_speed) * wake_factor;
    const double spin_limit = (sleep_spin * sleep_spin) * wake_factor;

    // Fast bodies that have not begun to settle.
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const RigidBody& b = bodies[i];
        if (!b.awake || b.sleep_timer != 0.0) continue;
        if (rigid::length_squared(b.velocity) > linear_limit)
            s.wake[i] = 1;
        else if (rigid::length_squared(b.angular_velocity) > spin_limit)
            s.wake[i] = 1;
    }

    // Bodies near a moving car.
    if (car_moving) {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            RigidBody& b = bodies[i];
            if (!s.near_car[i] || b.fixed) continue;
            if (!b.awake) {
                b.awake = true;
                b.sleep_timer = 0.0;
            }
            s.wake[i] = 1;
        }
    }

    // Propagation through touching pairs; the flags alternate between the
    // two lists, and a pass that wakes nobody ends it.
    for (std::int32_t pass = 0; pass < wake_passes; ++pass) {
        std::vector<std::uint8_t>& source = pass % 2 == 0 ? s.wake : s.wake_next;
        std::vector<std::uint8_t>& target = pass % 2 == 0 ? s.wake_next : s.wake;
        std::fill(target.begin(), target.end(), std::uint8_t{0});
        bool woke = false;
        auto wake_one = [&](std::int32_t id) {
            RigidBody& b = bodies[static_cast<std::size_t>(id)];
            if (b.awake || b.fixed) return;
            b.awake = true;
            b.sleep_timer = 0.0;
            target[static_cast<std::size_t>(id)] = 1;
            woke = true;
        };
        for (std::int32_t p = 0; p < pair_count; ++p) {
            const std::int32_t key = s.all_pairs[static_cast<std::size_t>(p)];
            const std::int32_t a = key / 4096, b = key % 4096;
            if (source[static_cast<std::size_t>(a)]) wake_one(b);
            if (source[static_cast<std::size_t>(b)]) wake_one(a);
        }
        if (!woke) break;
    }
}

std::int32_t RigidWorld::active_pairs(std::int32_t pair_count) {
    std::vector<std::int32_t>& out = scratch.active_pairs;
    out.clear();
    for (std::int32_t p = 0; p < pair_count; ++p) {
        const std::int32_t key = scratch.all_pairs[static_cast<std::size_t>(p)];
        if (bodies[static_cast<std::size_t>(key / 4096)].awake || bodies[static_cast<std::size_t>(key % 4096)].awake)
            out.push_back(key);
    }
    return static_cast<std::int32_t>(out.size());
}

}  // namespace rivlox
