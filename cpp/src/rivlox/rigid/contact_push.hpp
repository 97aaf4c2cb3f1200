#pragma once
// Appending raw contacts to the step's list: the staged contact, the points
// of a box manifold, and a general shape contact.

#include <cstdint>

#include "collision/convex_contact.hpp"
#include "rigid/solver_scratch.hpp"

namespace rivlox {

// Appends the staged contact; returns the new count. Past the step's
// contact limit the contact is dropped.
std::int32_t push_contact(SolverScratch& scratch, std::int32_t first, std::int32_t other, bool from_shape_test);
// One contact per manifold point, with the friction already staged.
void push_manifold(SolverScratch& scratch, std::int32_t first, std::int32_t other);
// Stages c at the middle of its overlap and appends it.
std::int32_t push_shape_contact(SolverScratch& scratch, std::int32_t first, std::int32_t other, const ShapeContact& c,
                                double friction, double feature);
// Friction of a track surface by its id.
double surface_friction(std::int32_t surface);

}  // namespace rivlox
