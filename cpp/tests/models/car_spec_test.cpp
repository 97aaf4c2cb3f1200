// The built-in table of car data, the mass with the driver, the vehicle
// description and the chassis placement.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "math/vec_math.hpp"
#include "records/car_spec.hpp"
#include "records/car_state.hpp"
#include "support/world_step_fixture.hpp"

namespace {

using namespace rivlox;
using world_step_test::block_put;
using world_step_test::zero_world;

// Follows a car's data from its id to a placed chassis. The id selects a row of mass and balance
// values, the driver's weight is blended into them, and the vehicle description adds wheels and a
// box, taken either from the simulation block or from a body definition passed in. The chassis
// placement takes that description as input, so the description has to be built first. Each
// description and placement test makes its own zeroed world, and those with a classic car fill the
// block through write_classic_car before building.
CarState car_with_id(const std::string& id) {
    CarState car;
    car.carId = id;
    return car;
}

TEST(CarSpec, LookupComparesLengthAndBytes) {
    ASSERT_TRUE(car_spec_find("ZUBR").has_value());
    EXPECT_EQ(car_spec_find("ZUBR")->mass, 1490);
    EXPECT_EQ(car_spec_find("SRNA")->mass, 1306);
    EXPECT_FALSE(car_spec_find("ZUB").has_value());
    // The explicit length of 5 keeps the trailing zero byte in the string. A comparison that
    // stopped at the first zero byte would accept this id.
    EXPECT_FALSE(car_spec_find(std::string("ZUBR\0", 5)).has_value());
    EXPECT_FALSE(car_spec_find("zubr").has_value());
    // Ids one byte off at either end, and every row by its own id.
    EXPECT_FALSE(car_spec_find("XUBR").has_value());
    EXPECT_FALSE(car_spec_find("ZUBX").has_value());
    // Looking each row up by its own id also catches a repeated id: the lookup could return only
    // one of the two rows, and the other's mass would then disagree if it differed.
    for (const CarSpec& row : kCarSpecs) {
        const std::optional<CarSpec> found = car_spec_find(std::string(row.id));
        ASSERT_TRUE(found.has_value()) << row.id;
        EXPECT_EQ(found->id, row.id);
        EXPECT_EQ(found->mass, row.mass) << row.id;
    }
    int awd = 0;
    // The field counts as set for any non-zero value, so it is tested against 0 instead of being
    // summed directly.
    for (const CarSpec& row : kCarSpecs) awd += row.allWheelDrive != 0 ? 1 : 0;
    EXPECT_EQ(awd, 4);
}

TEST(CarSpec, MassWithTheDriver) {
    PhysConfig phys;
    struct Case {
        const char* what;
        const char* id;
        double drvKg;
        bool right;
        double M, c, e, a, d;
    } cases[] = {
        {"unknown id", "XXXX", 90, false, 1300, 0.45, 0.37, 0.5, 90},
        {"a heavy driver counts as 200 kg", "ZUBR", 250, false, 1490, 0.41, 0.36, 0.42, 200},
        {"a negative weight as 0", "ZUBR", -5, false, 1490, 0.41, 0.36, 0.42, 0},
        {"driver on the right", "SRNA", 90, true, 1306, 0.46, 0.36, 0.44, 90},
    };
    // Row two, traced: 250 kg is held to 200, the total is 1690, and the front share is (0.58 *
    // 200 + 0.41 * 1490) / 1690, about 0.430. The sideways offset is 200 * 0.36 / 1690, about
    // 0.043.
    for (const Case& k : cases) {
        phys.drvKg = k.drvKg;
        phys.drvRight = k.right;
        const std::array<double, 4> m = car_mass_with_driver(car_with_id(k.id), phys);
        const double total = k.d + k.M;
        EXPECT_EQ(m[0], total) << k.what;
        // The comparison is exact, so the expected value has to be computed in the same order of
        // operations as the result; a regrouped sum could differ in the last bit.
        EXPECT_EQ(m[1], ((1 - k.a) * k.d + k.c * k.M) / total) << k.what;
        EXPECT_EQ(m[2], (k.right ? -1.0 : 1.0) * (k.d * k.e) / total) << k.what;
        // This ratio is 1 for a 90 kg driver and grows as the driver gets lighter: with 0 kg in
        // ZUBR it is 1580 / 1490, about 1.06.
        EXPECT_EQ(m[3], (k.M + 90) / total) << k.what;
    }
}

// A classic car's wheels and box in the player's simulation block.
void write_classic_car(World& w) {
    // The order runs round the car: front left, front right, rear right, rear left. The drive,
    // steering and partner checks rely on it, with 0 and 1 in front and 2 and 3 behind.
    const int wheels[4][2] = {{-830, 1470}, {830, 1470}, {830, -1330}, {-830, -1330}};
    for (int i = 0; i < 4; ++i) {
        block_put(w, sim_block::kWheels[i][point3::kX], wheels[i][0]);
        block_put(w, sim_block::kWheels[i][point3::kZ], wheels[i][1]);
    }
    block_put(w, sim_block::kShape[shape_desc::kHalfX], 15);
    block_put(w, sim_block::kShape[shape_desc::kHeight], 21);
    block_put(w, sim_block::kShape[shape_desc::kHalfZ], 37);
}

TEST(VehicleDesc, ClassicCarFromTheSimulationBlock) {
    auto w = zero_world();
    write_classic_car(*w);
    CarState car = car_with_id("ZUBR");
    VehicleDesc d;
    build_vehicle_desc(*w, d, car, kPlayerSimBlock, nullptr);

    EXPECT_EQ(d.wheelCount, 4);
    EXPECT_EQ(d.mass, 1490 + 90);
    EXPECT_EQ(d.wheels[0].drive, 0) << "ZUBR drives the rear wheels";
    EXPECT_EQ(d.wheels[2].drive, 1);
    EXPECT_TRUE(d.wheels[0].steered && d.wheels[0].front && !d.wheels[0].rear);
    EXPECT_TRUE(d.wheels[3].rear && !d.wheels[3].front);
    EXPECT_EQ(d.frontAxle, 1470);
    EXPECT_EQ(d.rearAxle, -1330);
    EXPECT_EQ(d.gravity, 6.86) << "zero gravity words";
    // The three words are the block's values times 64, in the order half width, half length,
    // height, which differs from the order in which they are written to the shape.
    EXPECT_EQ(d.blockWords[0], 15 * 64);
    EXPECT_EQ(d.blockWords[1], 37 * 64);
    EXPECT_EQ(d.blockWords[2], 21 * 64);
    double sum = 0;
    for (int i = 0; i < 4; ++i) sum += d.wheels[std::size_t(i)].loadShare;
    EXPECT_NEAR(sum, 1.0, 1e-15);
    // The load shares put the centre of mass where the front share says.
    const double comZ = (1470.0 - -1330.0) * car_mass_with_driver(car, w->phys)[1] + -1330.0;
    // With the default 90 kg driver the front share is 663.1 / 1580, about 0.42, which puts the
    // centre about 155 units behind the origin: 2800 * 0.42 - 1330.
    EXPECT_EQ(d.centreOfMass[2], comZ);
    double z = 0;
    for (int i = 0; i < 4; ++i) z += d.wheels[std::size_t(i)].loadShare * d.wheels[std::size_t(i)].z;
    EXPECT_NEAR(z, comZ, 1e-9);
    EXPECT_NEAR(d.frontLoadShare, d.wheels[0].loadShare + d.wheels[1].loadShare, 1e-15);
    // Anti-roll partners across each axle.
    EXPECT_EQ(d.wheels[0].partner, 1);
    EXPECT_EQ(d.wheels[2].partner, 3);
    EXPECT_GT(d.wheels[0].antiRoll, 0);
    EXPECT_GT(d.inertia[1], d.inertia[0]);
}

TEST(VehicleDesc, DegenerateAndNegativeLoadShares) {
    auto w = zero_world();
    // Three wheels on the centre line: the system is singular and every wheel takes a third.
    VehicleDef line;
    line.N = 3;
    line.kg = 500;
    line.wheels = {VehicleWheel{}, VehicleWheel{}, VehicleWheel{}};
    line.wheels[0].z = 1000;
    line.wheels[1].z = 0;
    line.wheels[2].z = -1000;
    CarState car = car_with_id("TRIK");
    VehicleDesc d;
    build_vehicle_desc(*w, d, car, kPlayerSimBlock, &line);
    EXPECT_EQ(d.wheelCount, 3);
    // The mass comes from the definition's kg plus the driver; the built-in table has no part in
    // it.
    EXPECT_EQ(d.mass, 90 + 500);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(d.wheels[std::size_t(i)].loadShare, 1.0 / 3);

    // A centre of mass behind the rear axle gives the front wheels a negative
    // solved share: it becomes 0.02 before the shares are normalised.
    VehicleDef tail;
    tail.N = 4;
    tail.kg = 500;
    tail.wheels.resize(4);
    const double xs[4] = {-800, 800, 800, -800}, zs[4] = {1000, 1000, -1000, -1000};
    for (int i = 0; i < 4; ++i) {
        tail.wheels[std::size_t(i)].x = xs[i];
        tail.wheels[std::size_t(i)].z = zs[i];
        tail.wheels[std::size_t(i)].steer = i < 2;
    }
    tail.cgJ = {0, -3000};
    build_vehicle_desc(*w, d, car, kPlayerSimBlock, &tail);
    EXPECT_GT(d.wheels[0].loadShare, 0);
    // The solved shares add up to 1, so raising the negative ones to 0.02 pushes the sum above 1.
    // Dividing by that sum leaves the front wheels below 0.02.
    EXPECT_LT(d.wheels[0].loadShare, 0.02);
    EXPECT_NEAR(d.wheels[0].loadShare + d.wheels[1].loadShare + d.wheels[2].loadShare + d.wheels[3].loadShare, 1.0,
                1e-15);

    // A body claiming more wheels than the 8 slots is held to 8.
    VehicleDef many = tail;
    // The wheel list still has four entries, so it is N that decides the count here.
    many.N = 40;
    build_vehicle_desc(*w, d, car, kPlayerSimBlock, &many);
    EXPECT_EQ(d.wheelCount, 8);
}

TEST(VehicleDesc, GravityAndSceneOverride) {
    PhysConfig phys;
    phys.grav = 9.0;
    auto w = zero_world(phys);
    write_classic_car(*w);
    // The entry holds the mass without the driver, then one inertia for each of the three axes.
    // Its 1000 replaces the table's 1490.
    w->chassisParams["ZUBR"] = {1000, 0, 2000, -1};
    CarState car = car_with_id("ZUBR");
    VehicleDesc d;
    build_vehicle_desc(*w, d, car, kPlayerSimBlock, nullptr);
    EXPECT_EQ(d.gravity, 9.0);
    EXPECT_TRUE(d.gravityGiven);
    EXPECT_EQ(d.gripGravity, 9.0);
    EXPECT_EQ(d.mass, 1000 + 90);
    // The factor d.mass / 1090 is exactly 1 here, so the entry's 2000 arrives unscaled.
    EXPECT_EQ(d.inertia[1], d.mass / js_max(1, 1000 + 90) * 2000);
    VehicleDesc plain;
    w->chassisParams.clear();
    build_vehicle_desc(*w, plain, car, kPlayerSimBlock, nullptr);
    // The plain description weighs 1580 and this one 1090, so equal values also show that the
    // default inertia does not follow the overridden mass.
    EXPECT_EQ(d.inertia[0], plain.inertia[0]) << "an entry inertia of 0 keeps the default";
    EXPECT_EQ(d.inertia[2], plain.inertia[2]) << "and so does a negative one";
}

TEST(ChassisPlacement, MassPropertiesOnlyWhileActive) {
    auto w = zero_world();
    write_classic_car(*w);
    w->player = car_with_id("ZUBR");
    // The -1 marks reveal a write: an inactive chassis must return 0 and leave the caller's array
    // untouched.
    double out[7] = {-1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(player_mass_properties(*w, out), 0);
    for (double v : out) EXPECT_EQ(v, -1);

    CarState& car = w->player;
    car.carAngles = {256, 0, 0};  // heading a quarter turn: +z turns into -x
    car.carPosition = {1000, 2000, 3000};
    car.car_speed2 = 25600;  // 100 mph
    VehicleDesc desc;
    build_vehicle_desc(*w, desc, car, kPlayerSimBlock, nullptr);
    init_chassis_from_car(*w, car, desc, false);
    EXPECT_TRUE(car.chassisActive);
    // The speed word counts 1/256 mph, and 0.44704 / 256 is 0.00174625, so 25600 becomes 44.704
    // m/s. The quarter turn puts all of it on -x.
    EXPECT_NEAR(car.chassisVelocity.x, -25600 * 0.00174625, 1e-9);
    EXPECT_NEAR(car.chassisVelocity.z, 0, 1e-9);
    EXPECT_EQ(player_mass_properties(*w, out), 7);
    EXPECT_EQ(out[0], desc.mass);
    EXPECT_EQ(out[5], desc.centreOfMass[1]);

    // Kept vertical motion: the velocity along the up axis survives.
    car.chassisVelocity.y = 3;
    init_chassis_from_car(*w, car, desc, true);
    EXPECT_NEAR(car.chassisVelocity.y, 3, 1e-12);
}

}  // namespace
