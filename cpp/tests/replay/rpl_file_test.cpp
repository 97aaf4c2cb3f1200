// The classic replay file: reading, writing and the header texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rivlox/replay_file.hpp"

namespace rivlox {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Fills the file front to back: a header that is zero but for rate and frame count, a track of i *
// 7 cut to a byte, then inputs and trailing bytes as one run of values from 1 to 100. The
// announced count and the bytes present are separate arguments, so a test can promise 5 frames and
// supply 2.
Bytes rpl_bytes(unsigned frameCount, std::size_t inputsPresent, std::size_t trailing = 0) {
    Bytes file(kRplInputsOffset + inputsPresent + trailing, 0);
    file[kRplFramesPerSecond] = 20;
    // Low byte first: 300 is 0x012C, so 0x2C goes here and 0x01 into the next byte.
    file[kRplFrameCount] = std::uint8_t(frameCount);
    file[kRplFrameCount + 1] = std::uint8_t(frameCount >> 8);
    for (std::size_t i = 0; i < kRplTrackSize; ++i) file[kRplHeaderSize + i] = std::uint8_t(i * 7);
    for (std::size_t i = 0; i < inputsPresent + trailing; ++i) file[kRplInputsOffset + i] = std::uint8_t(1 + i % 100);
    return file;
}

// The result and the message are independent: a file with too few inputs still parses, so ok is
// true while a message is expected.
struct ParseCase {
    const char* name;
    std::size_t size;     // bytes of the file
    unsigned frameCount;  // header frame count
    bool ok;
    std::size_t inputs;
    std::size_t trailing;
    const char* message;
};

TEST(RplFile, ParseChecksSizesAgainstTheHeader) {
    const ParseCase cases[] = {
        {"empty", 0, 0, false, 0, 0, "RPL: kratší než hlavička + trať (1828 B)"},
        {"one byte short of the track", 1827, 0, false, 0, 0, "RPL: kratší než hlavička + trať (1828 B)"},
        {"header and track, no frames", 1828, 0, true, 0, 0, ""},
        {"header and track, five frames missing", 1828, 5, true, 0, 0, "RPL: méně vstupů než počet snímků v hlavičce"},
        {"inputs cut short", 1828 + 3, 5, true, 3, 0, "RPL: méně vstupů než počet snímků v hlavičce"},
        {"exact inputs", 1828 + 5, 5, true, 5, 0, ""},
        {"bytes after the inputs", 1828 + 9, 5, true, 5, 4, ""},
        {"largest frame count", 1828 + 0xFFFF, 0xFFFF, true, 0xFFFF, 0, ""},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Below 1828 bytes the unsigned subtraction would wrap to a huge size. Those cases build a
        // file without inputs instead and let the resize cut it, for example from 1828 to 1827.
        Bytes file = rpl_bytes(c.frameCount, c.size >= kRplInputsOffset ? c.size - kRplInputsOffset : 0);
        file.resize(c.size);
        Replay replay;
        // The leftover text shows that a parse without complaint clears the message rather than
        // leaving it alone.
        std::string message = "stale";
        EXPECT_EQ(parse_rpl(file.data(), file.size(), replay, &message), c.ok);
        EXPECT_EQ(message, c.message);
        if (!c.ok) continue;
        EXPECT_EQ(replay.inputs.size(), c.inputs);
        EXPECT_EQ(replay.trailing.size(), c.trailing);
        // Literal offsets check the layout independently of the constants used to build the file:
        // 26 header bytes + 1802 track bytes = 1828.
        EXPECT_EQ(replay.track, Bytes(file.begin() + 26, file.begin() + 1828));
        EXPECT_TRUE(std::equal(replay.header.begin(), replay.header.end(), file.begin()));
        EXPECT_TRUE(std::equal(replay.inputs.begin(), replay.inputs.end(), file.begin() + 1828));
    }
}

TEST(RplFile, ParseWithoutMessageAndNullBytes) {
    Replay replay;
    // A size of 5000 is more than the 1828 required, so only the null pointer can cause this
    // refusal.
    EXPECT_FALSE(parse_rpl(nullptr, 5000, replay, nullptr));
    const Bytes file = rpl_bytes(5, 2);
    EXPECT_TRUE(parse_rpl(file.data(), file.size(), replay, nullptr));
    EXPECT_EQ(replay.inputs.size(), 2u);
}

// Puts the block where write_rpl looks for its header, in an otherwise zero image. The copy goes
// by index, so the block must fit between that address and the image's end.
Image image_with_setup_block(const Bytes& block) {
    Image image(kMinImageSize, 0);
    for (std::size_t i = 0; i < block.size(); ++i) image[ds_address(ds::kRaceSetup) + i] = block[i];
    return image;
}

TEST(RplFile, WriteTakesTheHeaderFromTheSetupBlock) {
    Bytes block(26);
    // The values run from 0xA0 to 0xB9. Bytes 22 to 25 of the block are thus 0xB6 to 0xB9, and the
    // checks below show the writer replacing them with its own rate and count.
    for (int i = 0; i < 26; ++i) block[i] = std::uint8_t(0xA0 + i);
    const Image image = image_with_setup_block(block);
    const Bytes inputs(300, 0x41);
    const Bytes file = write_rpl(image, Bytes(1802, 9), inputs);
    ASSERT_EQ(file.size(), 1828u + 300u);
    EXPECT_TRUE(std::equal(block.begin(), block.begin() + 22, file.begin()));
    EXPECT_EQ(file[22], 20);
    EXPECT_EQ(file[23], 0);
    EXPECT_EQ(file[24], 300 % 256);
    EXPECT_EQ(file[25], 300 / 256);
    EXPECT_TRUE(std::equal(inputs.begin(), inputs.end(), file.begin() + 1828));
}

TEST(RplFile, WriteOnAnImageTooSmallForTheSetupBlockWritesZeroHeader) {
    // The block ends at image byte 0x36ABE: one byte less cannot hold it.
    Image image(0x36ABD, 0xEE);
    // The 0xEE fill would show in the header if part of the block were copied. The empty track is
    // padded with zeros, so the size is 1828 + 3.
    const Bytes file = write_rpl(image, {}, Bytes(3, 1));
    ASSERT_EQ(file.size(), 1831u);
    for (int i = 0; i < 22; ++i) EXPECT_EQ(file[i], 0) << i;
    EXPECT_EQ(file[22], 20);
    EXPECT_EQ(file[24], 3);

    // With one more byte the block fits, and its first byte reaches the file.
    image.resize(0x36ABE, 0xEE);
    EXPECT_EQ(write_rpl(image, {}, {})[0], 0xEE);
}

TEST(RplFile, WriteCutsOrPadsTheTrack) {
    const Image image(kMinImageSize, 0);
    // The track always takes 1802 bytes: 1000 bytes end at offset 1026 and leave 802 zeros, while
    // 2000 bytes lose their last 198.
    const Bytes shortTrack(1000, 5), longTrack(2000, 6);
    Bytes file = write_rpl(image, shortTrack, {});
    ASSERT_EQ(file.size(), 1828u);
    EXPECT_EQ(Bytes(file.begin() + 26, file.begin() + 1026), shortTrack);
    EXPECT_EQ(Bytes(file.begin() + 1026, file.end()), Bytes(802, 0));
    file = write_rpl(image, longTrack, {});
    ASSERT_EQ(file.size(), 1828u);
    EXPECT_EQ(Bytes(file.begin() + 26, file.end()), Bytes(1802, 6));
}

TEST(RplFile, TrailingBytesAreKeptButNotWrittenBack) {
    const Bytes file = rpl_bytes(4, 4, 6);
    Replay replay;
    ASSERT_TRUE(parse_rpl(file.data(), file.size(), replay));
    EXPECT_EQ(replay.trailing, Bytes(file.end() - 6, file.end()));
    // write_rpl takes its header from an image, so the parsed header has to go back through a
    // setup block.
    const Bytes rewritten = write_rpl(image_with_setup_block(Bytes(replay.header.begin(), replay.header.end())),
                                      replay.track, replay.inputs);
    EXPECT_EQ(rewritten, Bytes(file.begin(), file.end() - 6));
}

TEST(RplFile, ReadingThenWritingGivesTheSameBytes) {
    // 255 and 256 lie on either side of the carry into the high count byte, and 65535 is the
    // largest count it can hold.
    for (std::size_t frames :
         {std::size_t(0), std::size_t(1), std::size_t(255), std::size_t(256), std::size_t(65535)}) {
        SCOPED_TRACE(frames);
        Bytes file = rpl_bytes(unsigned(frames), frames);
        for (int i = 0; i < 22; ++i) file[i] = std::uint8_t('a' + i);
        // The writer puts 20 and 0 into bytes 22 and 23 whatever the block says, so only a file
        // that already holds them can come back unchanged.
        file[22] = 20;
        Replay replay;
        ASSERT_TRUE(parse_rpl(file.data(), file.size(), replay));
        const Bytes rewritten = write_rpl(image_with_setup_block(Bytes(replay.header.begin(), replay.header.end())),
                                          replay.track, replay.inputs);
        EXPECT_EQ(rewritten, file);
    }
}

// A frame count past 16 bits would wrap and hand the excess inputs back as
// trailing bytes: such a race is refused instead of being saved garbled.
TEST(RplFile, MoreFramesThanTheHeaderCountsAreRefused) {
    const Image image(kMinImageSize, 0);
    std::string error = "stale";
    Bytes file = write_rpl(image, {}, Bytes(65535, 1), &error);
    EXPECT_EQ(file.size(), 1828u + 65535u);
    EXPECT_EQ(error, "");
    EXPECT_EQ(file[24], 0xFF);
    EXPECT_EQ(file[25], 0xFF);

    // An empty result can only mean refusal, since even a race without frames gives 1828 bytes.
    // The count 65536 would be stored as 0.
    file = write_rpl(image, {}, Bytes(65536, 1), &error);
    EXPECT_TRUE(file.empty());
    EXPECT_EQ(error, "RPL: více snímků, než pojme hlavička (65535)");
    EXPECT_TRUE(write_rpl(image, {}, Bytes(70000, 1)).empty());
}

// The car id comes from bytes 0 to 3 and the name from bytes 13 to 21. Each text ends at its first
// zero, at the end of its field or at the end of the block.
TEST(RplFile, HeaderTexts) {
    struct Case {
        Bytes header;
        const char* carId;
        const char* name;
    };
    Bytes full(26, 0);
    const char* nine = "ABCDEFGHI";
    for (int i = 0; i < 4; ++i) full[i] = std::uint8_t('W' + i);
    for (int i = 0; i < 9; ++i) full[13 + i] = std::uint8_t(nine[i]);
    full[22] = 'Z';  // the frame rate byte is not part of the name
    Bytes cut = full;
    // Byte 3 still holds 'Z', so the expected "WX" shows that reading stops at the zero instead of
    // skipping it.
    cut[2] = 0;
    cut[16] = 0;
    Bytes empty(26, 0);
    const Case cases[] = {
        {full, "WXYZ", "ABCDEFGHI"},
        {cut, "WX", "ABC"},
        {empty, "", ""},
        {Bytes{'Q', 'R'}, "QR", ""},  // a block shorter than the header ends the texts
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rpl_car_id(c.header), c.carId);
        EXPECT_EQ(rpl_header_name(c.header), c.name);
    }
}

}  // namespace
}  // namespace rivlox
