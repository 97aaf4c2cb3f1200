#include <string>

#include <gtest/gtest.h>

#include "classic/classic_trig.hpp"
#include "start/fatal.hpp"
#include "start/game_state.hpp"
#include "rivlox/track_check.hpp"
#include "rivlox/track_setup.hpp"
#include "sample_files.hpp"

namespace {

using namespace classic_start_test;
using namespace rivlox;
namespace gs = rivlox::game_state_ds;

// The image right after the set-up of the short loop without opponent.
Image started() {
    Image out;
    std::string message;
    EXPECT_EQ(track_setup(base_image(), request("OKRUH", "ZUBR"), out, &message), 0) << message;
    return out;
}

std::int32_t dword(const Image& mem, std::uint32_t at) {
    return std::int32_t(ds_word(mem, at) | (std::uint32_t(ds_word(mem, at + 2)) << 16));
}

TEST(InitGameState, ConstantsFromTheFrameRate) {
    struct Case {
        int fps, steering, raceFrames, frameTime;
    };
    for (const Case& c : {Case{10, 74, 300, 10}, Case{20, 10, 600, 5}}) {
        Image mem = started();
        set_ds_word(mem, gs::kFramesPerSecond, std::uint16_t(c.fps));
        init_game_state(mem);
        EXPECT_EQ(ds_byte(mem, gs::kSteeringTable), c.steering) << c.fps;
        EXPECT_EQ(ds_byte(mem, gs::kSteeringTable + 1), 6) << c.fps;
        EXPECT_EQ(ds_word(mem, gs::kRaceFrames), c.raceFrames) << c.fps;
        EXPECT_EQ(ds_word(mem, gs::kFrameTime), c.frameTime) << c.fps;
    }
}

TEST(InitGameState, FrameRateZeroThrowsAfterTheFirstWrites) {
    Image mem = started();
    set_ds_word(mem, gs::kFramesPerSecond, 0);
    set_ds_word(mem, 0xA2B4, 0xFFFF);
    set_ds_word(mem, gs::kFrameTime, 0x1234);
    set_ds_byte(mem, 0x931A, 0x77);
    std::string text;
    try {
        init_game_state(mem);
    } catch (const Fatal& f) {
        text = f.what();
    }
    EXPECT_EQ(text, "init_game_state: framespersec 0");
    EXPECT_EQ(ds_word(mem, 0xA2B4), 0);
    EXPECT_EQ(ds_byte(mem, gs::kSteeringTable), 10);
    EXPECT_EQ(ds_byte(mem, gs::kSteeringTable + 1), 6);
    EXPECT_EQ(ds_word(mem, gs::kRaceFrames), 0);
    EXPECT_EQ(ds_word(mem, gs::kFrameTime), 0x1234);
    EXPECT_EQ(ds_byte(mem, 0x931A), 0x77);
}

// At D000:0000 the flags of 110 records of 1120 bytes are cleared (the 59th
// and later ones lie in the next 64 KiB segment); at any other pointer 20.
TEST(InitGameState, ClearsTheObjectRecordFlags) {
    for (auto [pointer, count] : {std::pair{FarPtr{0, 0xD000}, 110}, std::pair{FarPtr{0x10, 0x3000}, 20}}) {
        Image mem = started();
        set_ds_farptr(mem, gs::kObjectBlocks, pointer);
        for (int i = 0; i <= count; ++i) set_lin_byte(mem, pointer.linear() + 1012 + 1120u * i, 0xFF);
        init_game_state(mem);
        for (int i = 0; i < count; ++i) EXPECT_EQ(lin_byte(mem, pointer.linear() + 1012 + 1120u * i), 0) << i;
        EXPECT_EQ(lin_byte(mem, pointer.linear() + 1012 + 1120u * count), 0xFF);
    }
}

TEST(InitGameState, OpponentTargetOnlyWithAnOpponentButTheRecordAlwaysPlaced) {
    for (int opponent : {0, 1}) {
        Image mem = started();
        set_ds_byte(mem, gs::kOpponentNumber, std::uint8_t(opponent));
        for (std::uint32_t k = 0; k < 19; ++k) set_ds_byte(mem, gs::kOpponentTarget + k, 0x55);
        set_ds_word(mem, gs::kOpponentRecord + 0, 0x1111);
        init_game_state(mem);
        EXPECT_EQ(ds_byte(mem, gs::kOpponentTarget) == 0x55, opponent == 0) << opponent;
        EXPECT_EQ(ds_byte(mem, gs::kOpponentRecord + 206), opponent) << opponent;
        EXPECT_EQ(dword(mem, gs::kOpponentRecord + 0), (13 * 1024 + 512 - 36) * 64) << opponent;
    }
}

// Facing east, the player stands 210 units west of the tile's centre and 36
// to its right (south); the heading word is the negated angle.
TEST(PlaceStartCar, PositionFromHeadingAndSide) {
    Image mem = started();
    set_ds_word(mem, track_check_ds::kStartHeading, 0x100);
    set_ds_byte(mem, track_check_ds::kStartColumn, 3);
    set_ds_byte(mem, track_check_ds::kStartRow, 4);
    place_start_car(mem, gs::kPlayerRecord, gs::kPlayerBlock, 0, 0x100);
    EXPECT_EQ(dword(mem, gs::kPlayerRecord + 0), (3 * 1024 + 512 - 210) * 64);
    EXPECT_EQ(dword(mem, gs::kPlayerRecord + 8), ((29 - 4) * 1024 + 512 - 36) * 64);
    EXPECT_EQ(ds_word(mem, gs::kPlayerRecord + 24), 0xFF00);
    EXPECT_EQ(ds_byte(mem, gs::kPlayerRecord + 204), 0);
}

TEST(WriteCarStartFields, FieldsFromTheSimulationBlock) {
    Image mem = started();
    const std::uint32_t r = gs::kPlayerRecord, b = gs::kPlayerBlock;
    write_car_start_fields(mem, r, b, 1, -64, 128, 640, 0x300);
    EXPECT_EQ(dword(mem, r + 0), -64);
    EXPECT_EQ(dword(mem, r + 4), 128 + 512);
    EXPECT_EQ(dword(mem, r + 16), 128);
    EXPECT_EQ(ds_word(mem, r + 34), ds_word(mem, b + 6));   // rpm from the idle speed
    EXPECT_EQ(ds_word(mem, r + 48), ds_word(mem, b + 16));  // first gear's ratio
    EXPECT_EQ(ds_word(mem, r + 50), ds_word(mem, b + 16) >> 8);
    EXPECT_EQ(ds_word(mem, r + 52), ds_word(mem, b + 32));
    EXPECT_EQ(ds_word(mem, r + 60), ds_word(mem, b + 34));
    EXPECT_EQ(ds_word(mem, r + 70), 1000);
    for (std::uint32_t k = 0; k < 8; ++k) {
        EXPECT_EQ(ds_sword(mem, r + 116 + 6 * k), -1);
        EXPECT_EQ(ds_sword(mem, r + 118 + 6 * k), 2);
        EXPECT_EQ(ds_sword(mem, r + 120 + 6 * k), 10);
    }
    const int bytes[][2] = {{190, 1}, {191, 2}, {192, 2}, {193, 4}, {197, 1}, {201, 0}, {204, 1}, {206, 0}, {207, 1}};
    for (const auto& [at, v] : bytes) EXPECT_EQ(ds_byte(mem, r + std::uint32_t(at)), v) << at;
}

// The aim points of a path piece, forwards and through its end 1 (backwards,
// the two ends of each segment swapped).
TEST(OpponentWaypoint, AimPointsOfAPiece) {
    Image mem = started();
    // Path index 2 of the ring is the corner at (13, 13), entered from the
    // south through its end 1: its seven aim points (from one side of the
    // tile to the other in sixths of the quarter turn) run backwards.
    const FarPtr conns = ds_farptr(mem, track_check_ds::kPathConnections);
    ASSERT_EQ(far_byte(mem, conns, 2), 0x10);
    const std::uint32_t target = 0x8F1A;
    EXPECT_FALSE(opponent_waypoint(mem, 2, target, 0, 0));
    const int first[3] = {ds_sword(mem, target), ds_sword(mem, target + 2), ds_sword(mem, target + 4)};
    for (int step = 1; step < 6; ++step) EXPECT_FALSE(opponent_waypoint(mem, 2, target, step, 0)) << step;
    EXPECT_TRUE(opponent_waypoint(mem, 2, target, 6, 0));
    // The first aim point lies in the tile's south half, the last in its east
    // half (the corner joins the east and south sides).
    const int cx = 13 * 1024 + 512, cz = (29 - 13) * 1024 + 512;
    EXPECT_LT(first[2], cz);
    EXPECT_EQ(first[1], -1);
    EXPECT_GT(ds_sword(mem, target), cx);
    EXPECT_EQ(ds_byte(mem, target + 18), 0);
    // The target speed of a corner: 48 mph; a speed offset of 0 writes none.
    set_ds_byte(mem, 0x95E1, 48);
    set_ds_byte(mem, gs::kTargetSpeed, 0);
    opponent_waypoint(mem, 2, target, 0, gs::kTargetSpeed);
    EXPECT_EQ(ds_byte(mem, gs::kTargetSpeed), 48);
}

}  // namespace
