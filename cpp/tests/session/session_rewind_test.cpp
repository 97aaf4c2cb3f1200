// Keyframes and rewinding: a rewound race is the race as it first passed the
// target frame, bit for bit.
#include <random>

#include <gtest/gtest.h>

#include "records/world.hpp"
#include "rivlox/image.hpp"
#include "rivlox/memory_map.hpp"
#include "session_fixture.hpp"
#include "support/deep_hash.hpp"

namespace rivlox {
namespace {

using test::deep_state_hash;
using test::frame_hash;
using test::start_zero;
using test::step_frames;

// Keys were taken at frames 0, 20 and 40. The rewind restores key 40 and steps frames 40 and 41
// again from the recorded inputs, which differ from frame to frame so that a mix-up would show.
TEST(SessionRewind, FiveFramesBackFromFrame47) {
    Session s;
    start_zero(s);
    for (int f = 0; f < 47; ++f) s.step_frame(std::uint8_t(f * 7), 10);
    const std::vector<std::uint8_t> first = s.inputs;
    EXPECT_EQ(s.rewind(5), 42);
    EXPECT_EQ(s.frame, 42);
    ASSERT_EQ(s.keys.size(), 3u);
    EXPECT_EQ(s.keys.back()->frame, 40);
    EXPECT_EQ(s.inputs, std::vector<std::uint8_t>(first.begin(), first.begin() + 42));
}

// Only a limited run of keys is kept: after 501 frames the oldest is at 200. A rewind of zero or
// fewer frames returns the current frame, and one that reaches too far ends at the oldest key.
TEST(SessionRewind, StopsAtTheOldestKeyAndIgnoresNothingToDo) {
    Session s;
    start_zero(s);
    step_frames(s, 501, 1, 2);
    ASSERT_EQ(s.keys.front()->frame, 200);
    ASSERT_EQ(s.keys.back()->frame, 500);
    EXPECT_EQ(s.rewind(0), 501);
    EXPECT_EQ(s.rewind(-4), 501);
    EXPECT_EQ(s.rewind(1000), 200);
    EXPECT_EQ(s.inputs.size(), 200u);
    // Keys later than the target are dropped along with the inputs, which leaves key 200 alone.
    ASSERT_EQ(s.keys.size(), 1u);
    EXPECT_EQ(s.rewind(1), 200) << "the oldest key is at the current frame";
}

TEST(SessionRewind, KeysCanBeRestoredAgainAndAgain) {
    Session s;
    start_zero(s);
    step_frames(s, 25);
    const std::uint32_t hash = frame_hash(s);
    const std::uint64_t deep = deep_state_hash(*s.world);
    // Each round goes back to key 20 and steps the same five frames. If stepping changed anything
    // the key still shares with the live World, the second or third round would differ.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.rewind(5), 20);
        step_frames(s, 5);
        EXPECT_EQ(frame_hash(s), hash);
        EXPECT_EQ(deep_state_hash(*s.world), deep) << "the doubles as well as the image";
    }
}

TEST(SessionRewind, AKeyframeIsIndependentOfItsSource) {
    Session s;
    start_zero(s);
    s.step_frame(0, 10);
    // The reference is good only as long as the key stays in s.keys. This key was taken before the
    // first step, so it holds frame 0 and no inputs.
    const Session::Key& key = *s.keys.front();
    ASSERT_NE(key.world.get(), s.world.get());
    // The three changes touch the image, a plain double and a vector, since a copy could share any
    // of them by mistake.
    s.world->memory[0x100] = 0x55;
    s.world->player.car_speed = 3.0;
    s.world->eventHistory.push_back(CoreEvent{});
    EXPECT_EQ(key.world->memory[0x100], 0);
    EXPECT_EQ(key.world->player.car_speed, 0.0);
    EXPECT_TRUE(key.world->eventHistory.empty());

    // The hash is taken before the restore, so the live World is compared with the key as it was
    // then.
    const std::uint64_t keyState = deep_state_hash(*key.world);
    s.restore_keyframe(key);
    EXPECT_NE(s.world.get(), key.world.get()) << "restoring takes a copy; the key keeps its own";
    EXPECT_EQ(s.world->memory, key.world->memory);
    EXPECT_EQ(deep_state_hash(*s.world), keyState);
    EXPECT_EQ(s.frame, 0);
    EXPECT_TRUE(s.inputs.empty());
}

TEST(SessionRewind, AnalogRecordAfterARewindContinuesFromTheKey) {
    Session s;
    start_zero(s);
    const RawSubStepInput a[2] = {RawSubStepInput{1, 0, 3000, 0, 0}, RawSubStepInput{1, 0, 3000, 0, 0}};
    for (int f = 0; f < 24; ++f) s.step(0, a, 2);
    // The analog record holds changes only, so 24 equal frames leave a single entry.
    ASSERT_EQ(s.analogChanges.size(), 1u);
    EXPECT_EQ(s.rewind(2), 22);
    // Frames 20 and 21 are stepped again from key 20. They must not add a second entry, and
    // lastAnalog must come back too, or the next equal step would count as a change.
    EXPECT_EQ(s.analogChanges.size(), 1u);
    EXPECT_EQ(s.lastAnalog, a[0]);
    s.step(0, a, 2);
    EXPECT_EQ(s.analogChanges.size(), 1u) << "the same input as the restored last one records nothing";
    // A step without analog input differs from the last one, so it is recorded.
    s.step_frame(0, 2);
    EXPECT_EQ(s.analogChanges.size(), 2u);
}

TEST(SessionRewind, BikeControlsReplayAndOnlyTheEarlierOnesStay) {
    Session s;
    start_zero(s);
    const char id[4] = {'B', 'K', '0', '1'};
    // The id in the race setup and the four-byte key of jsonBikes must match for the player's car
    // to count as a bike.
    for (std::uint32_t i = 0; i < 4; ++i)
        ds_set(s.world->memory, ds::kRaceSetup[race_setup::kCarId[i]], std::uint8_t(id[i]));
    s.world->jsonBikes[std::string(id, 4)] = BikeParams{};
    s.bikeVariant = 2;
    std::vector<double> controlByFrame;
    for (int f = 0; f < 45; ++f) {
        // The division is whole, so the steering holds for four frames and then rises by 10: -50
        // for frames 0 to 3, -40 for 4 to 7, up to 60 at frame 44.
        s.bikeSteer = (f / 4) * 10 - 50;
        s.step_frame(0, 10);
        controlByFrame.push_back(s.world->bikeControl);
    }
    const std::vector<BikeControlRecord> all = s.bikeControlChanges;
    s.bikeSteer = 127;  // the live value must not leak into the re-stepped frames
    EXPECT_EQ(s.rewind(12), 33);
    // At frame 33 the last frame stepped is 32, so its control is the one in force.
    EXPECT_EQ(s.world->bikeControl, controlByFrame[32]);
    EXPECT_FALSE(s.replayBikeControl);
    // Frame 33 is the next to be stepped, so records from there on belong to the part that was
    // undone.
    std::vector<BikeControlRecord> below;
    for (const BikeControlRecord& r : all)
        if (r.frame < 33) below.push_back(r);
    EXPECT_EQ(s.bikeControlChanges, below);
}

// Per-frame trace of what a replay compares, and of all the World state the
// world step carries between frames.
struct TraceEntry {
    std::uint32_t hash;
    std::uint64_t deep;
    friend bool operator==(const TraceEntry&, const TraceEntry&) = default;
};

TraceEntry trace(const Session& s) { return TraceEntry{frame_hash(s), deep_state_hash(*s.world)}; }

// An empty analog list means a frame without analog input; otherwise it holds one entry for each
// sub-step.
struct FrameInput {
    std::uint8_t input;
    std::vector<RawSubStepInput> analog;
};

void step_input(Session& s, const FrameInput& in, int subSteps) {
    // An empty vector's data() need not be null, so null is passed explicitly.
    s.step(in.input, in.analog.empty() ? nullptr : in.analog.data(), subSteps);
}

// A start image whose car records and data segment are not zero, so the
// mirror and the hash see varied bytes.
std::vector<std::uint8_t> varied_image(std::mt19937& rng) {
    // The generator comes in by reference and goes on to make the script, so a seed fixes the
    // image and all later choices.
    std::vector<std::uint8_t> image(kMinImageSize, 0);
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::size_t i = kDataSegment; i < kDataSegment + 0x10000; ++i) image[i] = std::uint8_t(byte(rng));
    image[ds_address(ds::kRaceSetup[race_setup::kOpponent])] = 0;  // no opponent: the path tables are noise here
    return image;
}

