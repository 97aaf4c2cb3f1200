#pragma once
// Helpers of the classic car logic that work on a car's floating-point state
// while it mirrors the car's classic record: crashing a car and reloading the
// fields the crash changed, the classic integer placement of a car, saving
// and shifting the car's point sets, turning a velocity into the classic
// speed and travel-angle change, and freeing a car's box from an obstacle.

#include <array>
#include <cstdint>

#include "records/classic_geometry.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

struct World;
struct CarState;

// One row of the crash-level table (PhysConfig "crash" 1 .. 6).
struct CrashLevel {
    double bounceLimit;    // obstacle contact: below it the car bounces softly
    double crashLimit;     // obstacle contact: above it the car crashes
    double carImpact;      // car against car: above it both cars crash
    double wallFactor;     // scales the wall crash threshold
    double landingFactor;  // scales the landing crash threshold
    double immune;         // non-zero: the car never crashes
};

// The row of a crash level, or null for levels outside 1 .. 6.
const CrashLevel* crash_level(int level);

// Copies from the car's record into the live car state, in this order:
// car_crashBmpFlag, car_speed, car_speed2, car_wheelAngle, field_CF and
// record byte 200. Nothing else of the state changes.
void reload_car_fields(World& world, int record, CarState& car);

// Writes the car back to its record, runs the car event of the kind for the
// player (car 0), and reloads the fields the event may have changed.
void crash_and_reload_player(World& world, int record, CarState& car, int kind);
// The same for the car the World is moving (its currentCar).
void crash_and_reload_car(World& world, int record, CarState& car, int kind);

// The classic integer placement {x, y, z, roll, pitch, heading} of a car:
// position floor(carPosition / 64) by the ToUint32 rule, angles rounded by
// the ECMAScript rule, each stored as the signed 32-bit value of those bits.
void car_to_classic_ints(const CarState& car, std::int32_t out[6]);
ClassicPlacement car_to_classic_ints(const CarState& car);

// The car's point sets as saved at the start of a sub-step.
struct CarPoints {
    std::array<Vec3, 8> wheelVec116{};
    int count = 4;
    std::array<Vec3, 4> wheelVec140{};
};
CarPoints save_car_points(const CarState& car);
// Puts the saved point sets back into the car.
void store_car_points(CarState& car, const CarPoints& saved);
// Moves the car's point sets by (dx, dz).
void shift_car_points(CarState& car, double dx, double dz);

// A car as the car-against-car response sees it.
struct CarCollisionRecord {
    double x = 0;  // coarse
    double z = 0;  // coarse
    double heading = 0;
    double speed2 = 0;      // car_speed2
    double wheelAngle = 0;  // car_wheelAngle
    double weight = 0;      // unsigned word at simulation block + 2
};
// The classic speed and the travel-angle change of a velocity (a lateral,
// b forward) in the car's frame.
void rotate_by_car_angles(const CarCollisionRecord& r, double a, double b, double& speed, double& angleChange);

// What the obstacle contact needs of the car logic's sub-step.
struct CarContactContext {
    World& world;
    int record;
    CarState& car;
    int simBlock;
    const CrashLevel* crash;  // the row of "crash" (never null when called)
    std::array<double, 3> savedPosition{};
    std::array<double, 3> savedAngles{};
    ClassicPlacement placement{};  // the car's classic placement, kept current
    CarPoints savedPoints{};
};

// Frees the car's box from the obstacle at `obstacle` (game units) with the
// obstacle's shape descriptor: 0 the car crashed, 1 the car was moved
// free, 2 no free place was found (the car is back where it stood).
int resolve_car_pair_contact(CarContactContext& ctx, const ClassicPoint& obstacle, DsRecord<ShapeDesc> obstacleShape);

}  // namespace rivlox
