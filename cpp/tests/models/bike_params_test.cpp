// Bike parameters from JSON over the built-in defaults, the quantities
// derived from them, and the repair of values the dynamics would divide by.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "bike/bike_model.hpp"

namespace {

using namespace rivlox;

// Follows bike parameters through three stages: read_params lays the given JSON keys over built-in
// defaults, repair_bike_params replaces values the dynamics could not divide by, and set_params
// computes the derived quantities. The reading tests go through one small helper and expect the
// default wherever a key is absent or has an unusable form. The repair test runs the stages in
// that order, because set_params has to derive finite values from what the repair leaves.
BikeParams read(const char* text) { return BikeModel::read_params(parse_json(text)); }

TEST(BikeParams, EmptyObjectAndNonObjectsGiveTheDefaults) {
    for (const char* text : {"{}", "null", "[1,2,3]", "\"bike\"", "7"}) {
        const BikeParams p = read(text);
        EXPECT_EQ(p.torqueCurve.size(), 6u) << text;
        EXPECT_EQ(p.gears.size(), 6u) << text;
        // Angles are held in radians: 24 degrees x 0.017453292519943295 gives this rake, and the
        // next two values are 32 and 54 degrees.
        EXPECT_EQ(p.rake, 0.41887902047863906) << text;
        EXPECT_EQ(p.steerLock, 0.5585053606381855) << text;
        EXPECT_EQ(p.leanMax, 0.9424777960769379) << text;
        EXPECT_EQ(p.rear.I, 0.75) << text;
        EXPECT_EQ(p.riderTuck, 0.5235987755982988) << text;
    }
}

TEST(BikeParams, KeysOverrideTheirFieldsOnly) {
    const BikeParams p = read(R"({"rake": 30, "steerLock": 10, "lean": {"max": 45},
        "rider": {"lean": 20, "tuck": 0, "hang": 0.2},
        "wheels": {"front": {"R": 0.31, "pos": [0, 0.31, 0.72]}},
        "swingarm": {"pivot": [0, 0.4, -0.1], "ratio": 0.3}, "final": 7, "brakes": {"rear": 500}})");
    EXPECT_EQ(p.rake, 0.5235987755982988);  // 30 x 0.017453292519943295
    EXPECT_EQ(p.steerLock, 10 * 0.017453292519943295);
    EXPECT_EQ(p.leanMax, 45 * 0.017453292519943295);
    EXPECT_EQ(p.riderLean, 20 * 0.017453292519943295);
    // A zero that is given counts as a value; it does not bring back the default of 30 degrees.
    EXPECT_EQ(p.riderTuck, 0.0);
    EXPECT_EQ(p.riderHang, 0.2);
    EXPECT_EQ(p.front.R, 0.31);
    EXPECT_EQ(p.front.pos.z, 0.72);
    // Nested objects are merged key by key, so giving R and pos for the front wheel leaves its
    // inertia alone.
    EXPECT_EQ(p.front.I, 0.45);  // the rest of the wheel keeps its default
    EXPECT_EQ(p.rear.R, 0.315);
    EXPECT_EQ(p.swingPivot.y, 0.4);
    EXPECT_EQ(p.swingRatio, 0.3);
    EXPECT_EQ(p.swingK, 95000.0);
    EXPECT_EQ(p.finalDrive, 7.0);
    EXPECT_EQ(p.brakeRear, 500.0);
    EXPECT_EQ(p.brakeFront, 1900.0);
}

struct VectorCase {
    const char* json;
    Vec3 cg;
};

// A vector is taken or refused as a whole. Two elements or an object keep the default (0, 0.56,
// 0.03). From three elements on, each is converted by itself: true gives 1, while a string, null,
// array or object gives 0, and a fourth element is ignored.
TEST(BikeParams, VectorsNeedThreeElementsEachConvertedByKind) {
    const VectorCase cases[] = {
        {R"({"cg": [0, 0.5]})", {0.0, 0.56, 0.03}},
        {R"({"cg": [true, 0.5, "x", 9]})", {1.0, 0.5, 0.0}},
        {R"({"cg": [null, [1], {"a": 1}]})", {0.0, 0.0, 0.0}},
        {R"({"cg": {"x": 1}})", {0.0, 0.56, 0.03}},
    };
    for (const VectorCase& c : cases) {
        const BikeParams p = read(c.json);
        EXPECT_EQ(p.cg.x, c.cg.x) << c.json;
        EXPECT_EQ(p.cg.y, c.cg.y) << c.json;
        EXPECT_EQ(p.cg.z, c.cg.z) << c.json;
    }
}

TEST(BikeParams, TorqueCurveNeedsTwoEntriesAndShortEntriesGiveZero) {
    // A single point gives no segment to interpolate on, so the six default points stay.
    EXPECT_EQ(read(R"({"engine": {"torque": [[3000, 70]]}})").torqueCurve.size(), 6u);
    const BikeParams p = read(R"({"engine": {"torque": [[1000, 50], [9000]]}})");
    ASSERT_EQ(p.torqueCurve.size(), 2u);
    EXPECT_EQ(p.torqueCurve[0][0], 1000.0);
    EXPECT_EQ(p.torqueCurve[0][1], 50.0);
    EXPECT_EQ(p.torqueCurve[1][0], 9000.0);
    EXPECT_EQ(p.torqueCurve[1][1], 0.0);
    // An entry that is no array still counts towards the two needed and reads as zero, so the list
    // replaces the default curve.
    const BikeParams q = read(R"({"engine": {"torque": [5, [2000, 60]]}})");
    ASSERT_EQ(q.torqueCurve.size(), 2u);
    EXPECT_EQ(q.torqueCurve[0][0], 0.0);
}

