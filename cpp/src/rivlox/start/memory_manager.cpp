#include "start/memory_manager.hpp"

#include "start/fatal.hpp"

namespace rivlox {

namespace {

constexpr std::uint32_t kSlotSize = MemorySlot::kSize;

// More slots than fit into the data segment: a walk that has not met its end
// after this many steps runs over a damaged table and is cut off.
constexpr int kWalkLimit = 0x10000 / kSlotSize + 2;

DsRecord<MemorySlot> slot_at(std::uint32_t offset) { return ds_record_at<MemorySlot>(offset); }

std::uint16_t slot_word(const Image& mem, std::uint32_t slot, DsField<MemorySlot, std::uint16_t> field) {
    return ds_get(mem, slot_at(slot)[field]);
}

// The base name: after the last ':' or '\\' of the zero-terminated text (the
// text is read for at most one data segment).
DsTable<std::uint8_t> base_name(const Image& mem, DsTable<std::uint8_t> name) {
    DsTable<std::uint8_t> base = name;
    for (std::uint32_t i = 0; i < 0x10000; ++i) {
        const std::uint8_t c = ds_get(mem, name[i]);
        if (c == 0) break;
        if (c == ':' || c == '\\') base = name.from(std::int64_t(i) + 1);
    }
    return base;
}

}  // namespace

std::uint16_t mmgr_alloc_pages(Image& mem, DsTable<std::uint8_t> name, std::uint16_t paragraphs) {
    using namespace memory_slot;
    // The block goes right after the top block.
    const std::uint16_t top = ds_get(mem, ds::kTopSlot);
    const std::uint16_t slot = std::uint16_t(top + kSlotSize);
    const std::uint16_t start = std::uint16_t(slot_word(mem, top, kSegment) + slot_word(mem, top, kParagraphs));

    const std::uint16_t cached = ds_get(mem, ds::kFirstCached);
    if (slot >= cached) {
        if (cached == ds_get(mem, ds::kTableEnd)) throw Fatal(kOutOfSlotsText);
        ds_set(mem, ds::kFirstCached, std::uint16_t(cached + kSlotSize));
    }
    ds_set(mem, ds::kTopSlot, slot);

    // bytes from the base name, bytes after its zero included.
    const DsTable<std::uint8_t> base = base_name(mem, name);
    const DsRecord<MemorySlot> fresh = slot_at(slot);
    for (std::uint32_t k = 0; k < kName.kCount; ++k) ds_set(mem, fresh[kName[k]], ds_get(mem, base[k]));
    ds_set(mem, fresh[kSegment], start);
    ds_set(mem, fresh[kParagraphs], paragraphs);
    ds_set(mem, fresh[kState], kSlotInUse);

    const std::uint16_t end = std::uint16_t(start + paragraphs);
    if (end >= ds_get(mem, ds::kHighestEnd)) ds_set(mem, ds::kHighestEnd, end);

    // The new block discards the cached blocks it overlaps.
    for (int walked = 0;; ++walked) {
        const std::uint16_t c = ds_get(mem, ds::kFirstCached);
        if (slot_word(mem, c, kSegment) >= end) break;
        if (c == ds_get(mem, ds::kTableEnd) || walked >= kWalkLimit) throw Fatal(kOutOfMemoryText);
        ds_set(mem, slot_at(c)[kState], 0);
        ds_set(mem, ds::kFirstCached, std::uint16_t(c + kSlotSize));
    }
    return start;
}

void mmgr_release(Image& mem, std::uint16_t segment) {
    using namespace memory_slot;
    const std::uint16_t first = ds_get(mem, ds::kFirstSlot);
    const std::uint16_t top = ds_get(mem, ds::kTopSlot);
    std::uint16_t i = top;
    for (int walked = 0;; ++walked) {
        if (i == first || walked >= kWalkLimit) throw Fatal(kBlockNotFoundText);
        if (slot_word(mem, i, kSegment) == segment) break;
        i = std::uint16_t(i - kSlotSize);
    }
    ds_set(mem, slot_at(i)[kState], 0);
    if (i != top) return;

    // Pull the top down past the free slots below it; the walk ends at the
    // first slot whatever its state, so a free first slot cannot send it
    // below the table.
    for (int walked = 0; i != first && slot_word(mem, i, kState) == 0; ++walked) {
        if (walked >= kWalkLimit) {
            i = first;
            break;
        }
        i = std::uint16_t(i - kSlotSize);
    }
    ds_set(mem, ds::kTopSlot, i);
}

}  // namespace rivlox
