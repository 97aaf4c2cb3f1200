/*
 * Sizes the step's working lists under two policies: per-body lists are zeroed at each call, while
 * per-contact lists only grow and keep stale entries that the step must overwrite.
 */
#include "rigid/solver_scratch.hpp"

#include <algorithm>

namespace rivlox {
namespace {

template <typename T>
void refill(std::vector<T>& v, std::size_t n) {
    v.assign(n, T{});
}

// Growth of the step's lists: 512 entries first, then doubling, so a
// warmed-up scene stops allocating.
std::size_t grown_size(std::size_t old_size, std::size_t needed) {
    // From size 0 with 600 needed, this tries 512, then returns 1024.
    std::size_t a = old_size < 257 ? 512 : old_size * 2;
    while (a < needed) a *= 2;
    return a;
}

}  // namespace

void size_contact_scratch(SolverScratch& s, std::int32_t n) {
    const std::size_t needed = static_cast<std::size_t>(std::max(n, 0)) + 1;
    // The size of rows stands for all seven lists, so they must be resized together.
    if (s.rows.size() >= needed) return;
    const std::size_t a = grown_size(s.rows.size(), needed);
    s.arms.resize(a);
    s.warm.resize(a);
    s.tangent.resize(a);
    s.rows.resize(a);
    s.row_a.resize(a);
    s.row_b.resize(a);
    s.island_order.resize(a);
}

void size_body_scratch(SolverScratch& s, std::int32_t n) {
    const std::size_t count = static_cast<std::size_t>(std::max(n, 0));
    refill(s.wake, count);
    refill(s.wake_next, count);
    refill(s.near_car, count);
    refill(s.solver_velocities, 6 * (count + 2));
    refill(s.parent, count + 2);
    refill(s.island_of_root, count + 2);
    // With count + 2 solver indices there are at most that many islands; the extra entry holds the
    // last one's end.
    refill(s.island_fill, count + 3);
    refill(s.island_start, count + 3);
}

}  // namespace rivlox
