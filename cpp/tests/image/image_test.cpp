#include "rivlox/image.hpp"
#include "rivlox/memory_map.hpp"

#include <gtest/gtest.h>

namespace rivlox {
namespace {

// A word at the last offset of the segment has its second byte at offset 0;
// table elements and record fields past the end wrap the same way.
TEST(Image, DataSegmentOffsetsWrapAtSixteenBits) {
    Image mem(kMinImageSize, 0);
    const DsVar<std::uint16_t> last{0xFFFF};
    ds_set(mem, last, 0xBBAA);
    EXPECT_EQ(mem[kDataSegment + 0xFFFF], 0xAA);
    EXPECT_EQ(mem[kDataSegment + 0x0000], 0xBB);
    EXPECT_EQ(ds_get(mem, last), 0xBBAA);
    EXPECT_EQ(ds_get(mem, DsVar<std::int16_t>{0xFFFF}), std::int16_t(0xBBAA));
    EXPECT_EQ(ds_get(mem, DsTable<std::uint16_t>{0xFFF1}[7]), 0xBBAA);
    EXPECT_EQ(ds_get(mem, ds_record_at<CarRecord>(0xFFFF - car_record::kSpeed2.offset)[car_record::kSpeed2]), 0xBBAA);
    ds_set(mem, DsVar<std::int32_t>{0xFFFE}, std::int32_t(0x11223344));
    EXPECT_EQ(mem[kDataSegment + 0xFFFE], 0x44);
    EXPECT_EQ(mem[kDataSegment + 0x0001], 0x11);
    EXPECT_EQ(ds_get(mem, DsVar<std::int32_t>{0xFFFE}), 0x11223344);
}

// Each place has one type: the record fields, table elements and variables
// give the offsets and widths of the classic layout.
TEST(MemoryMap, PlacesHaveTheClassicOffsetsAndWidths) {
    static_assert(kDsSize<FarPtr> == 4 && kDsSize<Point3> == 6 && kDsSize<std::int8_t> == 1);
    EXPECT_EQ(ds::kOpponentRecord[car_record::kCrashBmpFlag].offset, ds::kOpponentRecord.offset + 201);
    EXPECT_EQ(ds::kPlayerRecord[car_record::kWheelVectors[5]][point3::kZ].offset, ds::kPlayerRecord.offset + 150);
    EXPECT_EQ(ds::kPlayerSimBlock[sim_block::kWheels[3]][point3::kZ].offset, ds::kPlayerSimBlock.offset + 0xE8);
    EXPECT_EQ(ds::kPlayerSimBlock[sim_block::kShape][shape_desc::kHalfZ].offset, ds::kPlayerSimBlock.offset + 0xCC);
    EXPECT_EQ(ds::kKnockedOver.offset, ds::kObjectFlags.offset);
    EXPECT_EQ(ds::kBankOuterLimit.offset, ds::kBankBandLimits.offset + 4);
    // The race start writes the steering table's offset as a word.
    EXPECT_EQ(ds::kSteeringTable20.offset >> 8, 6);
    EXPECT_EQ(ds::kSteeringTable10.offset >> 8, 6);
}

TEST(Image, FarPointerTableElementsWrapInsideTheirSegment) {
    Image mem(kMinImageSize, 0);
    ds_set(mem, ds::kElementGrid, FarPtr{0xFFFE, 0x1000});
    const FarPtr p = ds_get(mem, ds::kElementGrid);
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
