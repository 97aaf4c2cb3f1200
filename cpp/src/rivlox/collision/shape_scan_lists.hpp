#pragma once
// The near lists of a 3D cell index: for each 32-unit sub-cell of a crowded
// 64-unit cell, the positions in the cell of the triangles whose corner box
// lies within kNearReach of it.
//
// A cell lists every triangle whose box grown by 96 units reaches into it,
// so a cell of a curved track piece holds dozens while a point on the
// surface is near a few. The nearest-triangle scan scores its sub-cell's
// list first; once the nearest contact is closer than kNearReach (the
// reach of the box cull below kNearReach2), every triangle left out lies
// beyond the cull's reach and the rest of the cell need not be read.
//
// Each entry keeps the squared distance of its box from the sub-cell (grown
// by a unit), summed as the box cull sums a point's, and a list is ordered
// by it: no point placed in the sub-cell lies nearer to the box, so once the
// cull's reach falls below an entry's bound it would drop that entry and
// every later one, and the scan stops reading the list there.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace rivlox {

struct ShapeGeometry;
struct ShapeIndex;

inline constexpr double kNearReach = 32.0;
// A cell is split in two along each axis: eight sub-cells.
inline constexpr int kNearSplit = 2;
inline constexpr int kNearSubCells = kNearSplit * kNearSplit * kNearSplit;
// Below this reach of the box cull every triangle whose box lies farther
// than kNearReach from the point is dropped: a rounded squared distance of
// such a box falls short of kNearReach^2 by a few ulps at most.
inline constexpr double kNearReach2 = kNearReach * kNearReach * (1 - 1e-9);
// Cells of fewer triangles than this are read whole.
inline constexpr std::size_t kNearListMinCell = 9;

// The lists of one crowded cell.
struct ShapeCellLists {
    // Per sub-cell (x + 2 (y + 2 z) within the cell) its first entry, one
    // more for the end.
    std::uint32_t start[kNearSubCells + 1] = {};
    // The positions in the cell, by ascending bound within a sub-cell (in
    // cell order among equal bounds), and per entry its bound.
    std::vector<std::uint16_t> positions;
    std::vector<double> bounds;
};

// The near lists of an index's crowded cells, each made on its first use: a
// lap meets a few of a shape's cells, and a cell's lists depend on nothing
// but the geometry, so which queries came first changes no list. Threads
// asking for a cell at once may each make it; the first to publish it wins
// and the others take that one. A copy holds copies of the cells made so
// far and makes the others for itself.
class ShapeNearLists {
public:
    ShapeNearLists() = default;
    ~ShapeNearLists();
    ShapeNearLists(const ShapeNearLists& other);
    ShapeNearLists& operator=(const ShapeNearLists& other);
    ShapeNearLists(ShapeNearLists&& other) noexcept;
    ShapeNearLists& operator=(ShapeNearLists&& other) noexcept;

    // Lists for the cells of an index of `cells` cells.
    void reset(std::size_t cells);
    // Whether any cell may have lists.
    bool empty() const { return count_ == 0; }
    // The lists of cell c of `index` over g's triangle records, made on the
    // first call; null for a cell read whole (fewer than kNearListMinCell
    // or more than 65535 triangles) and when g has no records.
    const ShapeCellLists* cell(const ShapeGeometry& g, const ShapeIndex& index, std::size_t c) const {
        if (c < count_)
            if (const ShapeCellLists* made = cells_[c].load(std::memory_order_acquire)) return made;
        return make(g, index, c);
    }

private:
    std::unique_ptr<std::atomic<const ShapeCellLists*>[]> cells_;
    std::size_t count_ = 0;

    // The lists of a cell not made yet, made and published (or the lists
    // another thread published first).
    const ShapeCellLists* make(const ShapeGeometry& g, const ShapeIndex& index, std::size_t c) const;
    void clear();
    void copy_from(const ShapeNearLists& other);
};

// Readies the near lists of an index over the geometry's triangle records;
// empty when the index lies too far out for its sub-cells to be placed
// within a unit (beyond 2^40 units) or the geometry has no records.
void build_near_lists(const ShapeGeometry& g, const ShapeIndex& index, ShapeNearLists& out);

}  // namespace rivlox
