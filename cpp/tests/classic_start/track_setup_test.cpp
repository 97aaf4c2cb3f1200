/*
 * Runs the track set-up on the generated sample tracks and cars, then checks that the resulting
 * image can start a session. Each parameter set names a track, a car and perhaps an opponent's
 * car, along with the path length and jump count expected from the track.
 */
#include <string>

#include <gtest/gtest.h>

#include "rivlox/game_state.hpp"
#include "rivlox/session.hpp"
#include "rivlox/track_check.hpp"
#include "rivlox/track_setup.hpp"
#include "sample_files.hpp"

namespace {

using namespace classic_start_test;
using namespace rivlox;

struct DemoStart {
    const char* track;
    const char* car;
    const char* oppCar;  // empty: no opponent
    int pieces;
    int jumps;
};

class DemoTracks : public ::testing::TestWithParam<DemoStart> {};

TEST_P(DemoTracks, BuildAnImageThatStartsASession) {
    const DemoStart& d = GetParam();
    const TrackSetupInput in =
        *d.oppCar ? request_with_opponent(d.track, d.car, d.oppCar) : request(d.track, d.car);
    Image out;
    // Starts non-empty so that the check below proves a successful set-up clears it.
    std::string message = "not emptied";
    ASSERT_EQ(track_setup(base_image(), in, out, &message), 0) << message;
    EXPECT_EQ(message, "");
    // Fatal, because the reads below index into the image.
    ASSERT_GE(out.size(), kMinImageSize);

    EXPECT_EQ(ds_word(out, track_check_ds::kPathLength), d.pieces);
    EXPECT_EQ(ds_byte(out, track_check_ds::kJumpCount), d.jumps);
    // One checkpoint per three pieces, rounded down and capped at 64: 12 pieces give 4 and 31 give
    // 10.
    EXPECT_EQ(ds_byte(out, track_check_ds::kCheckpointCount), std::min(d.pieces / 3, 64));
    // The race set-up block: car id, automatic gearbox, name, frame rate.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[ds_address(setup_ds::kRaceSetup)]), 4), d.car);
    EXPECT_EQ(ds_byte(out, setup_ds::kRaceSetup + 5), 1);
    EXPECT_EQ(ds_byte(out, setup_ds::kRaceSetup + 22), 20);
    EXPECT_EQ(ds_word(out, game_state_ds::kFramesPerSecond), 20);

    Session session;
    std::string error;
    EXPECT_TRUE(session.start(out, "", "", &error)) << error;
}

INSTANTIATE_TEST_SUITE_P(Samples, DemoTracks,
                         ::testing::Values(DemoStart{"OKRUH", "ZUBR", "", 12, 0},
                                           DemoStart{"OKRUH", "SRNA", "ZUBR", 12, 0},
                                           DemoStart{"VELKA", "SRNA", "", 31, 1},
                                           DemoStart{"VELKA", "ZUBR", "SRNA", 31, 1}));

}  // namespace
