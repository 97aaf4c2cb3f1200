// The thread's sorted columns and the window order of a ranked search's kept candidates.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "classic/lattice_ranking.hpp"
#include "classic/lattice_sorted_columns.hpp"

namespace rivlox::lattice {

// The sorted columns of a step, modulus and row length, kept for the thread
// in places chosen by the key: the faces of a mesh, and so the normals'
// components, recur from query to query. A lap over the curved shapes meets
// some hundreds of them before one comes round again, so a few dozen places
// would mostly be overwritten first.
const SortedColumns& sorted_columns(std::int64_t step, std::int64_t m, int columns) {
    struct Place {
        std::int64_t step = -1, m = 0;
        int columns = 0;
        SortedColumns sorted;
    };
    constexpr std::size_t kPlaces = 256;
    thread_local Place places[kPlaces];
    const std::uint64_t h = (std::uint64_t(step) * 0x9E3779B97F4A7C15ull) ^ (std::uint64_t(m) * 0xC2B2AE3D27D4EB4Full);
    Place& place = places[(h ^ (h >> 29) ^ std::uint64_t(columns)) % kPlaces];
    if (place.step != step || place.m != m || place.columns != columns) {
        place.sorted = SortedColumns(step, m, columns);
        place.step = step, place.m = m, place.columns = columns;
    }
    return place.sorted;
}

// The candidates of a ranked search kept for the exact formula, in window order.
int in_window_order(Ranked* list, int count, double least) {
    int kept = 0;
    for (int q = 0; q < count; ++q)
        if (list[q].rank <= least + kRankMargin) list[kept++] = list[q];
    // Rows ranked column by column leave the list in window order already,
    // and what is kept is mostly a handful: an insertion sort for those.
    const auto window_order = [](const Ranked& x, const Ranked& y) { return x.k < y.k; };
    if (kept > 16) {
        if (!std::is_sorted(list, list + kept, window_order)) std::sort(list, list + kept, window_order);
        return kept;
    }
    for (int q = 1; q < kept; ++q) {
        const Ranked r = list[q];
        int at = q;
        for (; at > 0 && r.k < list[at - 1].k; --at) list[at] = list[at - 1];
        list[at] = r;
    }
    return kept;
}

}  // namespace rivlox::lattice
