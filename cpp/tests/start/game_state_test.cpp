#include <string>

#include <gtest/gtest.h>

#include "classic/classic_trig.hpp"
#include "rivlox/track_check.hpp"
#include "rivlox/track_setup.hpp"
#include "sample_files.hpp"
#include "start/fatal.hpp"
#include "start/game_state.hpp"

namespace {

using namespace classic_start_test;
using namespace rivlox;
using namespace rivlox::car_record;

// The image right after the set-up of the short loop without opponent.
Image started() {
    Image out;
    std::string message;
    EXPECT_EQ(track_setup(base_image(), request("OKRUH", "ZUBR"), out, &message), 0) << message;
    return out;
}

TEST(InitGameState, ConstantsFromTheFrameRate) {
    struct Case {
        int fps, steering, raceFrames, frameTime;
    };
    for (const Case& c : {Case{10, 74, 300, 10}, Case{20, 10, 600, 5}}) {
        Image mem = started();
        ds_set(mem, ds::kFramesPerSecond, std::uint16_t(c.fps));
        init_game_state(mem);
        // The steering table's offset: 6 in its high byte.
        EXPECT_EQ(ds_get(mem, ds::kSteeringTable), (6 << 8) | c.steering) << c.fps;
        EXPECT_EQ(ds_get(mem, ds::kRaceFrames), c.raceFrames) << c.fps;
        EXPECT_EQ(ds_get(mem, ds::kFrameTime), c.frameTime) << c.fps;
    }
}

TEST(InitGameState, FrameRateZeroThrowsAfterTheFirstWrites) {
    Image mem = started();
    ds_set(mem, ds::kFramesPerSecond, 0);
    ds_set(mem, ds::kTimeBonus, 0xFFFF);
    ds_set(mem, ds::kFrameTime, 0x1234);
    ds_set(mem, ds::kByte931A, 0x77);
    std::string text;
    try {
        init_game_state(mem);
    } catch (const Fatal& f) {
        text = f.what();
    }
    EXPECT_EQ(text, "init_game_state: framespersec 0");
    EXPECT_EQ(ds_get(mem, ds::kTimeBonus), 0);
    EXPECT_EQ(ds_get(mem, ds::kSteeringTable), ds::kSteeringTable20.offset);
    EXPECT_EQ(ds_get(mem, ds::kRaceFrames), 0);
    EXPECT_EQ(ds_get(mem, ds::kFrameTime), 0x1234);
    EXPECT_EQ(ds_get(mem, ds::kByte931A), 0x77);
}

// At D000:0000 the flags of 110 records of 1120 bytes are cleared (the 59th
// and later ones lie in the next 64 KiB segment); at any other pointer 20.
TEST(InitGameState, ClearsTheObjectRecordFlags) {
    for (auto [pointer, count] : {std::pair{FarPtr{0, 0xD000}, 110}, std::pair{FarPtr{0x10, 0x3000}, 20}}) {
        Image mem = started();
        ds_set(mem, ds::kObjectBlocks, pointer);
        for (int i = 0; i <= count; ++i) set_lin_byte(mem, pointer.linear() + 1012 + 1120u * i, 0xFF);
        init_game_state(mem);
        for (int i = 0; i < count; ++i) EXPECT_EQ(lin_byte(mem, pointer.linear() + 1012 + 1120u * i), 0) << i;
        EXPECT_EQ(lin_byte(mem, pointer.linear() + 1012 + 1120u * count), 0xFF);
    }
}

TEST(InitGameState, OpponentTargetOnlyWithAnOpponentButTheRecordAlwaysPlaced) {
    for (int opponent : {0, 1}) {
        Image mem = started();
        ds_set(mem, ds::kRaceSetup[race_setup::kOpponent], std::uint8_t(opponent));
        const auto target = ds_bytes_of(ds::kOpponentRecord[kAimTarget]);
        for (std::uint32_t k = 0; k < AimTarget::kSize; ++k) ds_set(mem, target[k], 0x55);
        ds_set(mem, ds::kOpponentRecord[kPosition[0]], 0x1111);
        init_game_state(mem);
        EXPECT_EQ(std::uint8_t(
                      ds_get(mem, ds::kOpponentRecord[car_record::kAimTarget][aim_target::kAim][point3::kX])) == 0x55,
                  opponent == 0)
            << opponent;
        EXPECT_EQ(ds_get(mem, ds::kOpponentRecord[car_record::kAimStep]), opponent) << opponent;
        EXPECT_EQ(ds_get(mem, ds::kOpponentRecord[kPosition[0]]), (13 * 1024 + 512 - 36) * 64) << opponent;
    }
}

// Facing east, the player stands 210 units west of the tile's centre and 36
// to its right (south); the heading word is the negated angle.
TEST(PlaceStartCar, PositionFromHeadingAndSide) {
    Image mem = started();
    ds_set(mem, ds::kStartHeading, 0x100);
    ds_set(mem, ds::kStartColumn, 3);
    ds_set(mem, ds::kStartRow, 4);
    place_start_car(mem, ds::kPlayerRecord, ds::kPlayerSimBlock, 0, 0x100);
    EXPECT_EQ(ds_get(mem, ds::kPlayerRecord[kPosition[0]]), (3 * 1024 + 512 - 210) * 64);
    EXPECT_EQ(ds_get(mem, ds::kPlayerRecord[kPosition[2]]), ((29 - 4) * 1024 + 512 - 36) * 64);
    EXPECT_EQ(std::uint16_t(ds_get(mem, ds::kPlayerRecord[car_record::kHeading])), 0xFF00);
    EXPECT_EQ(ds_get(mem, ds::kPlayerRecord[car_record::kTransmission]), 0);
}

TEST(WriteCarStartFields, FieldsFromTheSimulationBlock) {
    Image mem = started();
    const DsRecord<CarRecord> r = ds::kPlayerRecord;
    const DsRecord<SimBlock> b = ds::kPlayerSimBlock;
    write_car_start_fields(mem, r, b, 1, -64, 128, 640, 0x300);
    EXPECT_EQ(ds_get(mem, r[kPosition[0]]), -64);
    EXPECT_EQ(ds_get(mem, r[kPosition[1]]), 128 + 512);
    EXPECT_EQ(ds_get(mem, r[kPositionCopy[1]]), 128);
    EXPECT_EQ(ds_get(mem, r[kCurrRpm]), ds_get(mem, b[sim_block::kIdleRpm]));          // rpm from the idle speed
    EXPECT_EQ(ds_get(mem, r[kGearRatio]), ds_get(mem, b[sim_block::kGearRatios[1]]));  // first gear's ratio
    EXPECT_EQ(ds_get(mem, r[kGearRatioShr8]), ds_get(mem, b[sim_block::kGearRatios[1]]) >> 8);
    EXPECT_EQ(ds_get(mem, r[kKnobX]), ds_get(mem, b[sim_block::kKnobX[1]]));
    EXPECT_EQ(ds_get(mem, r[kKnobY2]), ds_get(mem, b[sim_block::kKnobY[1]]));
    EXPECT_EQ(ds_get(mem, r[kSurfaceGripSum]), 1000);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(ds_get(mem, r[kWheelVectors[k]][point3::kX]), -1);
        EXPECT_EQ(ds_get(mem, r[kWheelVectors[k]][point3::kY]), 2);
        EXPECT_EQ(ds_get(mem, r[kWheelVectors[k]][point3::kZ]), 10);
    }
    const std::pair<DsField<CarRecord, std::uint8_t>, int> bytes[] = {
        {kSumSurfFrontWheels, 2}, {kSumSurfRearWheels, 2}, {kSumSurfAllWheels, 4}, {kWheelSurface[3], 1},
        {kCrashBmpFlag, 0},       {kTransmission, 1},      {kAimStep, 0},          {kFieldCF, 1}};
    EXPECT_EQ(ds_get(mem, r[kCurrentGear]), 1);
    for (const auto& [field, v] : bytes) EXPECT_EQ(ds_get(mem, r[field]), v) << field.offset;
}

