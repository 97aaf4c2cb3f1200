// Islands of contact rows: bodies joined by contacts (the car counting as an
// ordinary node) are solved together; the static partner joins nothing.
#include "rigid/solver_scratch.hpp"

namespace rivlox {
namespace {

std::int32_t find_root(std::vector<std::int32_t>& parent, std::int32_t x) {
    while (parent[static_cast<std::size_t>(x)] != x) {
        // Path halving.
        parent[static_cast<std::size_t>(x)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(x)])];
        x = parent[static_cast<std::size_t>(x)];
    }
    return x;
}

template <typename T>
T& at(std::vector<T>& v, std::int32_t i) {
    return v[static_cast<std::size_t>(i)];
}

}  // namespace

std::int32_t build_islands(SolverScratch& s, std::int32_t bodies, std::int32_t n) {
    const std::int32_t fixed_index = bodies + 1;
    if (s.island_order.size() < static_cast<std::size_t>(n)) s.island_order.resize(static_cast<std::size_t>(n));

    // Union of the two movable ends of each row; the larger root joins the smaller.
    for (std::int32_t i = 0; i <= fixed_index; ++i) at(s.parent, i) = i;
    for (std::int32_t j = 0; j < n; ++j) {
        if (at(s.row_a, j) == fixed_index || at(s.row_b, j) == fixed_index) continue;
        const std::int32_t ra = find_root(s.parent, at(s.row_a, j));
        const std::int32_t rb = find_root(s.parent, at(s.row_b, j));
        if (ra < rb)
            at(s.parent, rb) = ra;
        else if (rb < ra)
            at(s.parent, ra) = rb;
    }

    // Islands numbered in order of their first row, with their row counts.
    auto movable_end = [&](std::int32_t j) { return at(s.row_a, j) == fixed_index ? at(s.row_b, j) : at(s.row_a, j); };
    for (auto& r : s.island_of_root) r = -1;
    std::int32_t islands = 0;
    for (std::int32_t j = 0; j < n; ++j) {
        const std::int32_t r = find_root(s.parent, movable_end(j));
        if (at(s.island_of_root, r) < 0) {
            at(s.island_of_root, r) = islands++;
            if (s.island_fill.size() < static_cast<std::size_t>(islands + 1)) {
                s.island_fill.resize(static_cast<std::size_t>(islands + 1));
                s.island_start.resize(static_cast<std::size_t>(islands + 1));
            }
            at(s.island_fill, islands - 1) = 0;
        }
        at(s.island_fill, at(s.island_of_root, r)) += 1;
    }

    // Starts by a running sum; island_start[islands] ends the last island.
    std::int32_t sum = 0;
    for (std::int32_t k = 0; k <= islands; ++k) {
        const std::int32_t count = k < islands ? at(s.island_fill, k) : 0;
        at(s.island_start, k) = sum;
        at(s.island_fill, k) = sum;
        sum += count;
    }

    // Rows into island order.
    for (std::int32_t j = 0; j < n; ++j) {
        const std::int32_t k = at(s.island_of_root, find_root(s.parent, movable_end(j)));
        at(s.island_order, at(s.island_fill, k)) = j;
        at(s.island_fill, k) += 1;
    }
    return islands;
}

}  // namespace rivlox
