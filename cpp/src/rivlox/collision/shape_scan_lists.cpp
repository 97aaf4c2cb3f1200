// The near lists of the crowded cells of a 3D cell index.
#include "collision/shape_scan_lists.hpp"

#include <cmath>

#include "collision/shape_mesh.hpp"

namespace rivlox {

namespace {

constexpr double kCellSize = 64.0;
constexpr double kSubCellSize = kCellSize / kNearSplit;
constexpr double kFarthestOut = 1099511627776.0;  // 2^40
// A sub-cell is grown by a unit on every side: a point that the lookup
// places in it lies inside it by far more than any rounding of its
// coordinates within 2^40 units.
constexpr double kSubCellMargin = 1.0;

// A sub-cell's entry: a position in the cell and the squared distance of
// its box from the grown sub-cell.
struct Entry {
    double bound;
    std::uint16_t at;
};

// Orders a sub-cell's entries by bound. They come in cell order, and an
// insertion sort moves an entry only past greater bounds, so equal bounds
// keep it; a list holds a few dozen entries at most.
void sort_by_bound(std::vector<Entry>& list) {
    for (std::size_t i = 1; i < list.size(); ++i) {
        const Entry e = list[i];
        std::size_t j = i;
        for (; j > 0 && e.bound < list[j - 1].bound; --j) list[j] = list[j - 1];
        list[j] = e;
    }
}

// The gap between a triangle's box and an interval along one axis.
double axis_gap(const ShapeTriangle& t, int a, double lo, double hi) {
    double gap = 0.0;
    if (t.lo[a] > hi) gap = t.lo[a] - hi;
    if (lo > t.hi[a]) gap = lo - t.hi[a];
    return gap;
}

bool placed_within_a_unit(const ShapeIndex& index) {
    const double origin[3] = {index.origin.x, index.origin.y, index.origin.z};
    const double count[3] = {double(index.nx), double(index.ny), double(index.nz)};
    for (int a = 0; a < 3; ++a)
        if (!(std::fabs(origin[a]) < kFarthestOut && std::fabs(origin[a] + count[a] * kCellSize) < kFarthestOut))
            return false;
    return true;
}

// The lists of cell c: per sub-cell the triangles with area whose box lies
// within reach of it, with their bounds.
ShapeCellLists make_cell_lists(const ShapeGeometry& g, const ShapeIndex& index, std::size_t c) {
    // A triangle is listed for a sub-cell when the rounded squared distance
    // between its box and the sub-cell is at most (kNearReach + 1)^2, so one
    // left out lies beyond kNearReach by far more than the rounding.
    const double listed = (kNearReach + 1) * (kNearReach + 1);
    const std::vector<std::int32_t>& triangles = index.cells[c];
    const std::size_t nx = std::size_t(index.nx), ny = std::size_t(index.ny);
    const double origin[3] = {index.origin.x, index.origin.y, index.origin.z};
    const std::size_t cell[3] = {c % nx, (c / nx) % ny, c / (nx * ny)};
    // The sub-cells' bounds along each axis, grown by the margin.
    double lo[3][kNearSplit], hi[3][kNearSplit];
    for (int a = 0; a < 3; ++a)
        for (int k = 0; k < kNearSplit; ++k) {
            const double at = origin[a] + double(cell[a]) * kCellSize + double(k) * kSubCellSize;
            lo[a][k] = at - kSubCellMargin;
            hi[a][k] = at + kSubCellSize + kSubCellMargin;
        }
    // The thread's lists of the last cell it made, emptied: their room is
    // kept from cell to cell.
    thread_local std::vector<Entry> lists[kNearSubCells];
    std::size_t entries = 0;
    for (std::vector<Entry>& list : lists) list.clear();
    for (std::size_t at = 0; at < triangles.size(); ++at) {
        const ShapeTriangle& t = g.triangles[std::size_t(triangles[at])];
        // A triangle without area never counts: it need not be listed.
        if (!(t.N > 0)) continue;
        // An axis along which the box lies beyond reach of both sub-cells
        // leaves it out of all: the later axes are not read.
        double gap2[3][kNearSplit];
        bool near = true;
        for (int a = 0; a < 3 && near; ++a) {
            near = false;
            for (int k = 0; k < kNearSplit; ++k) {
                const double gap = axis_gap(t, a, lo[a][k], hi[a][k]);
                gap2[a][k] = gap * gap;
                near = near || gap2[a][k] <= listed;
            }
        }
        if (!near) continue;
        for (int s = 0; s < kNearSubCells; ++s) {
            const double bound = (gap2[0][s % kNearSplit] + gap2[1][(s / kNearSplit) % kNearSplit]) +
                                 gap2[2][s / (kNearSplit * kNearSplit)];
            if (bound <= listed) {
                lists[s].push_back(Entry{bound, std::uint16_t(at)});
                ++entries;
            }
        }
    }
    ShapeCellLists out;
    out.positions.reserve(entries);
    out.bounds.reserve(entries);
    for (int s = 0; s < kNearSubCells; ++s) {
        sort_by_bound(lists[s]);
        out.start[s] = std::uint32_t(out.positions.size());
        for (const Entry& e : lists[s]) {
            out.positions.push_back(e.at);
            out.bounds.push_back(e.bound);
        }
    }
    out.start[kNearSubCells] = std::uint32_t(out.positions.size());
    return out;
}

}  // namespace

ShapeNearLists::~ShapeNearLists() { clear(); }

ShapeNearLists::ShapeNearLists(const ShapeNearLists& other) { copy_from(other); }

ShapeNearLists& ShapeNearLists::operator=(const ShapeNearLists& other) {
    if (this != &other) {
        clear();
        copy_from(other);
    }
    return *this;
}

ShapeNearLists::ShapeNearLists(ShapeNearLists&& other) noexcept
    : cells_(std::move(other.cells_)), count_(other.count_) {
    other.count_ = 0;
}

ShapeNearLists& ShapeNearLists::operator=(ShapeNearLists&& other) noexcept {
    if (this != &other) {
        clear();
        cells_ = std::move(other.cells_);
        count_ = other.count_;
        other.count_ = 0;
    }
    return *this;
}

void ShapeNearLists::clear() {
    for (std::size_t c = 0; c < count_; ++c) delete cells_[c].load(std::memory_order_acquire);
    cells_.reset();
    count_ = 0;
}

void ShapeNearLists::copy_from(const ShapeNearLists& other) {
    reset(other.count_);
    for (std::size_t c = 0; c < count_; ++c)
        if (const ShapeCellLists* made = other.cells_[c].load(std::memory_order_acquire))
            cells_[c].store(new ShapeCellLists(*made), std::memory_order_release);
}

void ShapeNearLists::reset(std::size_t cells) {
    clear();
    if (cells == 0) return;
    cells_ = std::make_unique<std::atomic<const ShapeCellLists*>[]>(cells);
    for (std::size_t c = 0; c < cells; ++c) cells_[c].store(nullptr, std::memory_order_relaxed);
    count_ = cells;
}

const ShapeCellLists* ShapeNearLists::make(const ShapeGeometry& g, const ShapeIndex& index, std::size_t c) const {
    if (c >= count_ || c >= index.cells.size()) return nullptr;
    const std::size_t size = index.cells[c].size();
    if (size < kNearListMinCell || size > 0xFFFFu) return nullptr;
    std::atomic<const ShapeCellLists*>& slot = cells_[c];
    if (const ShapeCellLists* made = slot.load(std::memory_order_acquire)) return made;
    if (g.triangles.size() != std::size_t(g.triangleCount)) return nullptr;
    auto made = std::make_unique<const ShapeCellLists>(make_cell_lists(g, index, c));
    const ShapeCellLists* published = nullptr;
    if (slot.compare_exchange_strong(published, made.get(), std::memory_order_acq_rel, std::memory_order_acquire))
        return made.release();
    return published;
}

void build_near_lists(const ShapeGeometry& g, const ShapeIndex& index, ShapeNearLists& out) {
    out = ShapeNearLists{};
    if (index.cells.empty() || g.triangles.size() != std::size_t(g.triangleCount) || !placed_within_a_unit(index))
        return;
    out.reset(index.cells.size());
}

}  // namespace rivlox
