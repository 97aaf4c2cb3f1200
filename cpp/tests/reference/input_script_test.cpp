// The race runner's input script: frame ranges, inputs adding up where ranges
// overlap, the race length, and a clear reason for every malformed line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "race/input_script.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// With no "frames" line the race ends at the highest frame a line names: frame 7 here, so eight
// entries. The lines need not be in frame order, as frame 6 stands before frame 5.
TEST(InputScript, RangesHoldTheirInputsAndOverlapsAddUp) {
    Bytes inputs;
    std::string error;
    // One script mixes the forms a line may take: a whole-line comment, a comment after the
    // inputs, a tab as separator, an empty line and a CRLF ending. The parse is asserted because
    // the comparison below means nothing without it.
    ASSERT_TRUE(
        race::parse_input_script("# warm-up\n"
                                 "0-3 throttle   # full power\n"
                                 "2-4\tleft\n"
                                 "\n"
                                 "6 brake handbrake\n"
                                 "5 up\r\n"
                                 "7 down right\n",
                                 inputs, error))
        << error;
    // Frames 2 and 3 lie in both "0-3 throttle" and "2-4 left" and hold both bits; frame 4 is past
    // the first range and keeps left alone.
    const Bytes expected = {
        race::kThrottle, race::kThrottle, race::kThrottle | race::kLeft,   race::kThrottle | race::kLeft,
        race::kLeft,     race::kShiftUp,  race::kBrake | race::kHandbrake, race::kShiftDown | race::kRight};
    EXPECT_EQ(inputs, expected);
}

TEST(InputScript, FramesLineSetsTheLengthAndUncoveredFramesHaveNoInput) {
    Bytes inputs;
    std::string error;
    // Only frame 1 has an input, yet the result has five entries, so the length comes from the
    // "frames" line and not from the last range.
    ASSERT_TRUE(race::parse_input_script("frames 5\n1 throttle\n", inputs, error)) << error;
    EXPECT_EQ(inputs, (Bytes{0, race::kThrottle, 0, 0, 0}));
    // "none" only makes the race reach its frame.
    ASSERT_TRUE(race::parse_input_script("0 throttle\n9 none\n", inputs, error)) << error;
    // The vector still held the five frames of the parse before; ten entries show that a parse
    // replaces the contents and does not append.
    EXPECT_EQ(inputs.size(), 10u);
    EXPECT_EQ(inputs[9], 0);
    // The last frame a replay holds.
    ASSERT_TRUE(race::parse_input_script("65534 throttle", inputs, error)) << error;
    // Frames count from 0, so last frame 65534 makes 65535 entries. This script also has no
    // newline after its last line.
    EXPECT_EQ(inputs.size(), 65535u);
    EXPECT_EQ(inputs.back(), race::kThrottle);
}

// Ranges are counted, not filled line by line: stacked, adjacent and
// nested ranges of one input, and ranges ending at the last frame a replay
// holds, give what filling each frame would.
TEST(InputScript, StackedAdjacentAndNestedRangesOfOneInput) {
    Bytes inputs;
    std::string error;
    // Frame 3 lies in four ranges (0-4, 2-7 and 3 twice). Left must outlast the end of each one: a
    // plain flag cleared where a range ends would lose it at frame 4.
    ASSERT_TRUE(race::parse_input_script("0-4 left\n5-9 left\n2-7 left\n3 left\n3 left\n12 none\n", inputs, error))
        << error;
    // "12 none" stretches the race to frames 0 to 12, so frames 10 to 12 must be there and empty.
    Bytes expected(13, 0);
    for (int f = 0; f <= 9; ++f) expected[std::size_t(f)] = race::kLeft;
    EXPECT_EQ(inputs, expected);

    std::string stacked;
    // Filling frame by frame would take 3000 x 65535, about 197 million writes. The depth of 3000
    // also does not fit a counter of 8 bits.
    for (int i = 0; i < 3000; ++i) stacked += "0-65534 throttle\n";
    stacked += "65534 brake\n65530-65534 up\n";
    ASSERT_TRUE(race::parse_input_script(stacked, inputs, error)) << error;
    ASSERT_EQ(inputs.size(), 65535u);
    EXPECT_EQ(inputs.front(), race::kThrottle);
    // Frame 65529 is the last before the shift-up range, so this and the next check pin the exact
    // frame where it begins.
    EXPECT_EQ(inputs[65529], race::kThrottle);
    EXPECT_EQ(inputs[65530], race::kThrottle | race::kShiftUp);
    EXPECT_EQ(inputs.back(), race::kThrottle | race::kShiftUp | race::kBrake);
}

