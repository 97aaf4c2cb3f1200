#pragma once
// The classic game's memory manager: blocks of the memory image handed out
// and taken back through a slot table in the data segment.
//
// A slot is 18 bytes: a 12-byte name, the size in paragraphs of 16 bytes
// (word at 12), the start segment (word at 14) and the state (word at 16:
// 2 in use, 0 free). The slots from the first slot up to the top slot hold
// the blocks in use, lowest segment first; the slots above the top slot, from
// the first cached slot up to the end of the table, describe blocks above the
// ones in use (their start segments bound the free memory). The slot at the
// end offset itself is read as the last such bound.
//
// Failures throw `Fatal` with the texts below. The image is read and written
// through the bounds-checked accessor, so a damaged slot table can never
// reach memory outside the image, and every walk over the table is bounded.

#include <cstdint>

#include "rivlox/memory_map.hpp"

namespace rivlox {

inline constexpr std::uint16_t kSlotInUse = 2;

inline constexpr const char* kOutOfSlotsText = "mmgr_alloc_pages: OUT OF MEMORY SLOTS";
inline constexpr const char* kOutOfMemoryText = "mmgr_alloc_pages: OUT OF MEMORY";
inline constexpr const char* kBlockNotFoundText = "mmgr_release: BLOCK NOT FOUND";

// Takes a block of `paragraphs` paragraphs right after the top block and
// returns its start segment. The slot is named by the 12 bytes from the base
// name (after the last ':' or '\') of the zero-terminated text `name`.
// Cached blocks the new one overlaps are discarded. Throws `Fatal`
// (kOutOfSlotsText, kOutOfMemoryText).
std::uint16_t mmgr_alloc_pages(Image& mem, DsTable<std::uint8_t> name, std::uint16_t paragraphs);

// Frees the block that starts at `segment`; releasing the top block pulls the
// top down past every free slot below it, never below the first slot. Throws
// `Fatal` (kBlockNotFoundText) when no slot above the first holds the segment.
void mmgr_release(Image& mem, std::uint16_t segment);

}  // namespace rivlox
