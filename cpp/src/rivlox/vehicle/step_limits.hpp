#pragma once
// Guards of the loop counts of the wheel level and the tow hitch: the
// internal steps of a sub-step, the lock re-solves and the wheel state size.

namespace rivlox {

// Upper bound of the internal steps of one sub-step.
inline constexpr int kMaxInternalSteps = 1000;
// Upper bound of the lock re-solves of one internal step.
inline constexpr int kMaxLockPasses = 64;
// Doubles of the wheel-and-engine state.
inline constexpr int kWheelStateCapacity = 48;

// Internal steps of a slice dt at step H: max(1, ceil(dt / H - 1e-9)),
// saturated to 1 .. kMaxInternalSteps (a NaN count gives 1, an infinite or
// huge one the maximum), so a zero, negative, tiny or NaN H cannot hang.
int internal_step_count(double dt, double H);
// The lock re-solve limit of simP "PASS": truncated, clamped to 0 .. kMaxLockPasses; NaN gives 0.
int lock_pass_limit(double pass);
// The size of the wheel state of simP "N": truncated, clamped to 0 .. 48; NaN gives 0.
int wheel_state_size(double n);

}  // namespace rivlox