TEST(InputScript, MalformedScriptsNameTheLineAndTheReason) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"0-9 thrust\n", "line 1: unknown input \"thrust\" (throttle, brake, left, right, up, down, handbrake, none)"},
        // Words from the file are quoted cut to 40 bytes.
        {"0 throttle throttlethrottlethrottlethrottlethrottlethrottle\n",
         "line 1: unknown input \"throttlethrottlethrottlethrottlethrottle...\" (throttle, brake, left, right, up, "
         "down, handbrake, none)"},
        {"0-9 Throttle\n",
         "line 1: unknown input \"Throttle\" (throttle, brake, left, right, up, down, handbrake, none)"},
        {"# c\n9-3 left\n", "line 2: range 9-3 ends before it begins"},
        {"x left\n", "line 1: \"x\" is not a frame or a range F-L of frames"},
        {"-5 left\n", "line 1: \"-5\" is not a frame or a range F-L of frames"},
        {"3- left\n", "line 1: \"3-\" is not a frame or a range F-L of frames"},
        {"1-2-3 left\n", "line 1: \"1-2-3\" is not a frame or a range F-L of frames"},
        {"0x10 left\n", "line 1: \"0x10\" is not a frame or a range F-L of frames"},
        {"99999999999 left\n", "line 1: \"99999999999\" is not a frame or a range F-L of frames"},
        {"0-65535 left\n", "line 1: frame 65535 is past the last frame a replay holds (65534)"},
        {"4\n", "line 1: no input after the frames (throttle, brake, left, right, up, down, handbrake, none)"},
        {"frames\n", "line 1: \"frames\" wants one number from 1 to 65535"},
        {"frames 0\n", "line 1: \"frames\" wants one number from 1 to 65535"},
        {"frames 65536\n", "line 1: \"frames\" wants one number from 1 to 65535"},
        {"frames 3 4\n", "line 1: \"frames\" wants one number from 1 to 65535"},
        {"frames 3\nframes 4\n", "line 2: \"frames\" given twice (first on line 1)"},
        {"0-9 left\nframes 5\n", "line 1: frame 9 is past the race's 5 frames"},
        {"", "the script names no frame"},
        {"# only a comment\n\n", "the script names no frame"},
    };
    for (const Case& c : cases) {
        // The vector starts with a value no script gave it, so clearing it or storing a partial
        // result before the error is found would show.
        Bytes inputs = {42};
        std::string error;
        EXPECT_FALSE(race::parse_input_script(c.script, inputs, error)) << c.script;
        EXPECT_EQ(error, c.error) << c.script;
        EXPECT_EQ(inputs, Bytes{42}) << "a failed parse leaves the inputs";
    }
}

TEST(InputScript, InputNames) {
    EXPECT_EQ(race::input_names(0), "none");
    EXPECT_EQ(race::input_names(race::kThrottle | race::kLeft), "throttle+left");
    // The names follow the order shown here, right before left, which is not the order of the list
    // in the parser's messages. The eighth bit has no input name and prints as its number.
    EXPECT_EQ(race::input_names(0xFF), "throttle+brake+right+left+up+down+handbrake+bit7");
}

}  // namespace
