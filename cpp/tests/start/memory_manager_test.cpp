#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "start/fatal.hpp"
#include "start/memory_manager.hpp"

namespace {

using namespace rivlox;
using namespace rivlox::memory_slot;
using ds::kFirstCached;
using ds::kFirstSlot;
using ds::kHighestEnd;
using ds::kTableEnd;
using ds::kTopSlot;

// The test's slot table and the name of the block to allocate.
constexpr DsRecordTable<MemorySlot> kTable{0x1000};
constexpr DsTable<std::uint8_t, 16> kBlockName{0x0800};

std::uint16_t slot(int i) { return kTable[i].offset; }

// A slot table of `slots` slots: the listed blocks in use from slot 0, the
// rest free with their start segments at `top` (the end of memory).
struct Table {
    Image mem = Image(kMinImageSize, 0);

    Table(std::initializer_list<std::pair<int, int>> blocks, int slots, int memoryTop = 0xA000) {
        int i = 0;
        for (auto [segment, size] : blocks) {
            ds_set(mem, kTable[i][kSegment], std::uint16_t(segment));
            ds_set(mem, kTable[i][kParagraphs], std::uint16_t(size));
            ds_set(mem, kTable[i][kState], kSlotInUse);
            ++i;
        }
        for (int k = i; k <= slots; ++k) ds_set(mem, kTable[k][kSegment], std::uint16_t(memoryTop));
        ds_set(mem, kFirstSlot, slot(0));
        ds_set(mem, kTopSlot, slot(i - 1));
        ds_set(mem, kFirstCached, slot(i));
        ds_set(mem, kTableEnd, slot(slots));
        name("WORK");
    }
    void name(const char* text) {
        for (std::uint32_t k = 0; k < kBlockName.kCount; ++k) ds_set(mem, kBlockName[k], 0);
        for (std::uint32_t k = 0; text[k]; ++k) ds_set(mem, kBlockName[k], std::uint8_t(text[k]));
    }
    std::uint16_t word(DsVar<std::uint16_t> at) const { return ds_get(mem, at); }
    std::uint16_t word(int i, DsField<MemorySlot, std::uint16_t> field) const { return ds_get(mem, kTable[i][field]); }
};

std::string fatal_text(const std::function<void()>& f) {
    try {
        f();
    } catch (const Fatal& e) {
        return e.what();
    }
    return "";
}

TEST(MemoryManager, AllocatesRightAfterTheTopBlock) {
    Table t({{0x2000, 0x100}}, 4);
    t.name("A:\\GAME\\WORK.DAT");
    EXPECT_EQ(mmgr_alloc_pages(t.mem, kBlockName, 57), 0x2100);
    EXPECT_EQ(t.word(kTopSlot), slot(1));
    EXPECT_EQ(t.word(kFirstCached), slot(2));  // the top slot was just below the cached ones
    EXPECT_EQ(t.word(1, kSegment), 0x2100);
    EXPECT_EQ(t.word(1, kParagraphs), 57);
    EXPECT_EQ(t.word(1, kState), kSlotInUse);
    EXPECT_EQ(t.word(kHighestEnd), 0x2100 + 57);
    // The name from the base name on, 12 bytes.
    char name[13] = {};
    for (std::uint32_t k = 0; k < 12; ++k) name[k] = char(ds_get(t.mem, kTable[1][kName[k]]));
    EXPECT_STREQ(name, "WORK.DAT");
}

TEST(MemoryManager, NameAfterTheLastColonOrBackslash) {
    for (auto [full, base] : {std::pair{"C:NAME", "NAME"}, std::pair{"X\\Y:Z", "Z"}, std::pair{"PLAIN", "PLAIN"}}) {
        Table t({{0x2000, 0x10}}, 4);
        t.name(full);
        mmgr_alloc_pages(t.mem, kBlockName, 1);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&t.mem[ds_address(kTable[1])])), base);
    }
}