// One session runs the script straight through and records a trace for each frame. A second runs
// the same script with random rewinds and must match that trace after every step and every rewind.
TEST(SessionRewind, RewindsReproduceTheStraightTrace) {
    for (std::uint32_t seed : {1u, 2u, 3u, 20240611u}) {
        std::mt19937 rng(seed);
        const std::vector<std::uint8_t> image = varied_image(rng);
        const int frames = 130;
        const int subSteps = 1 + int(rng() % 12);
        std::vector<FrameInput> script(frames);
        for (FrameInput& f : script) {
            f.input = std::uint8_t(rng());
            if (rng() % 3 == 0) {
                f.analog.resize(std::size_t(subSteps));
                for (RawSubStepInput& a : f.analog)
                    a = RawSubStepInput{int(rng() % 4), int(rng() % 65535) - 32767, int(rng() % 65536),
                                        int(rng() % 65536), int(rng() % 65536)};
            }
        }

        Session straight;
        ASSERT_TRUE(straight.start(image, "", ""));
        std::vector<TraceEntry> expected;
        for (const FrameInput& f : script) {
            step_input(straight, f, subSteps);
            expected.push_back(trace(straight));
        }

        Session rewound;
        // The key spacing, from 1 to 25 frames, changes only how many frames a rewind steps again,
        // so the result must not depend on it.
        rewound.keyInterval = 1 + int(rng() % 25);
        ASSERT_TRUE(rewound.start(image, "", ""));
        std::vector<TraceEntry> seen(frames);
        int rewinds = 0;
        while (rewound.frame < frames) {
            // The script is indexed by the session's own frame, so after a rewind the same inputs
            // are fed again. The step has then advanced the counter, hence frame - 1 for the
            // trace.
            step_input(rewound, script[std::size_t(rewound.frame)], subSteps);
            seen[std::size_t(rewound.frame - 1)] = trace(rewound);
            ASSERT_EQ(seen[std::size_t(rewound.frame - 1)], expected[std::size_t(rewound.frame - 1)])
                << "seed " << seed << " frame " << rewound.frame - 1;
            // The cap makes the loop end: a rewind comes about every 6 frames and goes back up to
            // 59, more than is gained in between.
            if (rewinds < 40 && rng() % 6 == 0) {
                const int back = int(rng() % 60);
                const std::int32_t target = rewound.rewind(back);
                ++rewinds;
                ASSERT_EQ(rewound.inputs.size(), std::size_t(target));
                for (std::int32_t f = 0; f < target; ++f)
                    ASSERT_EQ(rewound.inputs[std::size_t(f)], script[std::size_t(f)].input);
                // At frame 0 no frame has been completed, so there is no trace to compare with.
                if (target > 0) {
                    ASSERT_EQ(trace(rewound), expected[std::size_t(target - 1)])
                        << "seed " << seed << " after rewind to " << target;
                }
            }
        }
        EXPECT_EQ(rewound.world->memory, straight.world->memory) << "seed " << seed;
        EXPECT_EQ(rewound.analogChanges, straight.analogChanges) << "seed " << seed;
        // A run with hardly any rewinds would prove little, so their number is checked as well.
        EXPECT_GT(rewinds, 5);
    }
}

}  // namespace
}  // namespace rivlox