// The aim points of a path piece, forwards and through its end 1 (backwards,
// the two ends of each segment swapped).
TEST(OpponentWaypoint, AimPointsOfAPiece) {
    Image mem = started();
    // Path index 2 of the ring is the corner at (13, 13), entered from the
    // south through its end 1: its seven aim points (from one side of the
    // tile to the other in sixths of the quarter turn) run backwards.
    const FarPtr conns = ds_get(mem, ds::kPathConnections);
    ASSERT_EQ(far_byte(mem, conns, 2), 0x10);
    const DsRecord<AimTarget> target = ds::kPlayerRecord[kAimTarget];
    const DsRecord<Point3> aim = target[aim_target::kAim];
    EXPECT_FALSE(opponent_waypoint(mem, 2, target, 0, std::nullopt));
    const int first[3] = {ds_get(mem, aim[point3::kX]), ds_get(mem, aim[point3::kY]), ds_get(mem, aim[point3::kZ])};
    for (int step = 1; step < 6; ++step) EXPECT_FALSE(opponent_waypoint(mem, 2, target, step, std::nullopt)) << step;
    EXPECT_TRUE(opponent_waypoint(mem, 2, target, 6, std::nullopt));
    // The first aim point lies in the tile's south half, the last in its east
    // half (the corner joins the east and south sides).
    const int cx = 13 * 1024 + 512, cz = (29 - 13) * 1024 + 512;
    EXPECT_LT(first[2], cz);
    EXPECT_EQ(first[1], -1);
    EXPECT_GT(ds_get(mem, aim[point3::kX]), cx);
    EXPECT_EQ(ds_get(mem, target[aim_target::kSecondList]), 0);
    // The target speed of a corner: 48 mph; without a speed byte none is written.
    ds_set(mem, ds::kTargetSpeeds[1], 48);
    ds_set(mem, ds::kTargetSpeed, 0);
    opponent_waypoint(mem, 2, target, 0, ds::kTargetSpeed);
    EXPECT_EQ(ds_get(mem, ds::kTargetSpeed), 48);
}

}  // namespace
