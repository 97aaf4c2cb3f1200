#pragma once
// The per-wheel friction factor of the default car model.
//
// Evaluated term by term in the order its comment gives: replays compare
// memory-image hashes bit for bit, so the product may not be regrouped.

namespace rivlox {

struct World;
struct CarState;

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

}  // namespace rivlox
