#pragma once
// Small numeric operations that the car models of a sub-step share.
//
// The wheel load shares and the per-wheel friction factor of the tyre
// models, the 5 x 5 wheel-and-engine system of the drivetrain (build and
// solve), the inverse inertia of the chassis body, the reordering of
// per-wheel values for a custom vehicle body, the speed change the pedals
// make in the classic engine, and two interpolations in tables of the
// simulation block.
//
// Every operation is evaluated term by term in the order its comment gives:
// replays compare memory-image hashes bit for bit, so no sum here may be
// regrouped, fused or vectorised differently. Only `pedal_speed_change`
// writes the car state and the World.
//
// Wheel numbering: 0 and 1 front, 2 and 3 rear; wheels 0 and 3 on one side,
// 1 and 2 on the other.

#include <array>
#include <cstdint>

#include "rivlox/memory_map.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

struct World;
struct CarState;
struct VehicleDef;

// Static and dynamic load shares of the four wheels:
// f = max(0.1, min(0.9, m - (k * 0.2) * ax)) (front share),
// g = max(0.1, min(0.9, s - (k * 0.3) * ay)) (share of the side of wheels 1 and 2),
// out = ((1 - g) f, g f, (1 - f) g, (1 - f)(1 - g)).
void wheel_load_shares(double ax, double ay, double m, double s, double k, double out[4]);

// Context of the per-wheel friction factor.
struct WheelBalanceContext {
    double mu = 1.0;                // grip factor
    const double* loads = nullptr;  // L[4], the wheel load shares
    double frontFraction = 0.5;     // A
    double sideFraction = 0.5;      // B, the share of wheels 1 and 2
    double dfK = 0.0;               // downforce factor
    const World* world = nullptr;   // PhysConfig "gb", "dff", "dfr" and the memory image
    const CarState* car = nullptr;  // handbrake, wheel contact, wheel surfaces
    int block = 0;                  // DS offset of the simulation block
};

// The friction coefficient of wheel i (callers multiply it by the wheel load
// and 9.81): ((((((gbF * mu) * fload) * grip) * hb) * dfTerm) * contact).
double wheel_balance_factor(const WheelBalanceContext& ctx, int i);

// The grip of the surface under wheel j relative to surface code 1: the
// signed grip word of its surface over max(1, the grip word of code 1).
double surface_grip_ratio(const CarState& car, const Image& mem, int block, int j);

// One constraint row of the wheel-and-engine system.
struct WheelConstraintRow {
    std::array<double, 5> c{};  // coefficients on (engine, wheel 0 .. 3)
    double limit = 0.0;
};

// Inputs of the wheel-and-engine system. Index 0 is the engine, 1 .. 4 the
// wheels 0 .. 3.
struct WheelSystemInputs {
    double RW = 0.0;             // wheel radius
    double IW = 0.0;             // wheel inertia
    double IE = 0.0;             // engine inertia
    double h = 0.0;              // internal step
    double m0 = 0.0;             // mass
    double Te = 0.0;             // engine torque
    std::array<double, 4> k{};   // wheel factors
    std::array<double, 4> Mw{};  // wheel masses
    std::array<double, 4> Fx{};  // wheel forces
    const WheelConstraintRow* rows = nullptr;
    const int* rowStates = nullptr;  // 0 stuck, +1 or -1 slipping
    int rowCount = 0;
    std::array<double, 5> omega{};  // current spins
    double K = 0.0;                 // lock stiffness
};

// The 5 x 5 system M (row-major) and its right-hand side.
struct WheelSystem {
    std::array<double, 25> M{};
    std::array<double, 5> rhs{};
};

// Fills M and rhs from the inputs.
void assemble_wheel_system(const WheelSystemInputs& in, WheelSystem& out);

// Solves M * delta = rhs by Gaussian elimination without pivoting on copies
// (the system is left unchanged). A zero pivot is not guarded: the diagonal
// terms IE / h and IW / h keep it positive for valid tuning values.
std::array<double, 5> advance_wheel_state(const std::array<double, 25>& M, const std::array<double, 5>& rhs);

// World inverse inertia times v for a body with axes X, Y, Z and principal
// inertias Ix, Iy, Iz.
struct InertiaAxes {
    Vec3 X{}, Y{}, Z{};
    double Ix = 1.0, Iy = 1.0, Iz = 1.0;
};
Vec3 apply_inverse_inertia(const InertiaAxes& body, const Vec3& v);

// Reorders an 8-entry per-wheel array for a custom body of N wheels: new
// entry i = old entry j, j the first position of i in the body's "slots"
// list (0 when i is not in it). Nothing happens when N equals
// previousCount; afterwards previousCount = N. N is clamped to 0 .. 8.
void reorder_by_slots(double values[8], int& previousCount, int N, const VehicleDef& body);

// Linear interpolation at q in a curve of `count` unsigned bytes:
// i0 = max(0, min(count - 1, floor(q))), fr = max(0, min(1, q - i0)),
// i1 = min(count - 1, i0 + 1). A NaN q takes index 0 (the result is NaN).
double torque_curve_at(const Image& mem, DsTable<std::uint8_t> curve, double q, int count);

// Linear interpolation between rows trunc(r) and trunc(min(15, r + 1)) of a
// 16-row table of 4 signed bytes per row, in column `column`.
double lerp_ds_table(const Image& mem, DsTable<std::int8_t> table, double r, double t, int column);

// Context of the classic engine's pedal speed change.
struct PedalContext {
    World* world = nullptr;
    CarState* car = nullptr;
    int block = 0;     // DS offset of the simulation block
    int fps = 20;      // the frame-rate byte; 10 means frames of 0.1 s
    double S = 1.0;    // the sub-step's share of a frame
    double sp0 = 0.0;  // car_speed as it stood when the engine step began
};

// The sub-step's speed change after the pedals: pedal 1 accelerate, 2 brake,
// 0 or 3 released; dv is the change before the pedals in classic speed units
// (mph x 256). Sets the car's pedal flags, limiter timer and brake ramp, and
// the skid bits of the traction cap.
double pedal_speed_change(const PedalContext& ctx, int pedal, double dv);

// --- Guards of the drivetrain's loop counts ---------------------------------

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
