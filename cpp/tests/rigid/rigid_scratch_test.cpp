// Each rigid world owns its step storage: worlds stepped on two threads at
// once give the same bits as one stepped alone, and a copy (a keyframe)
// carries the storage with it.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "rigid/body_desc.hpp"
#include "rigid/rigid_world.hpp"

namespace rivlox {
namespace {

RigidWorld make_pile() {
    RigidWorld world(20.0);
    // Boxes and spheres alternate in rows of seven. The 1.7 spacing is less than their width of 2,
    // so many neighbours overlap from the start, and every third body begins asleep.
    for (int i = 0; i < 40; ++i) {
        BodyDesc d;
        d.kind = i % 2 == 0 ? 0 : 1;
        d.r = 1.0;
        d.half_extents = Vec3{1, 1, 1};
        d.has_centre = true;
        d.centre = Vec3{1.7 * (i % 7), 2.1 * (i / 7), 0.9 * (i % 3)};
        d.awake = i % 3 != 0;
        world.add_body(d);
        // The x speeds run from 5 for body 0 down to -4.75 for body 39, which drives the bodies
        // into each other.
        world.bodies.back().velocity = Vec3{5.0 - i * 0.25, 0, 0.1 * i};
    }
    return world;
}

void run(RigidWorld& world, int steps) {
    for (int s = 0; s < steps; ++s) world.step(0.005);
}

// memcmp compares representations, so unlike == it tells -0.0 from 0.0. The sizes are checked
// first because the loop indexes b by the length of a.
bool same_bits(const RigidWorld& a, const RigidWorld& b) {
    if (a.bodies.size() != b.bodies.size() || a.sweep_order != b.sweep_order) return false;
    for (std::size_t i = 0; i < a.bodies.size(); ++i) {
        const RigidBody& x = a.bodies[i];
        const RigidBody& y = b.bodies[i];
        if (std::memcmp(&x.position, &y.position, sizeof x.position) != 0) return false;
        if (std::memcmp(&x.orientation, &y.orientation, sizeof x.orientation) != 0) return false;
        if (std::memcmp(&x.velocity, &y.velocity, sizeof x.velocity) != 0) return false;
        if (x.awake != y.awake || x.sleep_timer != y.sleep_timer) return false;
    }
    // The cached contacts feed the next step's warm start, so a difference here counts even while
    // the bodies still agree.
    return a.scratch.all_pairs == b.scratch.all_pairs && a.old_contacts.contacts == b.old_contacts.contacts;
}

TEST(RigidScratch, WorldsOnTwoThreadsStayApart) {
    RigidWorld alone = make_pile();
    run(alone, 300);
    RigidWorld first = make_pile(), second = make_pile();
    // Each thread touches only its own world, and both are joined before the comparison reads
    // them.
    std::thread t1([&] { run(first, 300); });
    std::thread t2([&] { run(second, 300); });
    t1.join();
    t2.join();
    EXPECT_TRUE(same_bits(alone, first));
    EXPECT_TRUE(same_bits(alone, second));
}

TEST(RigidScratch, AKeyframeCopyResumesAlike) {
    RigidWorld world = make_pile();
    run(world, 50);
    // Taken in mid-run, so sleep timers, sweep order and cached contacts are already in use;
    // losing one of them could make the two runs part.
    RigidWorld keyframe = world;  // copy, scratch included
    run(world, 100);
    run(keyframe, 100);
    EXPECT_TRUE(same_bits(world, keyframe));
}

}  // namespace
}  // namespace rivlox