TEST(BikeParams, GearListNeedsOneEntry) {
    EXPECT_EQ(read(R"({"gears": []})").gears.size(), 6u);
    EXPECT_EQ(read(R"({"gears": "six"})").gears.size(), 6u);
    const BikeParams p = read(R"({"gears": [3]})");
    ASSERT_EQ(p.gears.size(), 1u);
    EXPECT_EQ(p.gears[0], 3.0);
}

// Scalars are stricter than vector elements: true becomes 1 inside cg, but here neither it nor a
// numeric string replaces the default.
TEST(BikeParams, ABooleanIsNotTakenForAScalar) {
    EXPECT_EQ(read(R"({"fork": {"k": true}})").forkK, 20000.0);
    EXPECT_EQ(read(R"({"fork": {"k": "30000"}})").forkK, 20000.0);
    EXPECT_EQ(read(R"({"fork": {"k": 30000}})").forkK, 30000.0);
}

TEST(BikeParams, DerivedValuesOfTheDefaultBike) {
    BikeModel m;
    m.set_params(BikeParams{});
    const BikeDerived& d = m.derived;
    EXPECT_EQ(d.totalMass, 270.0);
    EXPECT_EQ(d.massCentre.x, 0.0);
    EXPECT_EQ(d.massCentre.y, 0.6766666666666667);
    EXPECT_EQ(d.massCentre.z, -0.028333333333333335);
    // The front share is the mass centre's distance from the rear axle over the wheelbase: (0.7 -
    // 0.02833) / 1.4 = 0.4798. Times the weight of 2648.7 N, that is the 1270.7 N below.
    EXPECT_EQ(d.frontStaticLoad / (270 * 9.81), 0.4797619047619048);
    EXPECT_EQ(d.frontStaticLoad, 1270.7453571428573);
    EXPECT_EQ(d.swingLength, 0.5836308764964375);
    EXPECT_EQ(d.steerInertia, 0.29421600000000003);
    // The ratio enters squared, since it scales both the spring's travel and its force: 95000 x
    // 0.33 x 0.33 = 10345.5.
    EXPECT_EQ(d.swingK, 95000.0 * 0.33 * 0.33);
    EXPECT_EQ(d.forkSag, 0.035);
    // The steering axis is a unit vector.
    const Vec3& a = d.steerAxisUnit;
    EXPECT_NEAR((a.x * a.x + a.y * a.y) + a.z * a.z, 1.0, 1e-15);
}

struct RepairCase {
    const char* json;
    const char* fault;  // null: nothing to repair
};

// The less obvious cases are zero distances. A front wheel at z = -0.7 stands on the rear axle's
// z, and a pivot at (0, 0.315, -0.7) is the rear axle itself, so the swingarm would have no
// length. A torque curve fails when its speeds fall or repeat, or when it starts at 0, because
// torque below the first point is scaled by that point's speed.
TEST(BikeParams, ValuesTheDynamicsDivideByAreRepaired) {
    const RepairCase cases[] = {
        {"{}", nullptr},
        {R"({"mass": {"bike": 0}})", "mass.bike"},
        {R"({"mass": {"rider": -5}})", "mass.rider"},
        {R"({"mass": {"rider": 0}})", nullptr},  // a bike without a rider still rides
        {R"({"wheelbase": 0})", "wheelbase"},
        {R"({"wheels": {"rear": {"R": 0}}})", "wheels.rear.R"},
        {R"({"wheels": {"front": {"I": 0}}})", "wheels.front.I"},
        {R"({"wheels": {"front": {"pos": [0, 0.3, -0.7]}}})", "wheels.pos"},
        {R"({"swingarm": {"pivot": [0, 0.315, -0.7]}})", "swingarm.pivot"},
        {R"({"swingarm": {"ratio": 0}})", "swingarm.ratio"},
        {R"({"inertia": {"yaw": 0}})", "inertia.yaw"},
        {R"({"engine": {"torque": [[4000, 80], [2000, 60]]}})", "engine.torque"},
        {R"({"engine": {"torque": [[0, 0], [2000, 60]]}})", "engine.torque"},
        {R"({"engine": {"torque": [[1000, 50], [1000, 60]]}})", "engine.torque"},
        {R"({"tyre": {"relax": 0}})", "tyre.relax"},
    };
    const BikeParams defaults;
    for (const RepairCase& c : cases) {
        BikeParams p = read(c.json);
        // The repair works on p in place and returns the name of the faulty field, or null when it
        // changed nothing.
        const char* fault = repair_bike_params(p);
        if (!c.fault) {
            EXPECT_EQ(fault, nullptr) << c.json;
            continue;
        }
        // This has to stop the test on null, as the name is compared and used to build a string
        // further down.
        ASSERT_NE(fault, nullptr) << c.json;
        EXPECT_STREQ(fault, c.fault) << c.json;
        // Repaired, the bike derives finite values.
        BikeModel m;
        m.set_params(p);
        EXPECT_TRUE(std::isfinite(m.derived.swingStaticForce)) << c.json;
        EXPECT_TRUE(std::isfinite(m.derived.frontStaticLoad)) << c.json;
        EXPECT_GT(m.derived.swingLength, 0) << c.json;
        // A faulty curve is replaced whole by the six default points rather than mended point by
        // point. The std::string makes this a comparison of text, not of pointers.
        EXPECT_EQ(p.torqueCurve.size(), c.fault == std::string("engine.torque") ? 6u : p.torqueCurve.size());
    }
    // Only the bad field changes.
    BikeParams p = read(R"({"wheelbase": 0, "final": 7})");
    repair_bike_params(p);
    EXPECT_EQ(p.wheelbase, defaults.wheelbase);
    EXPECT_EQ(p.finalDrive, 7.0);
}

}  // namespace
