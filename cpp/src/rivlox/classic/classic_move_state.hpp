#pragma once
// Working state of one classic car move, shared by its phases: preparation
// (move_car.cpp), the wheel passes (wheel_passes.cpp) and the body checks,
// suspension and pose (body_checks.cpp). Internal to the core.

#include <array>
#include <cstdint>

#include "classic/classic_car.hpp"
#include "classic/classic_move.hpp"
#include "classic/tile_grid.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

struct World;
struct CarState;
struct VehicleDef;

struct MoveCarState {
    World& world;
    int record;
    CarState& car;
    int sim;
    double share;
    int fps;

    // Crash mode of PhysConfig "crash".
    const CrashLevel* row = nullptr;
    bool modeValid = false;
    bool immune = false;

    // The car matrix M of the start of the sub-step, row-major.
    double M[9]{};
    int n = 4;
    const VehicleDef* body = nullptr;

    std::array<Vec3, 8> P{};
    std::array<Vec3, 8> P0{};
    std::array<Vec3, 8> A{};
    std::array<WheelWall, 8> impacts{};
    std::array<int, 8> settled{};

    double e = 0;  // step distance, fine units
    double lift = 0;
    Vec3 kick{};
    bool shapeMode = false;
    double bounceTurn = 0;

    // New pose from the body phase.
    Vec3 newPosition{};
    double newHeading = 0, newPitch = 0, newRoll = 0;

    explicit MoveCarState(const SubStepContext& ctx)
        : world(ctx.world), record(ctx.record), car(ctx.car), sim(ctx.block), share(ctx.dt), fps(ctx.fps) {}
};

// Phases of move_car.
void run_wheel_passes(MoveCarState& s);
void run_body_checks(MoveCarState& s);

// The classic integer of a double: floor, then the ToInt32 rule.
std::int32_t classic_int(double v);
// The ToInt32 rule alone.
std::int32_t to_int32(double v);

// M applied to a local vector: (lx m0 + ly m3 + lz m6, lx m1 + ly m4 + lz m7, lx m2 + ly m5 + lz m8).
inline Vec3 apply_matrix(const double m[9], double lx, double ly, double lz) {
    return Vec3{lx * m[0] + ly * m[3] + lz * m[6], lx * m[1] + ly * m[4] + lz * m[7],
                lx * m[2] + ly * m[5] + lz * m[8]};
}

}  // namespace rivlox
