#pragma once
// Row arithmetic shared by the warm start and the island sweeps.

#include <cstdint>

#include "rigid/solver_scratch.hpp"

namespace rivlox {

// Relative speed along a row for the six solver velocities of the first
// index (va) and of the partner (vb).
double relative_speed(const RowBlock& block, const double* va, const double* vb);
// The same when the partner is immovable: its velocities do not enter.
double relative_speed_to_static(const RowBlock& block, const double* va);
// Adds the impulse lambda along the row to the first index and takes it from
// the partner; the immovable partner's entries are never written.
void apply_row_impulse(SolverScratch& scratch, std::int32_t ra, std::int32_t rb, const RowBlock& block, double lambda);

}  // namespace rivlox
