// Worked values of the tyre model, the default model and the tow hitch in one
// table: the tyre choice's grip factors, the top speed and the drift angle of
// a slow car, the hitch behind the car's boxes, the nose load on the wheels
// and the trailer's articulation limit.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tyre_world_fixture.hpp"
#include "tyres/tyre_force.hpp"
#include "vehicle/trailer_hitch.hpp"
#include "vehicle/world_step_models.hpp"

namespace {

using namespace rivlox;
using namespace tyre_test;

struct Case {
    std::string what;
    double got;
    double want;
};

void grip_cases(std::vector<Case>& out) {
    struct Tyre {
        const char* text;
        double g0, g1;
    };
    const Tyre tyres[] = {{"slicks", 1.15, 1.15}, {"soft", 1.07, 1.05}, {"hard", 0.93, 0.95}, {"medium", 1.0, 1.0},
                          {"Slicks", 1.0, 1.0},   {"slick", 1.0, 1.0},  {"", 1.0, 1.0},       {"soft ", 1.0, 1.0}};
    for (const Tyre& t : tyres) {
        const TyreGrip g = tyre_grip_factors(t.text);
        out.push_back({std::string("tyres \"") + t.text + "\" friction", g.g0, t.g0});
        out.push_back({std::string("tyres \"") + t.text + "\" stiffness", g.g1, t.g1});
    }
}

// The default model' write-back of a car coasting at `mps` m/s straight on.
CarState coasting(double mps) {
    auto w = tyre_world();
    CarState car = rolling_car(std::fabs(mps) / 0.00174625);
    car.forwardSpeed.value = mps;
    car.reversing = mps < 0 ? 1 : 0;
    car.car_sumSurfAllWheels = 0;  // in the air: the velocity is kept as it is
    update_car_default_model(world_step_test::player_sub_step(*w, car, 0.1));
    return car;
}

void write_back_cases(std::vector<Case>& out) {
    out.push_back({"above 245 mph the speed is stored as 62720", coasting(120).car_speed2, 62720});
    out.push_back({"a slow car going forwards drifts 0", coasting(0.04).car_wheelAngle, 0});
    out.push_back({"a slow car going backwards drifts 512", coasting(-0.04).car_wheelAngle, 512});
}

void hitch_cases(std::vector<Case>& out) {
    auto w = tyre_world();
    CarState car = rolling_car(0);
    const std::array<double, 2> cm{-2.5, 0};
    out.push_back({"no box entry: the hitch at z -55 - 4", rear_hitch_point(*w, car, cm).point[2], -59});
    out.push_back({"no box entry: hx", rear_hitch_point(*w, car, cm).hx, (-59 - -2.5) * 0.04});
    w->carBoxes["ZUBR"] = {};
    out.push_back({"an entry without boxes counts as missing", rear_hitch_point(*w, car, cm).point[2], -59});
    w->carBoxes["ZUBR"] = {SceneCarBox{Vec3{-15, 0, -45}, Vec3{15, 20, 40}},
                           SceneCarBox{Vec3{-5, 0, -50}, Vec3{5, 5, -45}}};
    out.push_back({"behind the rearmost box", rear_hitch_point(*w, car, cm).point[2], -54});
    out.push_back({"on the centre line", rear_hitch_point(*w, car, cm).point[0], 0});
    out.push_back({"hitch lateral offset -0", std::signbit(rear_hitch_point(*w, car, cm).hy) ? 1.0 : 0.0, 1});

    // The nose load shared by the lever rule between the axles.
    car.hasTrailer = true;
    car.hitchLoad = OptDouble{true, 1500 * 9.81 * 0.1};
    const double xs[4] = {1, 1, -1, -1};
    double shares[4] = {9, 9, 9, 9};
    const bool shared = hitch_load_shares(*w, car, xs, 4, 1500, cm, shares);
    const double hx = rear_hitch_point(*w, car, cm).hx;
    const double C = (hx - -1) * 0.1 / 2;
    out.push_back({"a nose load is shared", shared ? 1.0 : 0.0, 1});
    out.push_back({"front wheels: the lever rule's share", shares[0], C / 2});
    out.push_back({"rear wheels carry the rest", shares[3], (0.1 - C) / 2});
    const double close[2] = {0.02, -0.05};
    double untouched[2] = {9, 9};
    out.push_back({"wheels within 0.1 m share nothing",
                   hitch_load_shares(*w, car, close, 2, 1500, cm, untouched) ? 1.0 : 0.0, 0});
    out.push_back({"and leave the shares untouched", untouched[1], 9});

    // The kinematic trailer turns at most 1.35 rad against the car.
    // (A car turning on the spot swings the trailer round.)
    car.trailerAngle = 1.3;
    trailer_articulation_step(*w, car, 0, 0, -3.0, 0.05, false, cm);
    out.push_back({"the articulation stops at 1.35 rad", car.trailerAngle, 1.35});
    out.push_back({"and the trailer then turns with the car", car.trailerYawRate, -3.0});
}

TEST(TyreModelCases, WorkedValues) {
    std::vector<Case> cases;
    grip_cases(cases);
    write_back_cases(cases);
    hitch_cases(cases);
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

}  // namespace
