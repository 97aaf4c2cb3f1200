// The classic engine and gearbox, and the pedal speed change inside it.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "drivetrain/pedal_speed_change.hpp"
#include "math/vec_math.hpp"
#include "records/car_state.hpp"
#include "support/world_step_fixture.hpp"
#include "vehicle/car_models.hpp"

namespace {

using namespace rivlox;
using world_step_test::block_put;
using world_step_test::player_sub_step;
using world_step_test::zero_world;

// A five-speed car: ratios 6800 rpm at 60, 85, 110, 135, 160 mph; an H
// shifter with the neutral line at y = 0; torque 200 everywhere; no road load.
std::unique_ptr<World> engine_world(PhysConfig phys = PhysConfig{}) {
    // The switch has to be set before the World is built from the settings. The parameter is a
    // copy, so the caller's settings stay as they were.
    phys.tm = false;
    auto w = zero_world(phys);
    block_put(*w, sim_block::kTopGear, 5);
    block_put(*w, sim_block::kWeight, 140);
    block_put(*w, sim_block::kBrakeStrength, 250);
    block_put(*w, sim_block::kIdleRpm, 900);
    block_put(*w, sim_block::kDownshiftRpm, 3000);
    block_put(*w, sim_block::kUpshiftRpm, 6200);
    block_put(*w, sim_block::kRevLimit, 6800);
    const int tops[5] = {60, 85, 110, 135, 160};
    // Speeds count 256 units per mph and rpm is speed x ratio / 65536, so each gear reaches 6800
    // rpm at its top speed. Gear 1: 1740800 / 60 = 29013, and 15360 units (60 mph) give about 6800
    // rpm.
    for (int g = 1; g <= 5; ++g) block_put(*w, sim_block::kGearRatios[g], 6800 * 256 / tops[g - 1]);
    // Entry 0 is neutral. Gears 1 and 2 share the column x = -16, so a shift between them needs no
    // sideways travel, while 2 to 3 does.
    const int knobs[6][2] = {{0, 0}, {-16, -20}, {-16, 20}, {0, -20}, {0, 20}, {16, -20}};
    for (int g = 0; g < 6; ++g) {
        block_put(*w, sim_block::kKnobX[g], knobs[g][0]);
        block_put(*w, sim_block::kKnobY[g], knobs[g][1]);
    }
    block_put(*w, sim_block::kLowRpmTorque, 150);
    // A flat curve makes the torque independent of the engine speed, which lets the tests below
    // work out their expected forces by hand.
    for (int i = 0; i < 104; ++i) block_put(*w, sim_block::kTorqueCurve[i], 200);
    // The road-load table: a zeroed far table at 0x50000.
    ds_set(w->memory, ds::kPlayerSimBlock[sim_block::kSpeedTable], FarPtr{0, 0x5000});
    // Only the ratio of the two grips matters to the traction cap: surface code 2 has 150 / 200 =
    // 0.75 of the grip of code 1.
    block_put(*w, sim_block::kSurfaceGrip[1], 200);  // grip of surface code 1
    block_put(*w, sim_block::kSurfaceGrip[2], 150);
    return w;
}

// A car in gear g, engaged, on the ground, at `speed`.
CarState car_in_gear(const World& w, int g, double speed) {
    CarState car;
    car.handbrake = 0;
    car.car_current_gear = g;
    const DsRecord<SimBlock> sim = ds::kPlayerSimBlock;
    car.car_gearratio = ds_get(w.memory, sim[sim_block::kGearRatios[g]]);
    // The shortened ratio is derived from the full one, and the two must be changed together; the
    // force formulas use this one.
    car.car_gearratioshr8 = std::floor(car.car_gearratio / 256);
    // The knob starts in the gate of its gear, so no shift travel is pending.
    car.car_knob_x = ds_get(w.memory, sim[sim_block::kKnobX[g]]);
    car.car_knob_y = ds_get(w.memory, sim[sim_block::kKnobY[g]]);
    // The three speed words start equal. A gap of more than 20 mph between the first two would be
    // averaged away by the first engine step.
    car.car_speed = car.car_speed2 = car.car_lastspeed = speed;
    // The rpm that fits the speed, but never below idle: gear 2 has the ratio 20480, so 9000 units
    // give 2812.5 rpm. Tests that need another engine speed overwrite it afterwards.
    car.car_currpm = std::fmax(900, speed * car.car_gearratio / 65536);
    car.car_sumSurfFrontWheels = car.car_sumSurfRearWheels = 2;
    car.car_sumSurfAllWheels = 4;
    car.wheelSurface = {1, 1, 1, 1};
    car.carId = std::string("ZUBR");
    return car;
}

// The inputs are single bits and can be combined, as in throttle plus upshift.
constexpr int kThrottle = 0x01;
constexpr int kBrake = 0x02;
constexpr int kUp = 0x10;
constexpr int kDown = 0x20;

TEST(EngineGearbox, ShiftRequestsThatChangeNothing) {
    // Each row would shift if its gear allowed it. In the last one, 6500 rpm is above the upshift
    // point of 6200 yet below the rev limit of 6800, so only neutral holds the automatic back.
    struct Case {
        const char* what;
        int transmission, gear, input;
        double rpm;
    } cases[] = {
        {"manual upshift in the top gear", 0, 5, kUp, 3000},
        {"manual downshift in gear 1", 0, 1, kDown, 3000},
        {"automatic in neutral", 1, 0, 0, 6500},
    };
    for (const Case& c : cases) {
        auto w = engine_world();
        CarState car = car_in_gear(*w, c.gear, 10000);
        car.car_transmission = c.transmission;
        car.car_currpm = c.rpm;
        update_engine_and_gears(player_sub_step(*w, car, 0.1, 20, c.input, nullptr));
        EXPECT_EQ(car.car_current_gear, c.gear) << c.what;
        EXPECT_EQ(car.car_changing_gear, 0) << c.what;
    }
}

TEST(EngineGearbox, HShifterTravelsThroughNeutralBeforeTheRatioEngages) {
    auto w = engine_world();
    CarState car = car_in_gear(*w, 1, 8000);
    // Kept from before the request, because the gear number changes at once while the ratio
    // follows only when the knob arrives.
    const double firstRatio = car.car_gearratio;
    update_engine_and_gears(player_sub_step(*w, car, 0.25, 20, kThrottle | kUp, nullptr));
    EXPECT_EQ(car.car_current_gear, 2);
    EXPECT_EQ(car.car_changing_gear, 1);
    EXPECT_EQ(car.car_fpsmul2, 30);
    EXPECT_EQ(car.car_knob_x2, -16);
    EXPECT_EQ(car.car_knob_y2, 20);
    // From (-16, -20) the knob moves 6 units a frame along y to the neutral
    // line, then x (already there), then y to 20: 40 units at 1.5 a sub-step.
    int subSteps = 1;
    while (car.car_changing_gear != 0 && subSteps < 100) {
        EXPECT_EQ(car.car_gearratio, firstRatio) << "the old ratio drives until the knob arrives";
        update_engine_and_gears(player_sub_step(*w, car, 0.25, 20, kThrottle, nullptr));
        ++subSteps;
    }
    // Each leg of 20 units takes 14 moves of 1.5, as 13 reach only 19.5, and two legs make 28. The
    // sub-step with the request already moves the knob, so the count starts at 1.
    EXPECT_EQ(subSteps, 28);
    EXPECT_EQ(car.car_knob_y, 20);
    EXPECT_EQ(car.car_gearratio, double(ds_get(w->memory, ds::kPlayerSimBlock[sim_block::kGearRatios[2]])));
    EXPECT_EQ(car.car_gearratioshr8, std::floor(car.car_gearratio / 256));
}

TEST(EngineGearbox, AutomaticShiftsOnRpm) {
    auto w = engine_world();
    CarState car = car_in_gear(*w, 2, 10000);
    car.car_transmission = 1;
    // Set by hand, as 10000 units in gear 2 give only 3125 rpm. 6300 is past the upshift point of
    // 6200; the 2500 of the second car is under the downshift point of 3000.
    car.car_currpm = 6300;
    update_engine_and_gears(player_sub_step(*w, car, 0.1, 20, 0, nullptr));
    EXPECT_EQ(car.car_current_gear, 3);
    CarState low = car_in_gear(*w, 3, 2000);
    low.car_transmission = 1;
    low.car_currpm = 2500;
    update_engine_and_gears(player_sub_step(*w, low, 0.1, 20, 0, nullptr));
    EXPECT_EQ(low.car_current_gear, 2);
}

TEST(EngineGearbox, BothPedalsAreNoPedal) {
    auto w = engine_world();
    // Each car gets its own World, so nothing the first update leaves behind there can reach the
    // second.
    auto w2 = engine_world();
    CarState both = car_in_gear(*w, 2, 9000);
    CarState none = both;
    update_engine_and_gears(player_sub_step(*w, both, 0.1, 20, kThrottle | kBrake, nullptr));
    update_engine_and_gears(player_sub_step(*w2, none, 0.1, 20, 0, nullptr));
    EXPECT_EQ(both.car_speed, none.car_speed);
    EXPECT_EQ(both.car_is_braking, 0);
    EXPECT_EQ(both.car_is_accelerating, 0);
}

TEST(EngineGearbox, SpeedLimitsAndCoupling) {
    {
        // A brake force larger than the speed stops the car at exactly 0.
        auto w = engine_world();
        // A whole frame of braking takes 250 units, which would turn a speed of 3 into -247
        // without the stop at 0.
        CarState car = car_in_gear(*w, 1, 3);
        update_engine_and_gears(player_sub_step(*w, car, 1.0, 20, kBrake, nullptr));
        EXPECT_EQ(car.car_speed, 0.0);
        EXPECT_EQ(car.car_speed2, 0.0);
    }
    {
        // Never above 62720 (245 mph).
        auto w = engine_world();
        CarState car = car_in_gear(*w, 5, 62700);
        // In fifth gear 62700 units mean about 10400 rpm, and past the rev limit the pedals are
        // not read. A lower engine speed is set so that the throttle can push against the speed
        // limit.
        car.car_currpm = 6000;
        car.car_gearratio = 10000;  // keeps the engine below the rev limit
        update_engine_and_gears(player_sub_step(*w, car, 1.0, 20, kThrottle, nullptr));
        EXPECT_EQ(car.car_speed, 62720.0);
    }
    {
        // Rear wheels in the air: only the engine side moves.
        auto w = engine_world();
        CarState car = car_in_gear(*w, 2, 9000);
        // The count of all wheels stays at 4: the rear count alone decides whether the drive
        // reaches the road. car_speed is the engine side, car_speed2 the car itself.
        car.car_sumSurfRearWheels = 0;
        update_engine_and_gears(player_sub_step(*w, car, 0.5, 20, kThrottle, nullptr));
        EXPECT_GT(car.car_speed, 9000.0);
        EXPECT_EQ(car.car_speed2, 9000.0);
    }
    {
        // A gap of more than 20 mph between the wheels and the engine side is averaged.
        auto w = engine_world();
        CarState car = car_in_gear(*w, 2, 9000);
        // The gap is 7000 units, about 27 mph and so over the 20 mph (5120 units) allowed. Both
        // words meet at 12500.
        car.car_speed2 = 16000;
        update_engine_and_gears(player_sub_step(*w, car, 0.1, 20, 0, nullptr));
        EXPECT_EQ(car.car_speed, (16000 + 9000) * 0.5);
        EXPECT_EQ(car.car_speed2, car.car_speed);
        EXPECT_EQ(car.car_engineLimiterTimer, 5);
    }
}

TEST(EngineGearbox, TenFramesPerSecondDoublesTheSubStep) {
    auto w20 = engine_world();
    auto w10 = engine_world();
    CarState a = car_in_gear(*w20, 2, 9000);
    CarState b = a;
    update_engine_and_gears(player_sub_step(*w20, a, 0.1, 20, kThrottle, nullptr));
    update_engine_and_gears(player_sub_step(*w10, b, 0.1, 10, kThrottle, nullptr));
    // A frame at 10 per second lasts twice as long, so the same part of it must change the speed
    // twice as much.
    EXPECT_NEAR(b.car_speed - 9000, 2 * (a.car_speed - 9000), 1e-9);

    CarState c = car_in_gear(*w20, 1, 8000);
    CarState d = c;
    update_engine_and_gears(player_sub_step(*w20, c, 0.1, 20, kUp, nullptr));
    update_engine_and_gears(player_sub_step(*w10, d, 0.1, 10, kUp, nullptr));
    // The knob moves 6 units per frame, times 0.1. The long decimals are the rounded double
    // products, needed because the comparison is exact.
    EXPECT_EQ(c.car_knob_y, -20 + 0.6000000000000001);
    EXPECT_EQ(d.car_knob_y, -20 + 1.2000000000000002);
    // The shift length is counted in frames: 15 at 10 frames per second last as long as the 30 at
    // 20, namely 1.5 s.
    EXPECT_EQ(d.car_fpsmul2, 15);
}

TEST(EngineGearbox, RevLimitBrakesTheEngine) {
    auto w = engine_world();
    CarState car = car_in_gear(*w, 1, 15000);
    // The speed alone would give about 6640 rpm, still under the limit of 6800, so the engine
    // speed is raised by hand.
    car.car_currpm = 7000;
    update_engine_and_gears(player_sub_step(*w, car, 1.0, 20, kThrottle, nullptr));
    EXPECT_EQ(car.car_lastrpm, 7000);
    // The force is the brake word: 15000 - 250 (no road load, pseudo gravity 0).
    EXPECT_EQ(car.car_speed, 15000 - 250.0);
    EXPECT_EQ(car.car_is_accelerating, 0) << "the pedals were not read";
}

TEST(PedalSpeedChange, ThrottleDuringAGearChange) {
    for (int fps : {20, 10}) {
        auto w = engine_world();
        CarState car = car_in_gear(*w, 2, 9000);
        car.car_changing_gear = 1;
        car.car_currpm = 4000;
        car.car_engineLimiterTimer = 3;
        const PedalContext ctx{w.get(), &car, kPlayerSimBlock, fps, 0.25, car.car_speed};
        // During a gear change the throttle adds no drive, so the value passed in comes back
        // unchanged. The engine still loses 40 rpm per 20 Hz frame: a quarter of a frame gives
        // 3990, and 3980 at 10 frames per second.
        EXPECT_EQ(pedal_speed_change(ctx, 1, 12.5), 12.5);
        EXPECT_EQ(car.car_currpm, 4000 - (fps == 10 ? 80 : 40) * 0.25);
        EXPECT_EQ(car.car_engineLimiterTimer, 0);
        EXPECT_EQ(car.car_is_accelerating, 1);
    }
}

TEST(PedalSpeedChange, TractionCapSkidBits) {
    // The cap is (sum of grip / road grip x share over the rear wheels) x 1.5 x 281.6:
    // 211.2 on the road and 158.4 on dirt (grip 150 of 200). Gear 1 at 3000 rpm
    // gives 126 per frame with the mass divisor 140 and 353 with 50.
    struct Case {
        const char* what;
        double surface;
        int divisor;
        int expectedBits;
    } cases[] = {
        {"capped on the road", 1, 50, 2},
        {"capped on dirt", 2, 50, 4},
        {"not capped", 1, 140, 0},
    };
    for (const Case& c : cases) {
        auto w = engine_world();
        // The divisor decides whether the cap is reached: the force is divided by it, so 50
        // instead of 140 makes the same engine pull hard enough.
        block_put(*w, sim_block::kWeight, c.divisor);
        CarState car = car_in_gear(*w, 1, 3000);
        car.wheelSurface = {c.surface, c.surface, c.surface, c.surface};
        car.car_currpm = 3000;
        const PedalContext ctx{w.get(), &car, kPlayerSimBlock, 20, 0.1, car.car_speed};
        const double dv = pedal_speed_change(ctx, 1, 0);
        // A capped wheel reports a skid, with bit 2 for the road and bit 4 for dirt, and the car
        // keeps the same number in its own field.
        EXPECT_EQ(w->stepEventBits, c.expectedBits) << c.what;
        EXPECT_EQ(car.field_CF, double(c.expectedBits)) << c.what;
        if (c.expectedBits != 0) {
            EXPECT_EQ(dv, ((1.0 * 0.5 * (c.surface == 1 ? 1 : 0.75)) * 1.5) * 281.6) << c.what;
        }
    }
}

TEST(PedalSpeedChange, DigitalBrakeRampsUpAndDecaysWhenReleased) {
    auto w = engine_world();
    CarState car = car_in_gear(*w, 2, 20000);
    const PedalContext ctx{w.get(), &car, kPlayerSimBlock, 20, 0.5, car.car_speed};
    const double first = 0 - pedal_speed_change(ctx, 2, 0);
    // The result is per frame: 62.5 comes back although the sub-step covers only half of one, so
    // the part of the frame is not yet applied here.
    EXPECT_EQ(first, 250 * 0.25) << "the ramp starts at a quarter";
    const double second = 0 - pedal_speed_change(ctx, 2, 0);
    // The second call has 0.025 s of pressing behind it: 0.025 / 0.35 + 0.25 = 0.321, so the brake
    // gives about 80.4. The ramp is limited to 1.
    EXPECT_EQ(second, 250 * js_min(1, js_max(0.25, (0.05 * 0.5) / 0.35 + 0.25)));
    ASSERT_TRUE(car.brakeRamp.set);
    const double ramp = car.brakeRamp.value;
    // Released: the engine step lowers the ramp by one unit per 20 Hz frame.
    update_engine_and_gears(player_sub_step(*w, car, 0.1, 20, 0, nullptr));
    // A released ramp falls towards 0, not just to the quarter at which a press starts.
    EXPECT_EQ(car.brakeRamp.value, js_max(0, ramp - 0.1));
}

TEST(PedalSpeedChange, EngineBrakingWhenReleased) {
    auto w = engine_world();
    CarState car = car_in_gear(*w, 2, 20000);
    car.car_currpm = 5000;
    const PedalContext ctx{w.get(), &car, kPlayerSimBlock, 20, 0.1, car.car_speed};
    const double m = 200;
    const double o = js_min(1, 5000.0 / 6800);
    // Traced: 200 x 0.32 x 0.735 = 47.1, times 80 for gear 2 and 25 / 16 is 5882, and divided by
    // 140 and halved it is a loss of about 21 units per frame.
    EXPECT_EQ(pedal_speed_change(ctx, 0, 0),
              0 - (((((o * (m * 0.32)) * car.car_gearratioshr8) * 0.0625) * 25) / 140) * 0.5);
    car.car_currpm = 1000;  // at idle + 200 or below: no engine braking
    // Both pedal bits together count as no pedal, so this takes the same path as 0. At 1000 rpm,
    // under 900 + 200, the 7 passed in comes back untouched.
    EXPECT_EQ(pedal_speed_change(ctx, 3, 7), 7);
}

}  // namespace
