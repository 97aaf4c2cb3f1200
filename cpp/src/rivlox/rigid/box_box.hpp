#pragma once
// Box-box contact: a separating-axis test over the 15 candidate axes of two
// boxes, with a bias towards face axes so resting stacks keep one stable
// normal; face contacts clip the incident face against the reference face,
// edge contacts give one point between the two edges.

#include <cstdint>

#include "rigid/rigid_vec.hpp"
#include "rigid/solver_scratch.hpp"

namespace rivlox {

// Tests box A against box B (centre, rotation column by column, half
// extents), accepting separations up to scratch.box_margin. Fills
// scratch.manifold (normal from B towards A) and returns its point count.
std::int32_t box_box_contact(SolverScratch& scratch, const Vec3& centre_a, const rigid::Mat3& rotation_a,
                             const Vec3& half_a, const Vec3& centre_b, const rigid::Mat3& rotation_b,
                             const Vec3& half_b);

// Moves k candidate points of the box work area into the manifold, keeping
// at most four: the deepest, the farthest from it, the one spanning the
// largest triangle with those two and the farthest on the other side.
void reduce_manifold(SolverScratch& scratch, std::int32_t k);

}  // namespace rivlox
