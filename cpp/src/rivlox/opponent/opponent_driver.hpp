#pragma once
// The classic computer opponent's driver.
//
// After the player's world step of a frame the session runs `step_opponent`
// (declared below) with the same sub-step count. The driver works
// on the opponent's classic car record ds::kOpponentRecord in the memory image, in
// classic 16-bit arithmetic: it follows the route that the race start laid
// out (a list of path indices at the far pointer ds::kOpponentRoute, ending with 0),
// aims at the aim points of each path piece in turn, steers towards the
// current aim point at a limited rate, swerves round the player's car when it
// is close ahead, chooses a throttle mode from the target speed of the
// stretch, backs out of a crash when the physics settings ask for it, and
// detects the finish line once it has driven the whole route. The car itself
// is then moved by `update_opponent_car` (car_models.hpp).
//
// Record bytes the driver keeps: 72 the heading to the aim point, 74 the
// position on the route, 164 .. 182 the aim point with its aim segment,
// 205 the laps completed (arms the finish test), 206 the aim point index
// within the current piece, 207 set while the driver runs. The race-state
// byte 201 reads 3 once the opponent has finished.
//
// World state of the driver: the unstuck manoeuvre's `recoveryCountdown`,
// `recoveryDirection` and `reverseCountdown` (started by the classic car
// logic), and `opponentFinish`, the fraction of the frame at which the
// opponent finished (zero or negative).

#include <array>
#include <cstdint>
#include <optional>

#include "records/classic_geometry.hpp"

namespace rivlox {

struct World;

// The opponent's frame, in sub-steps when `subStepped` is set.
void step_opponent(World& world, int subSteps, bool subStepped);
// Clears the opponent driver state of the World.
void reset_opponent_driver(World& world);

// The opponent runs at most this many sub-steps per frame.
inline constexpr int kMaxOpponentSubSteps = 10;

// Three classic 16-bit values.
using Fixed3 = std::array<std::int32_t, 3>;

struct FixedRotation {
    // out_j = sum over i of floor(v_i * M[i][j] / 16384), each product floored
    // on its own, the sum wrapped to 16 bits; the inputs are taken as signed
    // 16-bit values.
    static Fixed3 apply(const Fixed3& v, const FixedMatrix& m);
};

// The share of sub-step i of n of a per-frame amount: the amount itself when
// n is 0 (no sub-stepping), else round((i + 1) * a / n) - round(i * a / n)
// by the ECMAScript rounding, so the n shares add up to the rounded amount.
int substep_share(int amount, int i, int n);

// Sub-step i of n of the opponent (n = 0: the whole frame at once); `count`
// is the number of car sub-steps handed to the car model.
void opponent_substep(World& world, int i, int n, int count);
// The same inside a sub-stepped frame: `retargetedInFrame` is set once a
// sub-step of the frame has retargeted at a wide angle, and keeps the later
// ones from retargeting again.
void opponent_substep(World& world, int i, int n, int count, bool& retargetedInFrame);

// Writes aim point `step` of the path piece at path index `entry` into the
// aim target record `target` (the aim point, both ends of the aim segment,
// the second-list flag) and the target speed of the stretch into the byte
// `speed` when there is one. True when it was the piece's last aim point.
bool opponent_waypoint(World& world, int entry, DsRecord<AimTarget> target, int step,
                       std::optional<DsVar<std::uint8_t>> speed);

}  // namespace rivlox
