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

// Words and double words read and written in place give the same bytes as
// byte by byte at every way a place can end: inside the segment, wrapping at
// its top at each byte, and cut by the end of a short image (the missing
// bytes read as zero, writes to them dropped).
TEST(Image, DataSegmentWordsAtTheSegmentTopAndTheImageEnd) {
    for (const std::uint32_t offset : {0x1234u, 0xFFFCu, 0xFFFDu, 0xFFFEu, 0xFFFFu}) {
        Image mem(kMinImageSize, 0);
        ds_set(mem, DsVar<std::int32_t>{std::uint16_t(offset)}, std::int32_t(0x11223344));
        for (std::uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(mem[kDataSegment + std::uint16_t(offset + i)], std::uint8_t(0x44332211u >> (24 - 8 * i)))
                << std::hex << offset << " byte " << i;
        EXPECT_EQ(ds_get(mem, DsVar<std::int32_t>{std::uint16_t(offset)}), 0x11223344) << std::hex << offset;
        const FarPtr p = ds_get(mem, DsVar<FarPtr>{std::uint16_t(offset)});
        EXPECT_EQ(p.offset, 0x3344);
        EXPECT_EQ(p.segment, 0x1122);
        EXPECT_EQ(ds_get(mem, DsVar<std::uint16_t>{std::uint16_t(offset + 1)}), 0x2233) << std::hex << offset;
    }
    for (const std::uint32_t kept : {0u, 1u, 2u, 3u}) {
        Image mem(kDataSegment + 0x100 + kept, 0x5A);
        const DsVar<std::int32_t> cut{0x100};
        EXPECT_EQ(std::uint32_t(ds_get(mem, cut)), kept == 0 ? 0u : 0x5A5A5A5Au >> (32 - 8 * kept)) << kept;
        ds_set(mem, cut, std::int32_t(0x11223344));
        EXPECT_EQ(mem.size(), kDataSegment + 0x100 + kept);
        for (std::uint32_t i = 0; i < kept; ++i)
            EXPECT_EQ(mem[kDataSegment + 0x100 + i], std::uint8_t(0x11223344u >> (8 * i)));
        ds_set(mem, DsVar<std::uint16_t>{0xFF}, 0xBBAA);
        EXPECT_EQ(mem[kDataSegment + 0xFF], 0xAA);
        if (kept > 0) {
            EXPECT_EQ(mem[kDataSegment + 0x100], 0xBB);
        }
    }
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
