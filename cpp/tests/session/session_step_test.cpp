// Stepping: keyframes, analog inputs, bike control and the swapped block.
#include <gtest/gtest.h>

#include "records/world.hpp"
#include "rivlox/image.hpp"
#include "session/analog_input.hpp"
#include "session_fixture.hpp"

namespace rivlox {
namespace {

using test::start_zero;
using test::step_frames;

// Steps sessions over a zero image and checks what each frame adds to the race record. A frame
// first takes a keyframe if one is due, then runs its sub-steps with one input byte and, through
// step(), an optional array of analog inputs. Analog and bike control values are stored only where
// they change, so reading them back means finding the last entry at or before the wanted moment.
// Where a test needs a bike or certain memory content, it writes them into the World between two
// steps.
RawSubStepInput pedals(int throttle, int brake, int handbrake = 0) {
    return RawSubStepInput{1, 0, throttle, brake, handbrake};
}
// Flag 2 marks the steering as given and flag 1, used by pedals(), the throttle, brake and
// handbrake; 3 means both. With flags 0 the values are ignored.
RawSubStepInput steering(int steer) { return RawSubStepInput{2, steer, 0, 0, 0}; }

TEST(SessionStep, WithoutAWorldNothingIsRecorded) {
    Session s;
    EXPECT_EQ(s.step_frame(1, 10), 0);
    EXPECT_EQ(s.frame, 0);
    EXPECT_TRUE(s.inputs.empty());
}

TEST(SessionStep, KeyframesEveryIntervalUpToTheLimit) {
    Session s;
    start_zero(s);
    s.step_frame(0, 10);
    ASSERT_EQ(s.keys.size(), 1u);
    EXPECT_EQ(s.keys[0]->frame, 0);
    // The key is taken before the frame's input is recorded: it belongs to the state at the start
    // of frame 0, while inputs already holds that frame's byte.
    EXPECT_TRUE(s.inputs.size() == 1 && s.keys[0]->analogCount == 0);
    step_frames(s, 20);
    ASSERT_EQ(s.keys.size(), 2u);
    EXPECT_EQ(s.keys[1]->frame, 20);
    // From frame 21, 299 more steps reach 320. Keys 0, 20 and so on to 300 make 16, and the key
    // for 320 is not due until that frame is stepped.
    step_frames(s, 15 * 20 - 1);
    EXPECT_EQ(s.frame, 320);
    ASSERT_EQ(s.keys.size(), 16u);
    EXPECT_EQ(s.keys.front()->frame, 0);
    s.step_frame(0, 10);  // the 17th key removes key 0
    ASSERT_EQ(s.keys.size(), 16u);
    EXPECT_EQ(s.keys.front()->frame, 20);
    EXPECT_EQ(s.keys.back()->frame, 320);
    // Dropping the oldest key does not shorten the inputs: all 321 bytes since frame 0 remain.
    EXPECT_EQ(s.inputs.size(), 321u);
}

TEST(SessionStep, KeyPolicyEdges) {
    Session s;
    // An interval of 0 turns keyframes off instead of being used as a divisor.
    s.keyInterval = 0;
    start_zero(s);
    step_frames(s, 45);
    EXPECT_TRUE(s.keys.empty());
    s.keyInterval = 1;
    s.keyLimit = -3;  // counts as 1
    // Frames 45 to 49 each take a key and push out the one before, so only the key of frame 49 is
    // left.
    step_frames(s, 5);
    ASSERT_EQ(s.keys.size(), 1u);
    EXPECT_EQ(s.keys[0]->frame, 49);
    s.take_keyframe();  // a key of the current frame exists already
    s.take_keyframe();
    EXPECT_EQ(s.keys.size(), 1u);
}

TEST(SessionStep, SubStepCountIsClamped) {
    Session s;
    start_zero(s);
    s.step_frame(0, 0);
    EXPECT_EQ(s.subSteps, 1);
    // Counts outside 1 to 64 are moved to the nearer end, and subSteps keeps the count after
    // clamping, not the one asked for.
    s.step_frame(0, 500);
    EXPECT_EQ(s.subSteps, 64);
    s.step_frame(0, -7);
    EXPECT_EQ(s.subSteps, 1);
}

TEST(AnalogInput, ThresholdsOfTheDigitalBits) {
    struct Case {
        RawSubStepInput in;
        int bits;
    };
    // A pedal counts from 1311 and steering from 1638 either way; the handbrake counts from
    // 0x8000. Throttle and brake never set their bits together: the larger one wins, as 3000 does
    // over 2000, and a tie goes to the throttle.
    const Case cases[] = {
        {pedals(1311, 1311), 1},
        {pedals(1310, 1311), 2},
        {pedals(1310, 1310), 0},
        {pedals(2000, 3000), 2},
        {pedals(0, 0, 0x8000), 0x40},
        {pedals(0, 0, 0x7FFF), 0},
        {steering(1638), 4},
        {steering(1637), 0},
        {steering(-1638), 8},
        {steering(-1637), 0},
        {RawSubStepInput{3, -2000, 5000, 0, 40000}, 1 | 0x40 | 8},
        {RawSubStepInput{0, 5000, 5000, 5000, 50000}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(analog_bits(c.in), c.bits) << c.in.flags << " " << c.in.steer << " " << c.in.throttle;
}

TEST(AnalogInput, FrameBytesAndRecords) {
    // Sub-step 1 has no analog input while the frame's last sub-step has
    // analog throttle: the throttle bit is cleared from its byte.
    const RawSubStepInput a[3] = {steering(32767), RawSubStepInput{}, pedals(65535, 0)};
    int bytes[3];
    SubStepInput records[3];
    frame_sub_step_inputs(0x0F | 0x40, a, 3, bytes, records);
    // The frame's byte is 0x4F. Analog steering replaces only the steering bits 4 and 8, leaving
    // 0x43, and its full positive value sets 4 again.
    EXPECT_EQ(bytes[0], 0x43 | 4);
    EXPECT_EQ(bytes[1], 0x4E);
    // Analog pedals replace the bits 1, 2 and 0x40, leaving 0x0C from the byte, and the full
    // throttle adds 1.
    EXPECT_EQ(bytes[2], 0x0C | 1);
    EXPECT_EQ(records[0].present, 1);
    EXPECT_EQ(records[0].steeringGiven, 1);
    EXPECT_EQ(records[0].pedalsGiven, 0);
    // Raw values are scaled to their full range: 32767 for steering and 65535 for a pedal both
    // become 1.0.
    EXPECT_EQ(records[0].steer, 1.0);
    EXPECT_EQ(records[1], SubStepInput{});
    EXPECT_EQ(records[2].throttle, 1.0);
    EXPECT_EQ(records[2].brake, 0.0);
}

TEST(SessionStep, AnalogChangesAreRecordedWhereTheyChange) {
    Session s;
    start_zero(s);
    const RawSubStepInput none[4] = {};
    s.step(0, none, 4);  // all flags 0 like no array: nothing recorded
    EXPECT_TRUE(s.analogChanges.empty());

    // This is frame 1. Sub-step 1 repeats sub-step 0 and adds no entry; sub-step 3 has no analog
    // input, and that end is stored as an entry with flags 0, since otherwise the throttle of 200
    // would seem to go on.
    const RawSubStepInput a[4] = {pedals(100, 0), pedals(100, 0), pedals(200, 0), RawSubStepInput{}};
    s.step(0, a, 4);
    ASSERT_EQ(s.analogChanges.size(), 3u);
    EXPECT_EQ(s.analogChanges[0], (AnalogInputRecord{1, 0, 1, 0, 100, 0, 0}));
    EXPECT_EQ(s.analogChanges[1], (AnalogInputRecord{1, 2, 1, 0, 200, 0, 0}));
    EXPECT_EQ(s.analogChanges[2], (AnalogInputRecord{1, 3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.lastAnalog, RawSubStepInput{});

    // Neither an array of zero flags nor a missing array differs from the last stored state, so
    // nothing is appended.
    s.step(0, none, 4);
    s.step_frame(0, 4);
    EXPECT_EQ(s.analogChanges.size(), 3u);

    RawSubStepInput in;
    // Sub-step 1 has no entry of its own and gets the one from sub-step 0. The result is false
    // where the entry found has flags 0, as at sub-step 3 and in frame 7, and where no entry comes
    // early enough, as in frame 0.
    EXPECT_TRUE(Session::substep_input(s.analogChanges, 1, 1, in));
    EXPECT_EQ(in.throttle, 100);
    EXPECT_TRUE(Session::substep_input(s.analogChanges, 1, 2, in));
    EXPECT_EQ(in.throttle, 200);
    EXPECT_FALSE(Session::substep_input(s.analogChanges, 1, 3, in));
    EXPECT_FALSE(Session::substep_input(s.analogChanges, 0, 63, in));
    EXPECT_FALSE(Session::substep_input(s.analogChanges, 7, 0, in));
    EXPECT_FALSE(Session::substep_input({}, 7, 0, in));
}

// A player car that is a JSON-defined bike whose car data initialised its state.
void make_player_a_bike(Session& s) {
    const char id[4] = {'B', 'K', '\0', '1'};
    for (std::uint32_t i = 0; i < 4; ++i)
        ds_set(s.world->memory, ds::kRaceSetup[race_setup::kCarId[i]], std::uint8_t(id[i]));
    // The id contains a zero byte, so the length must be given: std::string(id) would stop after
    // "BK" and the key would not match the four bytes in the race setup.
    s.world->jsonBikes[std::string(id, 4)] = BikeParams{};
}

TEST(SessionStep, BikeControlIsRecordedWhenItChanges) {
    Session s;
    start_zero(s);
    s.bikeVariant = 2;
    s.bikeSteer = 50;
    s.step_frame(0, 10);
    EXPECT_TRUE(s.bikeControlChanges.empty()) << "not a bike yet";
    make_player_a_bike(s);
    EXPECT_TRUE(s.player_car_is_bike());
    s.step_frame(0, 10);
    s.step_frame(0, 10);
    s.bikeSteer = -127;
    s.step_frame(0, 10);
    // Frame 1 stores 50, frame 2 repeats it without an entry, and frame 3 stores -127, which
    // reaches the World divided by 127 as -1.0.
    ASSERT_EQ(s.bikeControlChanges.size(), 2u);
    EXPECT_EQ(s.bikeControlChanges[0], (BikeControlRecord{1, 50}));
    EXPECT_EQ(s.bikeControlChanges[1], (BikeControlRecord{3, -127}));
    EXPECT_EQ(s.world->bikeControl, -1.0);
    EXPECT_EQ(s.world->bikeVariant, 2.0);
    EXPECT_EQ(s.world->bikeOptionBits, 29.0);

    s.bikeVariant = 1;  // the basic bike takes no control value
    s.step_frame(0, 10);
    // bikeSteer is still -127, but the value in effect is now 0, and it is the value in effect
    // that gets recorded.
    EXPECT_EQ(s.bikeControlChanges.back(), (BikeControlRecord{4, 0}));

    s.replayBikeControl = true;
    s.replayBikeControls = {{3, 9}, {5, 20}, {9, 1}};
    s.step_frame(0, 10);  // frame 5
    // In frame 5 the entry {5, 20} applies: it has replaced {3, 9}, and {9, 1} is still ahead. The
    // session's own bikeSteer is not used during a replay.
    EXPECT_EQ(s.world->bikeControl, 20 / 127.0);
    EXPECT_EQ(s.bikeControlChanges.size(), 3u) << "replayed values are not recorded";
}

TEST(SessionStep, SwappedBlockTravelsInTheSessionNotTheImage) {
    Session s;
    start_zero(s);
    make_player_a_bike(s);
    s.step_frame(0, 10);
    EXPECT_TRUE(s.savedBlock.empty()) << "the first frame never swaps";
    s.world->player.downforceLevel.set = true;
    s.world->memory[5] = 11;
    s.world->memory[0x1DF0] = 12;
    s.step_frame(0, 10);
    // The block joins two stretches of the image: byte 5 keeps its offset, while image offset
    // 0x1DF0 lands at 0x600. Counting on from there, the last byte, 0x2C07F, belongs to image
    // offset 0x2D86F.
    ASSERT_EQ(s.savedBlock.size(), 0x2C080u);
    EXPECT_EQ(s.savedBlock[5], 11);
    EXPECT_EQ(s.savedBlock[0x600], 12);

    // The next world step continues from the bike's own copy; between steps
    // the image shows the content from before the first swapped frame.
    s.savedBlock[5] = 99;
    // This is the image byte behind the block's last one. A copy taken afresh from the image would
    // end in 13, so the 0 expected below tells the two sources apart.
    s.world->memory[0x2D86F] = 13;
    s.step_frame(0, 10);
    EXPECT_EQ(s.savedBlock[5], 99);
    EXPECT_EQ(s.savedBlock.back(), 0) << "the copy came from the session, not the image";
    // The 99 in the bike's copy does not leak into the image, which shows its own 11 again after
    // the step.
    EXPECT_EQ(s.world->memory[5], 11);
    EXPECT_EQ(s.world->memory[0x2D86F], 13);
}

}  // namespace
}  // namespace rivlox
