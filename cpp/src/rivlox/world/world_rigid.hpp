#pragma once
// The World's rigid bodies: set up on first use, stepped at their own rate.

namespace rivlox {

struct World;
struct CarState;
struct RigidWorld;

// The World's rigid world, or null: null unless PhysConfig "dynOn" is set;
// on first use it is set up from the scene and returned while at least one
// body was added.
RigidWorld* rigid_world(World& world);
// Steps the rigid bodies once by dt (nothing without a rigid world); with a
// car, the player's chassis and trailer take part.
void step_bodies(World& world, CarState* car, double dt);

}  // namespace rivlox