TEST(MemoryManager, NoSlotLeft) {
    Table t({{0x2000, 0x10}}, 1);  // the cached mark is already at the end
    EXPECT_EQ(fatal_text([&] { mmgr_alloc_pages(t.mem, kBlockName, 1); }), kOutOfSlotsText);
}

TEST(MemoryManager, NewBlockDiscardsTheCachedBlocksItOverlapsOrRunsOutOfMemory) {
    Table t({{0x2000, 0x10}}, 4, 0x2015);  // memory ends 5 paragraphs after the top block
    EXPECT_EQ(mmgr_alloc_pages(t.mem, kBlockName, 5), 0x2010);
    EXPECT_EQ(t.word(kFirstCached), slot(2));
    Table full({{0x2000, 0x10}}, 4, 0x2015);
    EXPECT_EQ(fatal_text([&] { mmgr_alloc_pages(full.mem, kBlockName, 6); }), kOutOfMemoryText);
    // Every cached slot it passed was discarded.
    EXPECT_EQ(full.word(kFirstCached), slot(4));
    EXPECT_EQ(full.word(2, kState), 0);
}

TEST(MemoryManager, ReleasingTheTopPullsItDownPastFreeSlots) {
    Table t({{0x2000, 0x10}, {0x2010, 0x10}, {0x2020, 0x10}, {0x2030, 0x10}}, 6);
    mmgr_release(t.mem, 0x2010);  // a lower block: only marked free
    EXPECT_EQ(t.word(1, kState), 0);
    EXPECT_EQ(t.word(kTopSlot), slot(3));
    mmgr_release(t.mem, 0x2020);
    EXPECT_EQ(t.word(kTopSlot), slot(3));
    mmgr_release(t.mem, 0x2030);  // the top: down past slots 2 and 1
    EXPECT_EQ(t.word(kTopSlot), slot(0));
}

TEST(MemoryManager, ReleaseWalkStopsAtTheFirstSlot) {
    Table t({{0x2000, 0x10}, {0x2010, 0x10}}, 4);
    ds_set(t.mem, kTable[0][kState], 0);  // a free first slot
    mmgr_release(t.mem, 0x2010);
    EXPECT_EQ(t.word(kTopSlot), slot(0));
}

TEST(MemoryManager, ReleasingAnUnknownBlockOrTheFirstOneFails) {
    Table t({{0x2000, 0x10}, {0x2010, 0x10}}, 4);
    EXPECT_EQ(fatal_text([&] { mmgr_release(t.mem, 0x3000); }), kBlockNotFoundText);
    EXPECT_EQ(fatal_text([&] { mmgr_release(t.mem, 0x2000); }), kBlockNotFoundText);
    EXPECT_EQ(t.word(1, kState), kSlotInUse);
}

// Walks over a damaged table end: they stop instead of circling the segment.
TEST(MemoryManager, DamagedTablesEndEveryWalk) {
    Table t({{0x2000, 0x10}}, 4, 0x0000);                  // every bound below the new block
    ds_set(t.mem, kTableEnd, std::uint16_t(slot(4) + 1));  // unreachable in steps of 18
    EXPECT_EQ(fatal_text([&] { mmgr_alloc_pages(t.mem, kBlockName, 1); }), kOutOfMemoryText);

    Table u({{0x2000, 0x10}, {0x2010, 0x10}}, 4);
    ds_set(u.mem, kFirstSlot, std::uint16_t(slot(0) + 1));  // never met walking down
    EXPECT_EQ(fatal_text([&] { mmgr_release(u.mem, 0x3000); }), kBlockNotFoundText);
}

TEST(Fatal, KeepsItsText) {
    const Fatal f(std::string("mmgr_release: BLOCK NOT FOUND"));
    const Fatal copy = f;
    EXPECT_STREQ(copy.what(), "mmgr_release: BLOCK NOT FOUND");
    const std::exception& base = copy;
    EXPECT_STREQ(base.what(), "mmgr_release: BLOCK NOT FOUND");
}

}  // namespace
