// The state hash: 32-bit FNV-1a over a range of the memory image.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "rivlox/state_hash.hpp"
#include "support/deep_hash.hpp"
#include "world_fixture.hpp"

namespace rivlox {
namespace {

TEST(StateHash, PublishedFnv1aVectors) {
    struct Case {
        const char* text;
        std::uint32_t hash;
    };
    for (const Case c : {Case{"", 0x811c9dc5u}, Case{"a", 0xe40c292cu}, Case{"foobar", 0xbf9cf968u}}) {
        EXPECT_EQ(fnv1a(reinterpret_cast<const std::uint8_t*>(c.text), std::strlen(c.text)), c.hash) << c.text;
    }
}

TEST(StateHash, RangesAreClampedToTheImage) {
    auto w = test::make_world();
    const char* text = "foobar";
    std::memcpy(w->memory.data() + 10, text, 6);
    EXPECT_EQ(state_hash(*w, 0, 0), kFnvOffsetBasis);
    EXPECT_EQ(state_hash(*w, 20, 10), kFnvOffsetBasis);
    EXPECT_EQ(state_hash(*w, kMinImageSize, kWholeImage), kFnvOffsetBasis);
    EXPECT_EQ(state_hash(*w, 10, 16), 0xbf9cf968u);
    EXPECT_EQ(state_hash(*w, 0, kWholeImage), state_hash(*w, 0, kMinImageSize));
    EXPECT_EQ(state_hash(*w, kMinImageSize - 1, kWholeImage), fnv1a(w->memory.data() + kMinImageSize - 1, 1));
}

TEST(StateHash, ZeroImageReferenceValues) {
    auto w = test::make_world();
    ds_set(w->memory, ds::kFloatWorld, 1);
    EXPECT_EQ(state_hash(*w, 0, kFrameHashEnd), 0x8FEBF50Au);
    EXPECT_EQ(state_hash(*w, 0, kWholeImage), 0x3225578Au);
}

}  // namespace
}  // namespace rivlox

namespace rivlox {
namespace {

// The tests' deep hash sees what the image hash cannot: a double that moved
// by one unit in the last place, a sign of zero, a record of the trailer
// hitch; a copy of the World hashes the same.
TEST(DeepStateHash, SeesTheDoublesTheImageHashMisses) {
    auto world = test::make_world();
    const std::uint64_t start = test::deep_state_hash(*world);
    EXPECT_EQ(test::deep_state_hash(*World::clone(*world)), start);

    const auto changed = [&](auto change) {
        auto copy = World::clone(*world);
        change(*copy);
        EXPECT_EQ(state_hash(*copy, 0, kWholeImage), state_hash(*world, 0, kWholeImage));
        return test::deep_state_hash(*copy) != start;
    };
    EXPECT_TRUE(changed([](World& w) { w.player.car_speed = std::nextafter(0.0, 1.0); }));
    EXPECT_TRUE(changed([](World& w) { w.opponent.carPosition[1] = -0.0; }));
    EXPECT_TRUE(changed([](World& w) { w.tow.hitchAngles[2] = 1e-300; }));
    EXPECT_TRUE(changed([](World& w) { w.subStepPoses.push_back(SubStepPose{}); }));
    EXPECT_FALSE(changed([](World&) {}));
}

}  // namespace
}  // namespace rivlox
