// Chassis wheels: contact limits, suspension, anti-roll and the write-back.
#include <gtest/gtest.h>

#include "models/chassis_rig.hpp"

namespace {

using namespace chassis_test;

TEST(ChassisWheels, GroundSteeperThanAbout72Degrees5IsNoWheelContact) {
    struct Case {
        double degrees;
        bool contact;
    };
    for (const Case c : {Case{0, true}, Case{72.5, true}, Case{72.6, false}, Case{85, false}}) {
        ChassisRig rig;
        rig.ground_under(0, 100, tilted(c.degrees));
        rig.wheel_step();
        EXPECT_EQ(rig.call.step[0].inContact, c.contact) << c.degrees << " degrees";
        if (!c.contact) {
            EXPECT_EQ(rig.call.step[0].Fs, 0) << "no suspension force";
        }
    }
}

TEST(ChassisWheels, WriteBackTakesNoCompressionAtExactlyCosPoint3) {
    // n.y exactly 0.3 against the up axis (0, 1, 0): in contact (>= 0.3),
    // but the write-back's strict > 0.3 writes compression 0.
    for (const double ny : {0.3, 0.31}) {
        ChassisRig rig;
        // The x part fills the normal up to unit length: for 0.3 it is the root of 0.91, about
        // 0.954.
        rig.ground_under(0, 50, Vec3{std::sqrt(1 - ny * ny), ny, 0});
        rig.wheel_step();
        // Both normals must count as contact here, so that a difference in the written field can
        // come only from the write-back.
        ASSERT_TRUE(rig.call.step[0].inContact);
        chassis::write_back_wheels(rig.call, 0);
        if (ny == 0.3)
            EXPECT_EQ(rig.car.wheelWord84[0], 384) << "field 54 = r - 0";
        else
            EXPECT_LT(rig.car.wheelWord84[0], 384);
    }
}

TEST(ChassisWheels, CompressionIsHeldToTravelPlusRadiusAndBumpStopActsNearTheEnd) {
    ChassisRig rig;
    const double T = rig.call.desc.restLengths[1], r = rig.call.desc.restLengths[0];
    rig.ground_under(0, 0.5 * T);
    // This depth is 0.2 T beyond the point where the bump stop begins and 0.1 T short of the
    // limit, so the stop acts without the clamp.
    rig.ground_under(1, 0.9 * T + r);
    // Far deeper than the suspension can take up, so the result has to come from the clamp.
    rig.ground_under(2, 3000);
    rig.wheel_step();
    EXPECT_EQ(rig.call.step[0].bump, 0) << "half the travel: no bump stop";
    EXPECT_GT(rig.call.step[1].bump, 0) << "past 0.7 T + r";
    EXPECT_EQ(rig.call.step[2].c, T + r) << "never beyond T + r";
}

// Only wheel 0 has ground, so its partner enters the difference with compression 0. The expected
// value follows the model's formula term by term, since it is compared exactly.
TEST(ChassisWheels, AnAirborneAntiRollPartnerCountsUncompressed) {
    ChassisRig rig;
    const int partner = rig.call.desc.wheels[0].partner;
    ASSERT_GE(partner, 0);
    rig.ground_under(0, 450);
    rig.wheel_step();
    const auto& w = rig.call.step[0];
    const double x = (w.c - (rig.call.desc.restLengths[0] - rig.call.desc.staticDeflection)) / K;
    // An uncompressed wheel comes out negative here and is cut to 0 below. Without the cut, the
    // partner's droop would be added to wheel 0's deflection and make the anti-roll force too
    // large.
    const double xj = (0 - (rig.call.desc.restLengths[0] - rig.call.desc.staticDeflection)) / K;
    EXPECT_EQ(w.antiRoll, (std::fmax(0, x) - std::fmax(0, xj)) * rig.call.desc.wheels[0].antiRoll);
    EXPECT_GT(w.antiRoll, 0) << "only the wheel's own deflection counts";
    EXPECT_DOUBLE_EQ(w.Fs, w.spring + w.damper + w.antiRoll);
}

TEST(ChassisWheels, AirborneWheelsWriteTheirFallAndClearance) {
    ChassisRig rig;
    rig.car.chassisVelocity = Vec3{0, -2, 0};
    rig.ground_under(0, 100);
    rig.wheel_step();
    // The 12 is a recognisable value for the second argument; it is looked for again in
    // probeValuesA below.
    chassis::write_back_wheels(rig.call, 12);
    EXPECT_EQ(rig.world->probeValuesB[0], 0) << "in contact";
    for (int j = 1; j < 4; ++j) {
        EXPECT_EQ(rig.world->probeValuesB[std::size_t(j)], 64) << j;
        // Falling at 2 m/s gives 2 x 1049.87 / 20, about 105 units, positive although the velocity
        // points down.
        EXPECT_EQ(rig.car.wheelWord76[std::size_t(j)], 2 * K / 20) << "falling speed in classic units";
        EXPECT_EQ(rig.car.wheelSurface[std::size_t(j)], 0);
    }
    EXPECT_EQ(rig.world->probeValuesA[3], 12);
    EXPECT_EQ(rig.car.wheelSurface[0], 1);
    EXPECT_TRUE(rig.world->contactValid);
    // The count stays at 4 with three wheels in the air, so it doesn't tell how many touch the
    // ground.
    EXPECT_EQ(rig.world->contactCount, 4);
}

TEST(ChassisWheels, SurfaceSumsByAxleOrByACustomBodysDriveRecords) {
    for (const bool custom : {false, true}) {
        ChassisRig rig;
        VehicleDef body;
        body.wheels.resize(4);
        for (VehicleWheel& wheel : body.wheels) wheel.drive = 1;
        body.wheels[3].drive = 0;  // a rear wheel that counts as front
        body.wheels[0].drive = 0;
        // The call keeps only a pointer, so the body has to live as long as the call is used.
        if (custom) rig.call.body = &body;
        // Each wheel gets its own surface number, 1 to 4, so a sum shows which wheels went into
        // it. By axle the sums are 3 and 7; with the drive records, wheels 0 and 3 count as front
        // and both sums are 5.
        for (int i = 0; i < 4; ++i) rig.ground_under(i, 420, Vec3{0, 1, 0}, i + 1);
        rig.wheel_step();
        chassis::write_back_wheels(rig.call, 0);
        if (custom) {
            EXPECT_EQ(rig.car.car_sumSurfFrontWheels, 1 + 4);
            EXPECT_EQ(rig.car.car_sumSurfRearWheels, 2 + 3);
        } else {
            EXPECT_EQ(rig.car.car_sumSurfFrontWheels, 1 + 2);
            EXPECT_EQ(rig.car.car_sumSurfRearWheels, 3 + 4);
        }
    }
}

TEST(ChassisWheels, TheFirstTouchOfEveryWheelIsALanding) {
    ChassisRig rig;
    rig.car.chassisVelocity = Vec3{0, -3, 0};
    rig.ground_under_all(20);
    rig.wheel_step();
    chassis::record_landings(rig.call);
    // The recorded value is the speed of the fall at touchdown, 3 m/s, for each wheel.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(rig.call.landing[std::size_t(i)], 3, 1e-9) << i;
    // Already down: the next step is no landing.
    rig.call.landing = {};
    // The landings were cleared by hand first, so a 0 after this step means that nothing new was
    // recorded and not that an old value was overlooked.
    rig.wheel_step();
    chassis::record_landings(rig.call);
    EXPECT_EQ(rig.call.landing[0], 0);
}

}  // namespace
