// The replay extension file: layout, sections, damaged files and round trips.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rivlox/replay_file.hpp"
#include "rpx_test_records.hpp"

namespace rivlox {
namespace {

using Bytes = std::vector<std::uint8_t>;

// There is no failure result: damaged input still gives a record, holding what could be read.
ReplayExt parse(const Bytes& b) { return parse_rpx(b.data(), b.size()); }

// Mask, four settings bytes and an extended block without cars, then `tail`.
Bytes extended(const Bytes& tail) {
    // The six fixed bytes are the mask 212, the settings 03 14 00 40 and a car count of 0, so the
    // tail starts exactly where the first section tag is expected.
    Bytes b(6 + tail.size());
    const std::uint8_t head[6] = {212, 0x03, 0x14, 0x00, 0x40, 0x00};
    std::copy(head, head + 6, b.begin());
    std::copy(tail.begin(), tail.end(), b.begin() + 6);
    return b;
}

TEST(RpxFile, WritingThenReadingGivesTheSameRecord) {
    for (const auto& [name, ext] : replay_test::varied_extension_records()) {
        SCOPED_TRACE(name);
        std::string error = "stale";
        const Bytes file = write_rpx(ext, &error);
        // An empty file means the writer refused the record. Stopping here keeps the parse below
        // from comparing a default record instead.
        ASSERT_FALSE(file.empty()) << error;
        EXPECT_EQ(error, "");
        EXPECT_EQ(parse(file), ext);
    }
}

// The hand-made files end in bytes the reader cannot take as a section. They survive only because
// the unread rest is kept in trailing and written after the sections.
TEST(RpxFile, ReadingThenWritingGivesTheSameBytes) {
    std::vector<Bytes> files;
    for (const auto& [name, ext] : replay_test::varied_extension_records()) files.push_back(write_rpx(ext));
    files.push_back(Bytes{});  // no extension at all reads as the default record
    files.push_back(extended({0xD8, 0x01, 0x05, 0xDF, 0x07}));
    // A length of 4 is no multiple of the 3-byte record, so the whole section stays unread.
    files.push_back(extended({0xD1, 0x04, 0x00, 0x00, 1, 2, 3, 4}));
    files.push_back(extended({0xD4, 0x03, 1, 2, 3, 4}));
    // The section announces 16 bytes and has 2.
    files.push_back(extended({0xDA, 0x10, 0x00, 0x00, 1, 2}));
    for (const Bytes& file : files) {
        SCOPED_TRACE(::testing::PrintToString(file));
        // The mask byte is written even for a default record, so an empty file comes back as one
        // zero byte.
        EXPECT_EQ(write_rpx(parse(file)), file.empty() ? Bytes{0} : file);
    }
}

TEST(RpxFile, SettingsBytesAndExtendedBlockByLength) {
    const Bytes full = {0xAA, 1, 2, 3, 4, 0};
    // Each length from 0 to 6 adds one byte: first the mask, then four settings, then the car
    // count.
    for (std::size_t n = 0; n <= full.size(); ++n) {
        SCOPED_TRACE(n);
        const ReplayExt ext = parse(Bytes(full.begin(), full.begin() + std::ptrdiff_t(n)));
        EXPECT_EQ(ext.phys_active, n == 0 ? 0 : 0xAA);
        // The expected settings are the bytes from 1 up to at most 5: for n = 3 that is {1, 2},
        // and for n = 0 both ends are 0 and the range is empty.
        EXPECT_EQ(ext.settings, Bytes(full.begin() + std::ptrdiff_t(std::min<std::size_t>(n, 1)),
                                      full.begin() + std::ptrdiff_t(std::min<std::size_t>(n, 5))));
        // The count byte alone makes the block present, even when it announces no cars.
        EXPECT_EQ(ext.has_cars, n >= 6);
        EXPECT_TRUE(ext.trailing.empty());
    }
}

TEST(RpxFile, CutCarBlockReadsWholeRecordsAndNothingAfter) {
    // Three records announced, one and a half present: the position lies past
    // the end, so the bytes of the cut record are no section.
    Bytes b = {212, 1, 2, 3, 4, 3, 9, 'A', 'B', 'C', 'D', 1, 7, 0, 0xDF, 5, 0xDC};
    const ReplayExt ext = parse(b);
    ASSERT_EQ(ext.cars.size(), 1u);
    EXPECT_EQ(ext.cars[0], (RpxCarRecord{9, 'A', 'B', 'C', 'D', 1, 7, 0}));
    // The announced records would end at 6 + 3 x 8 = 30, past the 17 bytes here. The 0xDF after
    // the first record therefore must not be read as a tag, and -1 stands for a section that is
    // absent.
    EXPECT_EQ(ext.main_diff, -1);
    EXPECT_TRUE(ext.trailing.empty());
}

TEST(RpxFile, OutOfOrderSectionGoesToTrailingAndIsWrittenBack) {
    // 0xDF belongs before 0xD8, so reading stops at it. The 0xD7 behind it would be in order, but
    // it goes unread too, which is why collision stays -1.
    const Bytes file = extended({0xD8, 0x02, 0x05, 0x01, 0xDF, 0x07, 0xD7, 0x02});
    const ReplayExt ext = parse(file);
    EXPECT_TRUE(ext.has_damage);
    EXPECT_EQ(ext.damage, (Bytes{0x05, 0x01}));
    EXPECT_EQ(ext.main_diff, -1);
    EXPECT_EQ(ext.collision, -1);
    EXPECT_EQ(ext.trailing, (Bytes{0xDF, 0x07, 0xD7, 0x02}));
    EXPECT_EQ(write_rpx(ext), file);
}

// The expected trailing bytes are given as a count from the end of the tail; 0 means that the
// section was read whole.
struct SectionCase {
    const char* name;
    Bytes tail;            // after the extended block
    std::size_t trailing;  // bytes of the tail left unread
};

// Every size rule at its edge: one byte short of a section leaves it unread,
// a wrong fixed byte too; the unread rest is kept as it was.
TEST(RpxFile, SizeRulesOfEverySection) {
    const SectionCase cases[] = {
        {"0xDF whole", {0xDF, 1}, 0},
        {"0xDF cut", {0xDF}, 1},
        {"0xDE whole", {0xDE, 1, 2, 3}, 0},
        {"0xDE cut", {0xDE, 1, 2}, 3},
        {"0xDD cut head", {0xDD, 0, 0}, 3},
        {"0xDA whole", {0xDA, 2, 0, 0, 9, 9}, 0},
        {"0xDA longer than the file", {0xDA, 3, 0, 0, 9, 9}, 6},
        {"0xDA huge length", {0xDA, 0xFF, 0xFF, 0xFF, 9}, 5},
        {"0xDC whole", {0xDC, 1}, 0},
        {"0xDB whole", Bytes{0xDB, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 0},
        {"0xDB cut", Bytes{0xDB, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 16},
        {"0xD9 whole", {0xD9, 1, 2}, 0},
        {"0xD9 cut", {0xD9, 1}, 2},
        {"0xD8 empty", {0xD8, 0}, 0},
        {"0xD8 longer than the file", {0xD8, 3, 1, 2}, 4},
        {"0xD7 cut", {0xD7}, 1},
        {"0xD5 whole", {0xD5, 1, 0x3F}, 0},
        {"0xD5 cut", {0xD5, 2, 0x3F}, 3},
        {"0xD4 whole", {0xD4, 4, 1, 2, 3, 4}, 0},
        {"0xD4 wrong size byte", {0xD4, 5, 1, 2, 3, 4}, 6},
        {"0xD4 cut", {0xD4, 4, 1, 2, 3}, 5},
        {"0xD3 wrong size byte", {0xD3, 3, 1, 2}, 4},
        {"0xD2 whole", {0xD2, 2, 1, 2}, 0},
        {"0xD2 cut", {0xD2, 2, 1}, 3},
        {"0xD1 whole", {0xD1, 3, 0, 0, 1, 0, 0xFF}, 0},
        {"0xD1 length no multiple of 3", {0xD1, 4, 0, 0, 1, 0, 0xFF, 0}, 8},
        {"0xD1 longer than the file", {0xD1, 6, 0, 0, 1, 0, 0xFF}, 7},
        {"unknown tag", {0x00, 0xDF, 1}, 3},
    };
    for (const SectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = extended(c.tail);
        const ReplayExt ext = parse(file);
        // A section that breaks its size rule is left whole, tag included: 0xDA announcing 3 bytes
        // with 2 present leaves all 6 bytes of the tail.
        EXPECT_EQ(ext.trailing, Bytes(c.tail.end() - std::ptrdiff_t(c.trailing), c.tail.end()));
        EXPECT_EQ(write_rpx(ext), file);
    }
}

// Multi-byte values are stored low byte first, so 01 02 03 reads as 0x030201. The 0xD5 inside the
// 0xD3 payload is also a section tag, and must be taken as data there.
TEST(RpxFile, SectionValues) {
    const ReplayExt ext =
        parse(extended({0xDF, 0x09, 0xDE, 0x01, 0x02, 0x03, 0xD9, 0x34, 0x12, 0xD4, 4,    0x78, 0x56, 0x34, 0x12,
                        0xD3, 2,    0xD5, 0x03, 0xD1, 6,    0,    0,    0x01, 0x01, 0x80, 0xFF, 0xFF, 0x7F}));
    EXPECT_EQ(ext.main_diff, 9);
    EXPECT_EQ(ext.plan_y0, 0x030201);
    EXPECT_EQ(ext.trailer, 0x1234);
    EXPECT_EQ(ext.chash, 0x12345678u);
    EXPECT_EQ(ext.gravity, 0x03D5);
    // The length 6 counts bytes, not records: each record is a 16-bit value and a signed byte, so
    // 01 01 80 gives 0x0101 and -128.
    ASSERT_EQ(ext.bike_rec.size(), 2u);
    EXPECT_EQ(ext.bike_rec[0], (BikeControlRecord{0x0101, -128}));
    EXPECT_EQ(ext.bike_rec[1], (BikeControlRecord{0xFFFF, 127}));
    EXPECT_TRUE(ext.trailing.empty());
}

// A sub-step map announcing more entries than the file holds keeps the
// entries present; reading goes on after them, at 4 + 4 x (entries read).
TEST(RpxFile, ShortSubMapReadsTheEntriesPresentAndGoesOnAfterThem) {
    // After the 4-byte head 10 bytes remain, enough for two 4-byte entries. Reading goes on at 4 +
    // 4 x 2 = 12, where the 0xDC tag stands.
    const ReplayExt ext = parse(extended({0xDD, 5, 0, 0, 0x02, 0x01, 7, 8, 0x03, 0x00, 9, 10, 0xDC, 0x21}));
    EXPECT_TRUE(ext.has_sub_map);
    ASSERT_EQ(ext.sub_map.size(), 2u);
    EXPECT_EQ(ext.sub_map[0], (SubMapEntry{0x0102, 7, 8}));
    EXPECT_EQ(ext.sub_map[1], (SubMapEntry{3, 9, 10}));
    EXPECT_EQ(ext.steer_k, 0x21);
    EXPECT_TRUE(ext.trailing.empty());

    // The section counts as present even if none of its 16777215 announced entries is there.
    const ReplayExt none = parse(extended({0xDD, 0xFF, 0xFF, 0xFF}));
    EXPECT_TRUE(none.has_sub_map);
    EXPECT_TRUE(none.sub_map.empty());
    EXPECT_TRUE(none.trailing.empty());
}

TEST(RpxFile, EveryPrefixOfAFileReadsWithinItsBytes) {
    // Index 5 is the record with every section, so the order of the shared list matters here.
    const Bytes file = write_rpx(replay_test::varied_extension_records()[5].ext);
    for (std::size_t n = 0; n < file.size(); ++n) {
        // A buffer of exactly n bytes: reading past it would show under the
        // address sanitizer of the fuzz build; here every prefix must at least
        // give a record that writes back within the prefix's bytes.
        const Bytes prefix(file.begin(), file.begin() + std::ptrdiff_t(n));
        const ReplayExt ext = parse(prefix);
        const Bytes again = write_rpx(ext);
        // The result may be shorter than the prefix, since the bytes of a cut car record are
        // dropped. The minimum of 1 covers the empty prefix, which writes back as a lone mask
        // byte.
        EXPECT_LE(again.size(), std::max<std::size_t>(n, 1)) << n;
    }
}

struct RefusedCase {
    const char* name;
    ReplayExt ext;
    const char* error;
};

TEST(RpxFile, RecordsTheLayoutCannotHoldAreRefused) {
    // The base record is one the writer accepts. Each case copies it and breaks a single rule, so
    // the expected error can come from that rule alone.
    ReplayExt base;
    base.settings = {1, 2, 3, 4};
    base.has_cars = true;
    std::vector<RefusedCase> cases;
    {
        ReplayExt e = base;
        e.settings.push_back(5);
        cases.push_back({"five settings bytes", e, "RPX: víc než 4 bajty nastavení"});
    }
    {
        ReplayExt e = base;
        // The extended block has no marker of its own and is found by its position after four
        // settings bytes, so a shorter list would shift it.
        e.settings.pop_back();
        cases.push_back(
            {"extended block after three settings bytes", e, "RPX: rozšířený blok bez všech 4 bajtů nastavení"});
    }
    {
        ReplayExt e = base;
        e.has_cars = false;
        // Any value other than -1 makes this section present, and sections can only follow the
        // extended block.
        e.collision = 3;
        cases.push_back({"section without the block", e, "RPX: auta, sekce nebo další bajty bez rozšířeného bloku"});
    }
    {
        ReplayExt e = base;
        e.has_cars = false;
        e.trailing = {1};
        cases.push_back({"trailing without the block", e, "RPX: auta, sekce nebo další bajty bez rozšířeného bloku"});
    }
    {
        ReplayExt e = base;
        // The car count is a single byte, so 256 would be stored as 0.
        e.cars.resize(256);
        cases.push_back({"256 extra cars", e, "RPX: víc než 255 dalších aut"});
    }
    {
        ReplayExt e = base;
        e.has_damage = true;
        e.damage.resize(256);
        cases.push_back({"damage payload of 256 bytes", e, "RPX: sekce 0xD8 je delší než 255 B"});
    }
    {
        ReplayExt e = base;
        e.has_flags = true;
        e.flags.resize(300);
        cases.push_back({"flag payload of 300 bytes", e, "RPX: sekce 0xD5 je delší než 255 B"});
    }
    {
        ReplayExt e = base;
        e.has_analog = true;
        // The length field has three bytes: 0x1000000 is 16777216, one more than it can hold.
        e.analog.resize(0x1000000);
        cases.push_back({"analog stream of 2^24 bytes", e, "RPX: sekce 0xDA je delší než 16777215 B"});
    }
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_TRUE(write_rpx(c.ext, &error).empty());
        EXPECT_EQ(error, c.error);
    }
    // The limits themselves still fit.
    ReplayExt most = base;
    most.cars.resize(255);
    most.has_damage = true;
    most.damage.resize(255);
    // The file comes to 6 bytes up to the car count, 255 x 8 for the cars and 2 + 255 for the
    // damage section, 2303 in all.
    const Bytes file = write_rpx(most);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(parse(file), most);
}

}  // namespace
}  // namespace rivlox
