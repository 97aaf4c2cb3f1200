#include "rigid/solver_scratch.hpp"

#include <algorithm>

namespace rivlox {
namespace {

template <typename T>
void refill(std::vector<T>& v, std::size_t n) {
    v.assign(n, T{});
}

}  // namespace

void size_body_scratch(SolverScratch& s, std::int32_t n) {
    const std::size_t count = static_cast<std::size_t>(std::max(n, 0));
    refill(s.wake, count);
    refill(s.wake_next, count);
    refill(s.near_car, count);
    refill(s.solver_velocities, 6 * (count + 2));
    refill(s.parent, count + 2);
    refill(s.island_of_root, count + 2);
    refill(s.island_fill, count + 3);
    refill(s.island_start, count + 3);
}

}  // namespace rivlox
