#pragma once
// The mass and wheel description of a car for the default model, rebuilt from
// the car state, the simulation block and the scene data whenever a model
// needs it (build_vehicle_desc).

#include <array>
#include <cstdint>

namespace rivlox {

struct VehicleDesc {
    struct Wheel {
        double x = 0.0;
        double z = 0.0;
        double R = 8.0;
        double w = 6.0;
        double r = 0.9;
        double drive = 0.0;  // 1.0 for a driven wheel
        double brake = 0.0;  // the wheel's brake share
        double loadShare = 0.25;
        double springRate = 0.0;
        double damping = 0.0;
        double antiRoll = 0.0;
        bool steered = false;
        bool rear = false;
        bool front = false;
        std::int32_t partner = -1;  // slot of the opposite wheel on the same axle, or -1
    };

    std::int32_t wheelCount = 4;
    std::array<Wheel, 8> wheels{};
    double mass = 1300.0;                  // kg, with the driver
    std::array<double, 3> inertia{};       // kg*m^2 about x, y, z
    std::array<double, 3> centreOfMass{};  // car frame, classic units
    double gravity = 6.86;                 // m/s^2 for the chassis model
    std::array<double, 2> restLengths{384.0, 384.0};
    double staticDeflection = 0.0;
    std::array<double, 3> blockWords{};  // simulation block words 200, 204, 202, each x 64
    double frontAxle = 0.0;
    double rearAxle = 0.0;
    double frontLoadShare = 0.5;
    double gripGravity = 9.81;
    std::int32_t chassisVariant = 1;
    bool gravityGiven = false;
};

}  // namespace rivlox
