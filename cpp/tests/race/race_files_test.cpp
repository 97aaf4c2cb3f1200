// The race start's file reader and message texts: a cap that holds whatever the
// file is, a byte-order mark dropped from text files, and words from outside
// cut without splitting a UTF-8 sequence.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "rivlox/message_text.hpp"
#include "rivlox/race_files.hpp"

namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own under the build directory. The process id in its name keeps
// test processes that run at the same time apart; within one process the name is reused, which
// works because TearDown removes the folder after each test.
class RaceFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(YELK_BINARY_DIR) / ("race_files_" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The unnamed stream is destroyed at the end of its statement, which flushes and closes the
    // file before the path is handed back for reading.
    std::string file(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return (dir_ / name).string();
    }
    fs::path dir_;
};

TEST_F(RaceFiles, TheCapHoldsForFilesAndDevices) {
    struct Case {
        std::string path;
        std::uintmax_t cap;
        bool read;
        std::string error;
    };
    const std::string exact = file("exact", std::string(1000, 'a'));
    // The cap is inclusive: 1000 bytes pass at 1000 and fail at 999. /dev/zero never ends, so its
    // refusal must come from counting bytes while reading.
    const Case cases[] = {
        {exact, 1000, true, ""},
        {exact, 999, false, "cannot read " + exact + ": larger than 999 B"},
        {file("empty", ""), 0, true, ""},
        {"/dev/zero", 64u << 10, false, "cannot read /dev/zero: larger than 64 KiB"},
        {"/dev/null", 16, true, ""},
        {dir_.string(), 16, false, "cannot read " + dir_.string() + ": it is a folder"},
        {(dir_ / "missing").string(), 16, false, "cannot read " + (dir_ / "missing").string()},
    };
    for (const Case& c : cases) {
        // A marker value, so that a refused read that cleared or partly filled the output would
        // show.
        std::vector<std::uint8_t> out = {7};
        std::string error;
        EXPECT_EQ(race::read_file(c.path, out, error, c.cap), c.read) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
        if (!c.read) {
            EXPECT_EQ(out, std::vector<std::uint8_t>{7}) << "a refused read leaves the output";
        }
    }
    EXPECT_EQ(race::size_text(1u << 20), "1 MiB");
    EXPECT_EQ(race::size_text(16u << 20), "16 MiB");
}

TEST_F(RaceFiles, TextFilesLoseALeadingByteOrderMarkOnly) {
    std::string text, error;
    ASSERT_TRUE(race::read_text_file(file("bom", "\xEF\xBB\xBF{}\xEF\xBB\xBF"), text, error)) << error;
    EXPECT_EQ(text, "{}\xEF\xBB\xBF");
    // Two of the mark's three bytes are ordinary text and stay.
    ASSERT_TRUE(race::read_text_file(file("half", "\xEF\xBB{}"), text, error)) << error;
    EXPECT_EQ(text, "\xEF\xBB{}");
}

TEST(RaceMessages, LongWordsAreCutBetweenCharacters) {
    EXPECT_EQ(race::cut_text("short"), "short");
    EXPECT_EQ(race::cut_text(std::string(40, 'x')), std::string(40, 'x'));
    EXPECT_EQ(race::cut_text(std::string(41, 'x')), std::string(40, 'x') + "...");
    // Two-byte letters: byte 40 would split the 21st.
    std::string czech;
    for (int i = 0; i < 30; ++i) czech += "\xC5\xA1";  // š
    const std::string cut = race::cut_text("x" + czech);
    std::string expected = "x";
    // 38 bytes are 19 whole letters; with the x that makes 39, as a 20th letter would need bytes
    // 39 and 40, one past the limit.
    expected += czech.substr(0, 38);
    expected += "...";
    EXPECT_EQ(cut, expected);
    EXPECT_EQ(race::terminal_text(cut), cut) << "the cut text is whole UTF-8";
}

}  // namespace
