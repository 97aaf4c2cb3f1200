// Chassis impacts: hard landings, wall hits and water against the crash
// rows, and the telemetry record's layout.
#include <gtest/gtest.h>

#include "chassis/chassis_telemetry.hpp"
#include "classic/classic_car.hpp"
#include "models/chassis_rig.hpp"

namespace {

using namespace chassis_test;
namespace ct = chassis_telemetry;

// Collects what one pass of the impact stage reports: the step's event bits, the crash flag and
// the values of the kind 2 events. The tests set landing speeds, wall contact or wheel surfaces on
// a rig by hand and compare the outcome with the limits of the chosen crash row. The telemetry
// tests use the same rig and check the record written from its state.
struct Outcome {
    int bits = 0;
    bool crashed = false;
    std::vector<double> events;
};

Outcome outcome_of(ChassisRig& rig) {
    // Bits and events are cleared so that they belong to this call alone. The crash flag is not
    // cleared, which is why each case builds a new rig.
    rig.world->stepEventBits = 0;
    rig.world->stepEvents.clear();
    chassis::impacts(rig.call);
    Outcome o;
    o.bits = rig.world->stepEventBits;
    o.crashed = rig.car.car_crashBmpFlag != 0;
    for (const StepEvent& e : rig.world->stepEvents)
        if (e.kind == 2) o.events.push_back(e.value);
    return o;
}

TEST(ChassisImpacts, LandingsAgainstTheHardAndTheCrashSpeed) {
    struct Case {
        const char* what;
        double classic;  // landing speed, fine units per frame
        int crashRow;
        bool floatWorld;
        int bits;
        bool crashed;
        std::vector<double> events;
    };
    // Passing 250 sets the bit alone. Passing 23275 crashes the car or, where the crash is
    // withheld, adds the 0.6 event. With factor 1.5 the crash limit is about 34912, so 23276 stays
    // below it.
    const Case cases[] = {
        {"just below 250", 249.9, 4, true, 0, false, {}},
        {"just above 250", 250.1, 4, true, 0x20, false, {}},
        {"above 23275", 23276, 4, true, 0x20, true, {}},
        {"a row with landing factor 1.5", 23276, 2, true, 0x20, false, {0.6}},
        {"frozen start", 23276, 4, false, 0x20, false, {0.6}},
    };
    for (const Case& c : cases) {
        PhysConfig phys;
        phys.crash = c.crashRow;
        ChassisRig rig(phys);
        rig.call.crashRow = crash_level(c.crashRow);
        rig.call.floatWorld = c.floatWorld;
        // The case gives a speed per frame; the factor 20 is the frame rate and makes it a speed
        // per second.
        rig.call.landing[1] = c.classic * 20 / K;
        const Outcome o = outcome_of(rig);
        EXPECT_EQ(o.bits, c.bits) << c.what;
        EXPECT_EQ(o.crashed, c.crashed) << c.what;
        ASSERT_EQ(o.events.size(), c.events.size()) << c.what;
        for (std::size_t e = 0; e < o.events.size(); ++e) EXPECT_EQ(o.events[e], c.events[e]) << c.what;
    }
}

TEST(ChassisImpacts, WallHitsAboveAWalkingPaceCountAndFastOnesCrash) {
    struct Case {
        const char* what;
        double speed;  // m/s into the wall
        int crashRow;
        int bits;
        bool crashed;
    };
    // The same 20 m/s appears with rows 4 and 1, so the crash row alone decides the different
    // outcome.
    const Case cases[] = {
        {"0.3 m/s", 0.3, 4, 0, false},
        {"just above 0.3 m/s", 0.31, 4, 0x10, false},
        {"44.7 mph above 30", 20, 4, 0x10, true},
        {"the immune row", 20, 1, 0x10, false},
    };
    for (const Case& c : cases) {
        PhysConfig phys;
        phys.crash = c.crashRow;
        ChassisRig rig(phys);
        rig.call.crashRow = crash_level(c.crashRow);
        rig.call.wallContact = true;
        rig.call.maxWallSpeed = c.speed;
        const Outcome o = outcome_of(rig);
        EXPECT_EQ(o.bits, c.bits) << c.what;
        EXPECT_EQ(o.crashed, c.crashed) << c.what;
        if (c.bits) {
            ASSERT_EQ(o.events.size(), 1u) << c.what;
            // The event's value is the speed in mph divided by 40. It is not capped at 1: 20 m/s
            // is 44.7 mph and gives about 1.12.
            EXPECT_DOUBLE_EQ(o.events[0], c.speed / 0.44704 / 40) << c.what;
        }
    }
}

TEST(ChassisImpacts, EveryWheelInWaterCrashesTheCar) {
    // Surface 5 is water. Changing just the last wheel to 1 must prevent the crash, so the test
    // cannot pass on the first wheels alone.
    for (const double last : {5.0, 1.0}) {
        ChassisRig rig;
        rig.car.wheelSurface = {5, 5, 5, last};
        chassis::impacts(rig.call);
        EXPECT_EQ(rig.car.car_crashBmpFlag, last == 5 ? 2 : 0) << last;
    }
}

TEST(ChassisImpacts, TelemetryWithNoWheelDownReadsRideHeightMinusOne) {
    ChassisRig rig;
    // Filling the record with 9 beforehand exposes any checked slot that the write leaves
    // untouched.
    rig.world->chassisDiagnostics.fill(9);
    chassis::write_telemetry(rig.call);
    const auto& T = rig.world->chassisDiagnostics;
    EXPECT_EQ(T[ct::kValid], 1.0);
    EXPECT_EQ(T[ct::kWheelCount], 4);
    // The -1 stands for no reading, which keeps it apart from a real height of 0.
    EXPECT_EQ(T[ct::kRideHeight], -1);
    EXPECT_EQ(T[ct::kBankDeg], 0);
    EXPECT_EQ(T[ct::kPitchDeg], 0);
    EXPECT_EQ(T[ct::kWheelsInContact], 0);
    EXPECT_EQ(T[ct::kReservedBase], 0) << "the record is written whole";
    EXPECT_EQ(T[ct::kReservedBase + 1], 0);
    EXPECT_EQ(T[ct::wheel_at(4, ct::kStaticLoad)], 0) << "wheels beyond the count stay 0";
    EXPECT_GT(T[ct::wheel_at(0, ct::kStaticLoad)], 0);
    EXPECT_GT(T[ct::kFrontTrack], 1.5);
}

TEST(ChassisImpacts, TelemetryOnTheGroundReadsTheRideHeight) {
    ChassisRig rig;
    rig.ground_under_all(420);
    // The wheel step turns the ground answers into contact state, so it has to run before the
    // telemetry is written; otherwise no wheel would count as down.
    rig.wheel_step();
    chassis::write_telemetry(rig.call);
    const auto& T = rig.world->chassisDiagnostics;
    EXPECT_EQ(T[ct::kWheelsInContact], 4);
    EXPECT_GT(T[ct::kRideHeight], 0);
    EXPECT_NEAR(T[ct::kBankDeg], 0, 1e-12);
    EXPECT_EQ(T[ct::wheel_at(0, ct::kInContact)], 1.0);
}

}  // namespace
