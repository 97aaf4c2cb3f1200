// The incremental state hash: after any change of the image, by a write, a
// copy, a keyframe restore or a rewind, it gives the full hash's value.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/state_hash_cache.hpp"
#include "rivlox/session.hpp"
#include "rivlox/state_hash.hpp"
#include "support/world_step_fixture.hpp"
#include "world_fixture.hpp"

namespace rivlox {
namespace {

constexpr std::size_t kBlock = StateHashCache::kBlockSize;

// No two neighbouring bytes alike, so that a write the memo missed shows.
std::unique_ptr<World> patterned_world() {
    auto w = test::make_world();
    for (std::size_t i = 0; i < w->memory.size(); ++i) w->memory[i] = std::uint8_t((i * 2654435761u) >> 13);
    return w;
}

void expect_full_value(World& w, std::uint64_t begin, std::uint64_t end, const std::string& what) {
    EXPECT_EQ(incremental_state_hash(w, begin, end), state_hash(w, begin, end)) << what;
}

// The first byte, both neighbours of every block boundary in [first, last]
// (block numbers), and the last byte of a range of `length` bytes.
std::vector<std::size_t> edges(std::size_t length, std::size_t first, std::size_t last) {
    std::vector<std::size_t> out{0};
    for (std::size_t k = std::max<std::size_t>(first, 1); k <= last && k * kBlock <= length; ++k)
        for (const std::size_t at : {k * kBlock - 1, k * kBlock, k * kBlock + 1})
            if (at < length) out.push_back(at);
    out.push_back(length - 1);
    return out;
}

// Each write is checked, then undone and checked again: a memo that missed
// the first change would now miss the way back as well.
void expect_single_writes(World& w, std::uint64_t end, const std::vector<std::size_t>& offsets,
                          const std::string& range) {
    incremental_state_hash(w, 0, end);
    for (const std::size_t at : offsets) {
        w.memory[at] ^= 0x5A;
        expect_full_value(w, 0, end, range + ": byte " + std::to_string(at) + " written");
        w.memory[at] ^= 0x5A;
        expect_full_value(w, 0, end, range + ": byte " + std::to_string(at) + " back");
    }
}

TEST(IncrementalStateHash, SingleByteWritesAtTheRangesEdges) {
    // The frame range ends inside a block: every boundary of it. The whole
    // image ends on one: its first blocks, the blocks round the frame
    // range's end and its last blocks (all of them would take minutes at -O0).
    auto w = patterned_world();
    const std::size_t size = w->memory.size();
    const std::size_t frameBlocks = kFrameHashEnd / kBlock;
    expect_single_writes(*w, kFrameHashEnd, edges(kFrameHashEnd, 1, frameBlocks), "frame range");

    std::vector<std::size_t> whole = edges(size, 1, 2);
    for (const std::size_t at : edges(size, frameBlocks - 1, frameBlocks + 1)) whole.push_back(at);
    for (const std::size_t at : edges(size, size / kBlock - 1, size / kBlock)) whole.push_back(at);
    expect_single_writes(*w, kWholeImage, whole, "whole image");

    // Ranges of one block and of less than one: nothing is held but the basis.
    expect_single_writes(*w, kBlock, edges(kBlock, 1, 1), "one block");
    expect_single_writes(*w, 100, {0, 50, 99}, "under one block");
}

TEST(IncrementalStateHash, WritesPastTheRangeLeaveItsHash) {
    auto w = patterned_world();
    const std::uint32_t before = incremental_state_hash(*w, 0, kFrameHashEnd);
    for (const std::size_t at : {std::size_t(kFrameHashEnd), std::size_t(kFrameHashEnd) + kBlock, w->memory.size() - 1})
        w->memory[at] ^= 0xFF;
    EXPECT_EQ(incremental_state_hash(*w, 0, kFrameHashEnd), before);
    EXPECT_EQ(before, state_hash(*w, 0, kFrameHashEnd));
}

TEST(IncrementalStateHash, RangesAndClampsAsTheFullHash) {
    // Empty, reversed, clamped and offset ranges; the ranges not starting at
    // 0 are hashed whole and leave the memo alone.
    auto w = patterned_world();
    const std::uint64_t size = w->memory.size();
    struct Case {
        std::uint64_t begin, end;
    };
    for (const Case c : {Case{0, 0}, Case{20, 10}, Case{size, kWholeImage}, Case{10, 16}, Case{size - 1, kWholeImage},
                         Case{5, kFrameHashEnd}, Case{0, 1}, Case{0, size + 1}, Case{kBlock, 2 * kBlock}}) {
        expect_full_value(*w, c.begin, c.end, std::to_string(c.begin) + " .. " + std::to_string(c.end));
    }
}

TEST(IncrementalStateHash, RangesOfOtherLengthsShareOneMemo) {
    // The frame hash and the whole-image hash take turns on one memo: a
    // shorter range that finds a change drops the blocks past it, one that
    // finds none keeps them, and the longer range then checks them again.
    struct Step {
        const char* what;
        std::int64_t write;  // image byte flipped before the hash, -1 for none
        std::uint64_t end;
    };
    const Step steps[] = {
        {"whole image, cold", -1, kWholeImage},
        {"frame range after a write inside it", 100, kFrameHashEnd},
        {"whole image after the frame range dropped its tail", -1, kWholeImage},
        {"frame range, nothing changed", -1, kFrameHashEnd},
        {"frame range after a write past it", 0x80000, kFrameHashEnd},
        {"whole image after a write the frame range did not see", -1, kWholeImage},
        {"a range inside one held block", 5000, 5000 + kBlock / 2},
        {"a range longer than the held one", 0x3D000, 0x50000},
        {"frame range after a write in its partial block", 0x3D800, kFrameHashEnd},
        {"whole image after a write in its last byte", 0x10FFFF, kWholeImage},
    };
    auto w = patterned_world();
    for (const Step& s : steps) {
        if (s.write >= 0) w->memory[std::size_t(s.write)] ^= 0x33;
        expect_full_value(*w, 0, s.end, s.what);
    }
}

TEST(IncrementalStateHash, RandomWritesAndRanges) {
    // std::mt19937's sequence is fixed by the standard; only its raw output is
    // used, so the cases are the same everywhere.
    auto w = patterned_world();
    const std::size_t size = w->memory.size();
    std::mt19937 random(20240611u);
    const std::uint64_t ends[] = {kFrameHashEnd, kWholeImage, 3 * kBlock + 7, 0x3D000};
    for (int round = 0; round < 120; ++round) {
        const int writes = int(random() % 9);  // 0 .. 8
        for (int i = 0; i < writes; ++i) {
            // Half of them where frames change bytes, the rest anywhere.
            const std::size_t at = random() % 2 ? random() % kFrameHashEnd : random() % size;
            w->memory[at] = std::uint8_t(random());
        }
        const std::uint64_t end = ends[random() % 4];
        expect_full_value(*w, 0, end, "round " + std::to_string(round));
    }
}

TEST(IncrementalStateHash, ACopyStartsWithoutTheMemo) {
    // Keyframes copy the World; a memo in every key would add a quarter of
    // the frame range to each. The copy's first hash covers its range whole.
    auto w = patterned_world();
    incremental_state_hash(*w, 0, kFrameHashEnd);
    ASSERT_FALSE(w->hashCache.states.empty());
    const auto copy = World::clone(*w);
    EXPECT_TRUE(copy->hashCache.states.empty());
    EXPECT_TRUE(copy->hashCache.bytes.empty());

    // Each goes on from its own bytes.
    copy->memory[0x36000] ^= 1;
    w->memory[10] ^= 1;
    expect_full_value(*copy, 0, kFrameHashEnd, "the copy");
    expect_full_value(*w, 0, kFrameHashEnd, "the source");
    EXPECT_NE(state_hash(*copy, 0, kFrameHashEnd), state_hash(*w, 0, kFrameHashEnd));
}

// --- a race on the sample set -------------------------------------------------

using world_step_test::input::kBrake;
using world_step_test::input::kLeft;
using world_step_test::input::kRight;
using world_step_test::input::kThrottle;

std::uint8_t drive_input(std::int32_t frame) {
    if (frame < 60) return kThrottle;
    if (frame < 80) return kThrottle | kRight;
    if (frame < 100) return kBrake | kLeft;
    return kThrottle;
}

// Steps one frame and hashes it both ways; returns the incremental value.
std::uint32_t step_and_check(Session& s, int subSteps) {
    s.step_frame(drive_input(s.frame), subSteps);
    const std::uint32_t incremental = incremental_state_hash(*s.world, 0, kFrameHashEnd);
    EXPECT_EQ(incremental, state_hash(*s.world, 0, kFrameHashEnd)) << "frame " << s.frame;
    return incremental;
}

TEST(IncrementalStateHash, RaceWithRewindsAndRestores) {
    Session s;
    ASSERT_NO_FATAL_FAILURE(world_step_test::start_sample(s));
    std::vector<std::uint32_t> trace;  // the hash after frame f, first pass
    while (s.frame < 120) trace.push_back(step_and_check(s, 10));

    // A rewind replaces the World by a key's copy and steps on from there;
    // the re-stepped frames give the first pass's hashes again.
    s.rewind(37);
    ASSERT_EQ(s.frame, 83);
    expect_full_value(*s.world, 0, kFrameHashEnd, "right after the rewind");
    EXPECT_EQ(incremental_state_hash(*s.world, 0, kFrameHashEnd), trace[82]);
    while (s.frame < 120) {
        const std::size_t f = std::size_t(s.frame);
        EXPECT_EQ(step_and_check(s, 10), trace[f]) << "frame " << f;
    }

    // A key restored directly, then stepped on.
    s.restore_keyframe(*s.keys.front());
    expect_full_value(*s.world, 0, kFrameHashEnd, "right after the restore");
    for (int i = 0; i < 25; ++i) step_and_check(s, 10);
    expect_full_value(*s.world, 0, kWholeImage, "the whole image at the end");
}

}  // namespace
}  // namespace rivlox
