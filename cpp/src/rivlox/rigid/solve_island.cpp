// Projected Gauss-Seidel over one island's rows with accumulated impulses:
// the normal impulse never pulls, friction stays within friction x normal
// impulse, and the island stops on its own once its rows settle.
#include <cmath>

#include "math/vec_math.hpp"
#include "rigid/contact_rows.hpp"
#include "rigid/rigid_world.hpp"

namespace rivlox {

std::int32_t solve_island(SolverScratch& s, std::int32_t begin, std::int32_t end, std::int32_t max_sweeps,
                          std::int32_t min_sweeps, double tolerance) {
    if (max_sweeps < 1) return 0;
    std::int32_t sweep = 0;
    for (;;) {
        double worst = 0.0;
        for (std::int32_t p = begin; p < end; ++p) {
            const std::size_t j = static_cast<std::size_t>(s.island_order[static_cast<std::size_t>(p)]);
            ContactRow& row = s.rows[j];
            const std::int32_t ra = s.row_a[j], rb = s.row_b[j];
            const bool partner_static = rb == s.static_index;
            // The friction bound as the normal impulse stood before this row's updates.
            const double limit = row.friction * row.impulses[0];
            // Tangent 1, tangent 2, then the normal.
            for (const std::size_t o : {std::size_t{1}, std::size_t{2}, std::size_t{0}}) {
                const RowBlock& block = row.blocks[o];
                const double lambda = row.impulses[o];
                const double m = row.inverse_mass[o];
                const double* va = &s.solver_velocities[6 * static_cast<std::size_t>(ra)];
                const double* vb = &s.solver_velocities[6 * static_cast<std::size_t>(rb)];
                const double v = partner_static ? relative_speed_to_static(block, va) : relative_speed(block, va, vb);
                const double next =
                    o == 0 ? js_max(0.0, (row.target - v) * m + lambda) : js_max(-limit, js_min(limit, lambda - v * m));
                const double delta = next - lambda;
                if (delta == 0.0) continue;
                row.impulses[o] = next;
                apply_row_impulse(s, ra, rb, block, delta);
                const double change = std::fabs(delta) / m;
                if (change > worst) worst = change;
            }
        }
        ++sweep;
        if (sweep >= max_sweeps || (tolerance > worst && sweep >= min_sweeps)) return sweep;
    }
}

}  // namespace rivlox
