// The opponent's car: sub-steps one by one or all at once, the stop after a
// crash, the write-back and the single restore of the exact buffers.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "opponent_fixture.hpp"
#include "records/world.hpp"
#include "vehicle/car_models.hpp"

namespace rivlox::opponent_test {
namespace {

constexpr int kAccelerate = 1;
// None of these bytes is zero, so a place cleared by wipe() can't pass for one that holds the
// buffer.
const std::vector<std::uint8_t> kExactBytes = {0xA5, 0x5A, 0xC3, 0x3C};

// Where the first exact buffer goes back into the element table.
std::uint64_t exact_place(const Image& m) {
    const FarPtr records = ds_get(m, ds::kElementRecords);
    // Segment times 16 plus offset gives the linear address; the buffer's place lies 6120 bytes
    // past the start of the table.
    return std::uint64_t(records.segment) * 16 + records.offset + 6120;
}

// One race with known marker bytes in its first exact buffer. The order is wipe(),
// update_opponent_car(), restored(): without the wipe, bytes left by an earlier write-back would
// still match.
struct CarRace {
    Session s;
    World& w() { return *s.world; }
    Image& mem() { return s.world->memory; }

    CarRace() {
        start_race(s, "VELKA", R"({"noCars":true})");
        // EXPECT, because gtest's ASSERT returns from the function and can't be used in a
        // constructor.
        EXPECT_NE(ds_get(mem(), ds::kElementRecords).segment, 0) << "the element table has a segment";
        w().exactBuffers[0] = kExactBytes;
    }
    // Whether the exact buffer was written back since `wipe`.
    bool restored() {
        std::vector<std::uint8_t> b(kExactBytes.size());
        lin_read(mem(), exact_place(mem()), b.data(), b.size());
        return b == kExactBytes;
    }
    void wipe() { lin_fill(mem(), exact_place(mem()), 0, kExactBytes.size()); }
    std::vector<std::uint8_t> record() {
        std::vector<std::uint8_t> r(kCarRecordSize);
        lin_read(mem(), ds_address(kOpponentRecord), r.data(), r.size());
        return r;
    }
};

// Compares the whole memory, so both worlds must have had their exact buffers wiped and restored
// alike before the call.
void expect_same_car(const World& a, const World& b) {
    EXPECT_EQ(a.memory, b.memory);
    // Stops here on a mismatch, since the loop indexes b by a's size.
    ASSERT_EQ(a.opponentPoses.size(), b.opponentPoses.size());
    for (std::size_t k = 0; k < a.opponentPoses.size(); ++k) {
        EXPECT_EQ(a.opponentPoses[k].position.x, b.opponentPoses[k].position.x) << k;
        EXPECT_EQ(a.opponentPoses[k].position.z, b.opponentPoses[k].position.z) << k;
        EXPECT_EQ(a.opponentPoses[k].angles, b.opponentPoses[k].angles) << k;
    }
    EXPECT_EQ(a.opponent.carPosition, b.opponent.carPosition);
    EXPECT_EQ(a.opponent.car_speed2, b.opponent.car_speed2);
    EXPECT_EQ(a.opponent.car_currpm, b.opponent.car_currpm);
}

TEST(OpponentCar, SubStepsOneByOneEqualOneCall) {
    CarRace whole, single;
    // Later frames start from a resync.
    for (int frame = 0; frame < 6; ++frame) {
        whole.wipe();
        // Sub-step -1 runs all 8 sub-steps in one call; an index from 0 to 7 runs that one alone.
        update_opponent_car(whole.w(), kAccelerate, 8, -1);
        EXPECT_TRUE(whole.restored());

        single.wipe();
        for (int k = 0; k < 8; ++k) {
            update_opponent_car(single.w(), kAccelerate, 8, k);
            // The exact buffers go back once, after the last sub-step.
            if (k < 7) {
                EXPECT_FALSE(single.restored()) << k;
                // Clears the place again so that a wrong restore at one k doesn't also fail the
                // checks after it.
                single.wipe();
            }
        }
        EXPECT_TRUE(single.restored());
        expect_same_car(whole.w(), single.w());
    }
    // Six frames of 8 sub-steps leave 8 poses, not 48: the list starts afresh with each frame.
    EXPECT_EQ(whole.w().opponentPoses.size(), 8u);
    EXPECT_GT(whole.w().opponent.car_speed2, 0) << "the car accelerates";
    // Compared with a newly built start image, as the race's own memory has already moved on.
    EXPECT_NE(car_position(whole.mem(), kOpp), car_position(start_image("VELKA"), kOpp)) << "and moves";
}

TEST(OpponentCar, ACrashStopsTheRestOfTheFrame) {
    CarRace r;
    update_opponent_car(r.w(), kAccelerate, 8, 0);
    update_opponent_car(r.w(), kAccelerate, 8, 1);
    // The car is crashed when sub-step 2 runs.
    set_opp(r.mem(), opp::kRaceState, 1);
    // From here a restore can come only from sub-step 2.
    r.wipe();
    update_opponent_car(r.w(), kAccelerate, 8, 2);
    EXPECT_TRUE(r.w().opponentHalted);
    EXPECT_TRUE(r.restored()) << "the stop writes the car back and restores the buffers";
    // Sub-steps 0 and 1 left a pose each, and the stopping sub-step adds the third.
    EXPECT_EQ(r.w().opponentPoses.size(), 3u);
    EXPECT_EQ(r.w().opponentSnapshot, r.record());

    const Point stopped = car_position(r.mem(), kOpp);
    // The remaining sub-steps must change nothing: no restore, no new pose, the same position and
    // snapshot.
    for (int k = 3; k < 8; ++k) {
        r.wipe();
        update_opponent_car(r.w(), kAccelerate, 8, k);
        EXPECT_FALSE(r.restored()) << k;
    }
    EXPECT_EQ(r.w().opponentPoses.size(), 3u);
    EXPECT_EQ(car_position(r.mem(), kOpp), stopped);
    EXPECT_EQ(r.w().opponentSnapshot, r.record());
}

TEST(OpponentCar, ACarCrashedAtTheFrameStartKeepsMoving) {
    CarRace r;
    // Set before sub-step 0, unlike the crash in the test above, which comes between two sub-steps
    // and halts the car.
    set_opp(r.mem(), opp::kRaceState, 1);
    set_opp(r.mem(), opp::kSpeed, 8000);
    set_opp(r.mem(), opp::kSpeed2, 8000);
    const Point start = car_position(r.mem(), kOpp);
    update_opponent_car(r.w(), 0, 8, -1);
    EXPECT_FALSE(r.w().opponentHalted);
    EXPECT_EQ(r.w().opponentPoses.size(), 8u);
    EXPECT_NE(car_position(r.mem(), kOpp), start);
}

TEST(OpponentCar, TheFirstCallLoadsTheRecordLaterCallsResync) {
    CarRace r;
    EXPECT_FALSE(r.w().opponentLoaded);
    update_opponent_car(r.w(), 0, 1, -1);
    EXPECT_TRUE(r.w().opponentLoaded);
    // SRNA is start_race's default opponent, so the id shows that the record was read.
    EXPECT_EQ(r.w().opponent.carId, "SRNA");
    EXPECT_EQ(r.w().opponentSnapshot, r.record());
    EXPECT_EQ(r.w().opponentPoses.size(), 1u);

    // What the driver writes into the record reaches the car state.
    set_opp(r.mem(), opp::kSteering, -21);
    // The car is already loaded, so the new steering value can arrive only through the resync.
    update_opponent_car(r.w(), 0, 1, -1);
    EXPECT_EQ(r.w().opponentPoses.back().steering, -21);
    EXPECT_EQ(r.w().opponent.car_steeringAngle, -21);
}

}  // namespace
}  // namespace rivlox::opponent_test
