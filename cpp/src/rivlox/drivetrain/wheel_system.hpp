#pragma once
// The 5 x 5 wheel-and-engine system of the full wheel level: its assembly
// and its solve. Index 0 is the engine, 1 .. 4 the wheels 0 .. 3.
//
// Every sum is evaluated term by term in the order written: replays compare
// memory-image hashes bit for bit.

#include <array>

namespace rivlox {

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

}  // namespace rivlox
