#pragma once
// The scans' memory of where in a cell the last winner stood.
//
// A nearest-triangle scan that scores the cell's likely winner first has a
// tight reach from its first triangle on, so its box cull drops the
// triangles that cannot come near before their offset, over-the-face and
// closest-point tests run. The memory only orders that work: the scan still
// scores every triangle of the cell its cull does not drop and breaks ties by
// position in the cell, so a result never depends on what the memory holds
// (a stale entry, a position past the cell's end or another geometry's cell
// sharing a slot just cost the scan a triangle scored twice or not at all).
//
// The memory belongs to the thread: two Worlds stepping on two threads each
// keep their own, and nothing in it is shared.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rivlox {

// A position in a cell, the cell it was seen in.
struct ShapeHint {
    const std::vector<std::int32_t>* cell = nullptr;
    std::uint32_t at = 0;
};

inline constexpr std::size_t kShapeHintSlots = 256;
// Direct-mapped by the cell's address: the cells of an index are neighbours
// in memory, so neighbouring cells take different slots.
extern constinit thread_local ShapeHint shape_hints[kShapeHintSlots];

inline ShapeHint& shape_hint_slot(const std::vector<std::int32_t>* cell) {
    return shape_hints[(reinterpret_cast<std::uintptr_t>(cell) >> 3) & (kShapeHintSlots - 1)];
}

// The position of the last winner remembered for this cell, or the cell's
// size when there is none (a position the scan never scores).
inline std::uint32_t shape_hint(const std::vector<std::int32_t>* cell) {
    const ShapeHint& h = shape_hint_slot(cell);
    const std::uint32_t size = std::uint32_t(cell->size());
    return h.cell == cell && h.at < size ? h.at : size;
}

inline void remember_shape_hint(const std::vector<std::int32_t>* cell, std::uint32_t at) {
    ShapeHint& h = shape_hint_slot(cell);
    h.cell = cell;
    h.at = at;
}

// Empties this thread's memory.
void forget_shape_hints();

}  // namespace rivlox
