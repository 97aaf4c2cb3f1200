// The state hash: 32-bit FNV-1a over a range of the memory image.
#include <cstring>

#include <gtest/gtest.h>

#include "rivlox/state_hash.hpp"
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
