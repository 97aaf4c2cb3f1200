#pragma once
// The six-degree-of-freedom trailer against the free rigid bodies of a
// scene. The trailer is no member of the rigid world, so after each of its
// steps the trailer's body box and every body push each other here.

namespace rivlox {

struct World;
struct RigidWorld;

// When "trl6" is on and the player's car tows an attached trailer: for each
// body in the world's order, the convex contact of the trailer's body box
// with the body's shape; the pair is separated by position (an immovable
// body, fixed or without mass, moves the trailer the whole depth) and, when
// it approaches, exchanges one impulse of restitution 0.2, which wakes the
// body. The trailer's new position, velocity and angular velocity go back
// into the car state (unless a body's state that is not finite made them
// so); its rotation stays. dt is not used.
void collide_trailer_with_bodies(World& world, RigidWorld& bodies, double dt);

}  // namespace rivlox
