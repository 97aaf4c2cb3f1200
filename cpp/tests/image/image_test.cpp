#include "rivlox/image.hpp"

#include <gtest/gtest.h>

namespace rivlox {
namespace {

TEST(Image, DataSegmentOffsetsWrapAtSixteenBits) {
    Image mem(kMinImageSize, 0);
    set_ds_word(mem, 0xFFFF, 0xBBAA);
    EXPECT_EQ(mem[kDataSegment + 0xFFFF], 0xAA);
    EXPECT_EQ(mem[kDataSegment + 0x0000], 0xBB);
    EXPECT_EQ(ds_word(mem, 0xFFFF), 0xBBAA);
    EXPECT_EQ(ds_word(mem, 0x1FFFF), 0xBBAA);
    EXPECT_EQ(ds_sword(mem, 0xFFFF), std::int16_t(0xBBAA));
}

TEST(Image, FarPointerTableElementsWrapInsideTheirSegment) {
    Image mem(kMinImageSize, 0);
    set_ds_farptr(mem, 0x95D2, FarPtr{0xFFFE, 0x1000});
    const FarPtr p = ds_farptr(mem, 0x95D2);
    EXPECT_EQ(p.linear(), 0x1FFFEu);
    set_far_word(mem, p, 1, 0x3412);  // bytes at offsets 0xFFFF and 0x0000
    EXPECT_EQ(mem[0x1FFFF], 0x12);
    EXPECT_EQ(mem[0x10000], 0x34);
    EXPECT_EQ(far_word(mem, p, 1), 0x3412);
}

TEST(Image, AccessOutsideTheImageReadsZeroAndDropsWrites) {
    Image mem(kMinImageSize, 0x55);
    const FarPtr high{0xFFFF, 0xFFFF};  // linear 0x10FFEF: the last bytes of the image
    EXPECT_EQ(far_byte(mem, high, 0), 0x55);
    EXPECT_EQ(lin_byte(mem, kMinImageSize), 0);
    set_lin_byte(mem, kMinImageSize + 5, 1);  // dropped
    EXPECT_EQ(mem.size(), kMinImageSize);

    std::uint8_t buf[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    lin_read(mem, kMinImageSize - 3, buf, sizeof buf);
    EXPECT_EQ(buf[2], 0x55);
    EXPECT_EQ(buf[3], 0);
    EXPECT_EQ(buf[7], 0);

    const std::uint8_t src[4] = {1, 2, 3, 4};
    lin_write(mem, kMinImageSize - 2, src, sizeof src);
    EXPECT_EQ(mem[kMinImageSize - 2], 1);
    EXPECT_EQ(mem[kMinImageSize - 1], 2);
    lin_fill(mem, ~0ull - 2, 0, 100);  // no overflow in the range check
    EXPECT_FALSE(in_image(mem, ~0ull - 2, 100));
    EXPECT_TRUE(in_image(mem, kMinImageSize - 4, 4));
    EXPECT_FALSE(in_image(mem, kMinImageSize - 4, 5));
}

}  // namespace
}  // namespace rivlox
