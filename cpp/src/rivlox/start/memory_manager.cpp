#include "start/memory_manager.hpp"

#include "start/fatal.hpp"

namespace rivlox {

namespace {

using namespace mmgr_ds;

// More slots than fit into the data segment: a walk that has not met its end
// after this many steps runs over a damaged table and is cut off.
constexpr int kWalkLimit = 0x10000 / kSlotSize + 2;

std::uint16_t slot_word(const Image& mem, std::uint32_t slot, std::uint32_t field) {
    return ds_word(mem, slot + field);
}

// Offset of the base name: after the last ':' or '\' of the zero-terminated
// text (the text is read for at most one data segment).
std::uint32_t base_name(const Image& mem, std::uint32_t nameOffset) {
    std::uint32_t base = nameOffset;
    for (std::uint32_t i = 0; i < 0x10000; ++i) {
        const std::uint8_t c = ds_byte(mem, nameOffset + i);
        if (c == 0) break;
        if (c == ':' || c == '\\') base = nameOffset + i + 1;
    }
    return std::uint16_t(base);
}

}  // namespace

std::uint16_t mmgr_alloc_pages(Image& mem, std::uint32_t nameOffset, std::uint16_t paragraphs) {
    // The block goes right after the top block.
    const std::uint16_t top = ds_word(mem, kTopSlot);
    const std::uint16_t slot = std::uint16_t(top + kSlotSize);
    const std::uint16_t start =
        std::uint16_t(slot_word(mem, top, kSlotSegment) + slot_word(mem, top, kSlotParagraphs));

    const std::uint16_t cached = ds_word(mem, kFirstCached);
    if (slot >= cached) {
        if (cached == ds_word(mem, kTableEnd)) throw Fatal(kOutOfSlotsText);
        set_ds_word(mem, kFirstCached, std::uint16_t(cached + kSlotSize));
    }
    set_ds_word(mem, kTopSlot, slot);

    // 12 bytes from the base name, bytes after its zero included.
    const std::uint32_t base = base_name(mem, nameOffset);
    for (std::uint32_t k = 0; k < 12; ++k) set_ds_byte(mem, slot + kSlotName + k, ds_byte(mem, base + k));
    set_ds_word(mem, slot + kSlotSegment, start);
    set_ds_word(mem, slot + kSlotParagraphs, paragraphs);
    set_ds_word(mem, slot + kSlotState, kStateInUse);

    const std::uint16_t end = std::uint16_t(start + paragraphs);
    if (end >= ds_word(mem, kHighestEnd)) set_ds_word(mem, kHighestEnd, end);

    // The new block discards the cached blocks it overlaps.
    for (int walked = 0;; ++walked) {
        const std::uint16_t c = ds_word(mem, kFirstCached);
        if (slot_word(mem, c, kSlotSegment) >= end) break;
        if (c == ds_word(mem, kTableEnd) || walked >= kWalkLimit) throw Fatal(kOutOfMemoryText);
        set_ds_word(mem, c + kSlotState, 0);
        set_ds_word(mem, kFirstCached, std::uint16_t(c + kSlotSize));
    }
    return start;
}

void mmgr_release(Image& mem, std::uint16_t segment) {
    const std::uint16_t first = ds_word(mem, kFirstSlot);
    const std::uint16_t top = ds_word(mem, kTopSlot);
    std::uint16_t i = top;
    for (int walked = 0;; ++walked) {
        if (i == first || walked >= kWalkLimit) throw Fatal(kBlockNotFoundText);
        if (slot_word(mem, i, kSlotSegment) == segment) break;
        i = std::uint16_t(i - kSlotSize);
    }
    set_ds_word(mem, i + kSlotState, 0);
    if (i != top) return;

    // Pull the top down past the free slots below it; the walk ends at the
    // first slot whatever its state, so a free first slot cannot send it
    // below the table.
    for (int walked = 0; i != first && slot_word(mem, i, kSlotState) == 0; ++walked) {
        if (walked >= kWalkLimit) {
            i = first;
            break;
        }
        i = std::uint16_t(i - kSlotSize);
    }
    set_ds_word(mem, kTopSlot, i);
}

}  // namespace rivlox
