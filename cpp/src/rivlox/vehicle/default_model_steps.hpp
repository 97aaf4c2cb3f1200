#pragma once
// The steps that the default model of a classic car, its full wheel level and
// the custom-body physics share: the car's constants, the velocity taken from
// the classic record, the frozen start, the reverse state and the pedals,
// the wheel loads, the lateral tyre curve, the yaw aids, the stop rules and
// the write-back into the classic fields.
//
// Units: the body frame has x forward and y to the left; vx, vy in m/s, the
// yaw rate r in rad/s, positive to the left; forces per unit mass of the car
// (m/s^2); wheel loads are shares of the car's weight. Classic speed words
// are mph x 256 (x 0.00174625 m/s), classic angles 1024 per turn.

#include <array>

#include "rivlox/sub_step_input.hpp"

namespace rivlox {

struct World;
struct CarState;

// Classic angle units per radian.
inline constexpr double kClassicPerRadian = 162.97466172610083;
// m/s per classic speed unit.
inline constexpr double kMetresPerSecondPerSpeed = 0.00174625;
inline constexpr double kGravity = 9.81;

// The frame length of the frame-rate byte: 0.1 s at 10 frames per second, else 0.05 s.
inline double frame_seconds(int fps) { return fps == 10 ? 0.1 : 0.05; }

// The car's constants of one call, from its simulation block and data (and
// the front steer angle delta); the record the full wheel level receives.
struct CarConstants {
    double delta = 0.0;          // front steer angle, rad
    double a = 0.0;              // front arm, m
    double b = 0.0;              // rear arm, m
    double k2 = 0.0;             // yaw radius squared, m^2
    double T = 0.0;              // track, m
    double L = 0.0;              // wheelbase, m
    double s = 0.0;              // share of the side of wheels 1 and 2
    double m0 = 0.0;             // mass with driver, kg
    double m1 = 0.0;             // front load share
    double m2 = 0.0;             // lateral centre-of-mass offset, m
    double m3 = 0.0;             // factor on the classic engine's acceleration
    double g0 = 1.0;             // tyre friction factor
    double g1 = 1.0;             // tyre stiffness factor
    double mu = 0.0;             // road friction
    std::array<double, 2> cm{};  // centre of mass: longitudinal (block units / 64), lateral
};
CarConstants car_constants(World& world, const CarState& car, int simBlock, double delta);

// The road friction of the grip-scale word at block offset 164, before any
// body's own grip factor: (word / 210)^0.15 / 256 * 1.25 * g0.
double road_friction(const World& world, int simBlock, double g0);

// The car's velocity as the classic record holds it.
struct RecordVelocity {
    double psi = 0.0;  // direction of travel against the heading, rad
    double v = 0.0;    // speed, m/s
    double vx = 0.0;
    double vy = 0.0;
    double r = 0.0;
};
RecordVelocity velocity_from_record(const World& world, const CarState& car, double oldSpeed2);

// Frozen start (data byte DS:0x9119 is 0): the car is held still, and with
// `wheelState` its wheels stop and its engine idles. True when it was held;
// the caller does nothing else then.
bool hold_frozen_start(World& world, CarState& car, int simBlock, bool wheelState);

// The front steer angle of the steering word.
double front_steer_angle(const CarState& car);

// The reverse state of the simple tyre model from the pedal bits.
void update_reverse_state(CarState& car, int pedals, double vx);

// The acceleration the classic engine asks for, read as the pedals mean it.
struct Demand {
    double aDem = 0.0;  // m/s^2
    bool braking = false;
};
Demand demanded_acceleration(const CarState& car, int pedals, double oldSpeed2, double dt, double frame,
                             double accelFactor, double vx, bool airborne);

// 1 or -1, or the value itself when it is 0, -0 or NaN.
double sign_or_self(double x);
// The lateral tyre curve Y(alpha, B) = sin(1.4 atan(B alpha + 0.3 (B alpha - atan(B alpha)))).
double lateral_curve(double alpha, double B);
// The friction ellipse factor of a lateral curve value: sqrt(max(0, 1 - Y^2)).
double ellipse_factor(double Y);

// Static wheel shares of the front share m1 and the side share s.
std::array<double, 4> static_wheel_shares(double m1, double s);
// Wheel loads of the four wheels: the load transfer's shares when current,
// else the static distribution; the trailer's nose load; the anti-roll bars.
std::array<double, 4> wheel_loads(World& world, const CarState& car, const CarConstants& k);
// Downforce factor of the forward speed: (vx / 89.4)^2 * 0.85 * the car's level.
double downforce_factor(const CarState& car, double vx);

// The yaw target of the steering and the yaw aids: the stability aid ("esp")
// and the arcade assistance ("arc").
void yaw_aids(const World& world, double mu, double delta, double L, double dt, double& vx, double& vy, double& r);
// The stop rules of the simple tyre model.
void stop_rules(const CarState& car, double aDem, bool braking, double& vx, double& vy, double& r);

// What the write-back takes beside the car.
struct WriteBack {
    double vx = 0.0, vy = 0.0, r = 0.0;
    RecordVelocity record;  // the velocity a non-finite result falls back to
    bool airborne = false;
    bool sliding = false;
    double f = 1.0;  // the sub-step's share of a frame
    double frame = 0.05;
    int softDragEntry = 0;  // entry of the soft-ground drag table, 0 for none
};
// Writes the model's velocity into the car's classic fields: yaw rate,
// forward speed, lateral acceleration, speed words, drift angle, yaw of the
// frame, sliding flag and skid event, soft-ground drag.
void write_back(World& world, CarState& car, const WriteBack& w);

// The number of the car's first `wheelCount` wheels on soft ground (code 4).
int soft_ground_wheels(const CarState& car);

}  // namespace rivlox
