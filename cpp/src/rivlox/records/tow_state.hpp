#pragma once
// The World's trailer hitch record: what the hitch solver carries from one
// of its steps to the next within a sub-step, and the pose of the towing car
// that the planar car models keep for it.

#include <array>
#include <cstdint>

#include "collision/probe_hit.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

struct TowState {
    std::array<double, 3> hitchAngles{};        // yaw, pitch, roll against the car, rad
    std::array<double, 2> wheelLoads{};         // suspension force per wheel, N
    std::array<ProbeHit, 2> wheelProbes{};      // ground under each wheel
    std::array<ProbeHit, 2> wheelSideProbes{};  // obstacle planes at each wheel
    std::array<ProbeHit, 9> bodyProbes{};       // ground under each body point
    std::array<ProbeHit, 9> bodySideProbes{};   // obstacle planes at each body point
    std::uint8_t probeValid = 0;                // set by the ground probe, cleared by the trailer step
    std::array<double, 2> massCentre{};         // towing car's centre of mass, game units
    double subStepTime = 0.0;                   // s the trailer must advance in this sub-step
    double timeDone = 0.0;                      // s advanced so far in this sub-step
    double gravity = 6.86;                      // m/s^2 for weight and static deflection
    double gripGravity = 9.81;                  // m/s^2 for tyre grip
    double hitchLift = 0.0;                     // N*s along the car's up axis
    std::uint8_t chassisSubStep = 0;            // the chassis model drives this sub-step
    std::array<std::uint8_t, 2> wheelDown{};
    std::array<std::uint8_t, 2> wheelSkid{};
    Vec3 towPosition{};                                     // classic units
    std::array<double, 4> towRotation{1.0, 0.0, 0.0, 0.0};  // w, x, y, z
};

}  // namespace rivlox
