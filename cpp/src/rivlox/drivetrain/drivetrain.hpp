#pragma once
// The drivetrain of the full wheel level: four spinning wheels and the
// engine, coupled by a clutch, open or limited-slip differentials and the
// brakes, solved implicitly in internal steps of the tuning's "H".
//
// Spins are rad/s (rpm = spin x 60 / 2 pi), torques N m. The wheel-and-
// engine state lives in the car state's `wheelEngine` block (WheelEngineSlot)
// while `wheelSpinState` is 2 and `wheelStateSize` equals the tuning's "N".

#include <array>
#include <cstdint>

#include "rivlox/phys_config.hpp"
#include "rivlox/sub_step_input.hpp"

namespace rivlox {

struct World;
struct CarState;

// rpm per rad/s.
inline constexpr double kRpmPerRadPerSecond = 9.549296585513721;

// The tuning numbers of the wheel level as the models use them. A number
// that the models divide by (RW, IW, IE, KPK, VMIN, XP, CLON, ABSD, ABSU,
// TCD) takes its default when it is not a positive number, so a zero wheel
// or engine inertia cannot make a zero pivot; "N" is held to the 48 doubles
// of the wheel state and "PASS" to at most 64 re-solves.
struct DriveTuning {
    SimTuning p;         // the numbers, divisors made positive
    int stateSize = 40;  // "N": doubles of the wheel state cleared on a reset
    int lockPasses = 4;  // "PASS": lock re-solves per internal step
};
DriveTuning drive_tuning(const SimTuning& simP);

// What the pedals, the gear and the car's data give the drivetrain for one
// call (20 numbers and 3 flags, in this order).
struct DriveSetup {
    double idleRpm = 0.0;                // S: unsigned block word 6
    double maxRpm = 0.0;                 // E: unsigned block word 12
    double torqueScale = 0.0;            // R: N m per torque-curve unit
    double peakTorque = 0.0;             // the curve's largest byte up to E, times R
    std::array<double, 4> driveShare{};  // per wheel: front m / 2, rear (1 - m) / 2
    double frontShare = 0.0;             // m
    double driveInput = 0.0;             // 0 .. 1
    double brakeInput = 0.0;             // 0 .. 1
    double gear = 0.0;                   // car_current_gear
    double gearRatioWord = 0.0;          // e
    double ratio = 0.0;                  // wheel spin to engine spin, signed by the direction
    double slipScale = 0.0;              // kappa0 = KPK / g1
    double frontBrakeTorque = 0.0;       // per wheel
    double rearBrakeTorque = 0.0;        // per wheel
    double handbrakeTorque = 0.0;
    double launchRpm = 0.0;
    double mass = 0.0;  // m0, kg
    bool reversing = false;
    bool handbrake = false;
    char driveType = 'R';  // 'F', 'R' or 'A'
};

// The drivetrain set-up of one call: engine data, drive type and shares,
// pedal inputs and the reverse state, gear ratio, brake torques. Updates the
// car's `reversing` and, on a gear change, opens the clutch. `speed` is the
// classic speed value (compared with 128), `vx` the forward speed in m/s.
DriveSetup drivetrain_setup(World& world, CarState& car, int simBlock, double vx, double speed, int inputBits,
                            const SubStepInput* analog, double m0, double g1);

// Per-wheel inputs of one internal step: slip ratios, wheel-frame
// longitudinal speeds, tyre forces per unit mass, their stiffness dFx/dkappa
// and the slip denominators.
struct WheelForceInputs {
    std::array<double, 4> kappa{};
    std::array<double, 4> u{};
    std::array<double, 4> Fx{};
    std::array<double, 4> k{};
    std::array<double, 4> M{};
};

// What one internal step of the drivetrain gives back.
struct WheelSolveResult {
    std::array<double, 5> delta{};  // spin changes: engine, wheels 0 .. 3
    double engineTorque = 0.0;
    double throttle = 0.0;
    std::int32_t absBits = 0;  // bit i: wheel i's anti-lock holds its brake back
    bool limiterHit = false;   // the engine reached its maximum rpm
};

// One internal step of length h: anti-lock, traction control, engine torque,
// clutch, the constraint rows with their lock iteration, and the new spins.
WheelSolveResult solve_wheel_forces(World& world, CarState& car, int simBlock, const DriveSetup& d, double h,
                                    bool airborne, const WheelForceInputs& in);

// Per-wheel telemetry of a call, N and N m.
struct DriveTelemetry {
    double maxSlip = 0.0;
    bool limiterHit = false;
    double engineTorque = 0.0;
    double throttle = 0.0;
    std::int32_t absBits = 0;
    std::array<double, 4> slipRatio{};
    std::array<double, 4> slipAngle{};
    std::array<double, 4> loadN{};
    std::array<double, 4> forceX{};
    std::array<double, 4> forceY{};
};

// Writes the drivetrain's telemetry into the car (rpm, limiter, the drive
// fields of the wheel state) and the World's wheel slip.
void store_drive_telemetry(World& world, CarState& car, const DriveSetup& d, const DriveTelemetry& t);

}  // namespace rivlox
