// The end of the full-hitch trailer's sub-step on a fixture World: the
// remaining time stepped with an immovable towing body, the classic
// opponent only ever slowed by the trailer, holding still behind a car at
// rest, and the hitch load left to the chassis model in its sub-steps.
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "math/vec_math.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rivlox/memory_map.hpp"
#include "support/world_step_fixture.hpp"
#include "trailer/trailer_body.hpp"
#include "vehicle/world_step_models.hpp"

namespace {

using namespace rivlox;

// A car at rest with its 300 kg trailer attached by this sub-step's probe.
struct StepFixture {
    std::unique_ptr<World> w = world_step_test::zero_world();
    CarState car;

    explicit StepFixture(bool chassis = false) {
        w->phys.trl = 300;
        w->phys.trl6 = true;
        w->phys.grav = 9.81;
        ds_set(w->memory, ds::kFloatWorld, 1);
        car.carId = "ZUBR";
        car.hasTrailer = true;
        car.trailerLoad = OptDouble{true, 300.0};
        car.carPosition = {640000, 10000, 640000};
        trailer_ground_probe(*w, car, kPlayerSimBlock, 0.001, chassis);
    }
    // The opponent's record: at the trailer's body centre, 1 unit lower,
    // facing `heading` at `speed` (mph x 256), with a box of 40 x 20 x 40.
    void place_opponent(int heading, int speed) {
        Image& m = w->memory;
        ds_set(m, ds::kRaceSetup[race_setup::kOpponent], std::uint8_t(1));
        const TrailerMass mass = trailer_mass_properties(car);
        const Vec3 c = body_point_to_world(Vec3{0, 896 - 64, -3200}, car.trailerPos, car.trailerRot, mass.centre);
        const DsRecord<CarRecord> opp = ds::kOpponentRecord;
        ds_set(m, opp[car_record::kPosition[0]], std::int32_t(c.x));
        ds_set(m, opp[car_record::kPosition[1]], std::int32_t(c.y));
        ds_set(m, opp[car_record::kPosition[2]], std::int32_t(c.z));
        ds_set(m, opp[car_record::kHeading], std::int16_t(heading));
        ds_set(m, opp[car_record::kSpeed], std::uint16_t(speed));
        ds_set(m, opp[car_record::kSpeed2], std::uint16_t(speed));
        const DsRecord<ShapeDesc> shape = ds::kOpponentSimBlock[sim_block::kShape];
        ds_set(m, shape[shape_desc::kHalfX], std::int16_t(40));
        ds_set(m, shape[shape_desc::kHeight], std::int16_t(20));
        ds_set(m, shape[shape_desc::kHalfZ], std::int16_t(40));
    }
    std::uint16_t opponent_speed2() const { return ds_get(w->memory, ds::kOpponentRecord[car_record::kSpeed2]); }
};

TEST(TrailerStep, TheCarModelsLeftoverTimeIsSteppedAndTheProbeCleared) {
    for (const double done : {0.0, 0.0004, 0.001}) {
        StepFixture f;
        f.w->tow.timeDone = done;
        step_trailer(*f.w, f.car);
        EXPECT_NEAR(f.w->tow.timeDone, 0.001, 1e-15) << done;
        EXPECT_EQ(f.w->tow.probeValid, 0);
        EXPECT_TRUE(f.w->trailerPoseValid);
    }
}

TEST(TrailerStep, TheTrailerOnlyEverSlowsTheOpponent) {
    struct Case {
        int heading;       // the opponent's, 1024 per turn
        double trailerVz;  // m/s along the world's z
        bool slowed;
    };
    // Reversing into the trailer from behind it (facing -z), or pushed on
    // from behind by the trailer (facing +z at a crawl).
    const Case cases[] = {{512, 0.0, true}, {0, 10.0, false}};
    for (const Case& c : cases) {
        StepFixture f;
        f.w->tow.timeDone = 0.001;  // nothing left to step
        f.place_opponent(c.heading, 2560);
        f.car.trailerVel = Vec3{0, 0, c.trailerVz};
        step_trailer(*f.w, f.car);
        if (c.slowed) {
            EXPECT_LT(f.opponent_speed2(), 2560) << c.heading;
            EXPECT_EQ(ds_get(f.w->memory, ds::kOpponentRecord[car_record::kSpeed]), f.opponent_speed2());
        } else {
            EXPECT_EQ(f.opponent_speed2(), 2560) << "never sped up";
            EXPECT_LT(f.car.trailerVel.z, 10.0) << "the trailer lost speed to it";
        }
    }
}

TEST(TrailerStep, BehindACarAtRestASlowDriftOfTheTrailerStops) {
    struct Case {
        double drift;  // m/s across the trailer's up axis
        bool held;
    };
    for (const Case c : {Case{0.1, true}, Case{0.3, false}}) {
        StepFixture f;
        f.w->tow.timeDone = 0.001;
        f.car.trailerWheelDown = {true, true};
        f.car.trailerVel = Vec3{c.drift, -0.05, 0};
        f.car.trailerAngVel = Vec3{0.01, 0.2, 0};
        step_trailer(*f.w, f.car);
        EXPECT_EQ(f.car.trailerVel.x == 0, c.held) << c.drift;
        EXPECT_EQ(f.car.trailerVel.y, -0.05) << "along its up axis it keeps moving";
        EXPECT_EQ(f.car.trailerAngVel.y == 0, c.held) << c.drift;
        EXPECT_EQ(f.car.trailerAngVel.x, 0.01);
    }
}

TEST(TrailerStep, TheChassisModelsSubStepLeavesNoHitchLoad) {
    for (const bool chassis : {false, true}) {
        StepFixture f(chassis);
        f.w->tow.timeDone = 0.001;
        f.w->tow.hitchLift = 0.5;  // N*s over the millisecond
        f.car.hitchLoad = OptDouble{true, 100.0};
        step_trailer(*f.w, f.car);
        if (chassis) {
            EXPECT_FALSE(f.car.hitchLoad.set);
            EXPECT_EQ(f.car.hitchLoad.value, 0);
        } else {
            // 500 N, well inside -0.3 g .. 0.6 g of 450 kg; a hundredth of the way there.
            EXPECT_DOUBLE_EQ(f.car.hitchLoad.value, 100 + 0.01 * (500 - 100));
        }
    }
}

}  // namespace
