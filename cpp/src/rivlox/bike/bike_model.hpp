#pragma once
// The motorbike dynamics of a JSON-defined bike: its parameters (the value
// type of the World's JSON-bike map), the control record of a step, the
// options the race settings choose, the result of its ground-contact
// callback, and the model with its two dynamics variants.
//
// Units: metres, seconds, radians, kilograms, newtons; engine speeds in rpm
// where named so. The bike's own frame has x across the bike (positive
// steering turns the front wheel towards +x), y up and z forward: the front
// wheel has positive z, the rear wheel negative z. World frame y up.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "math/vec_math.hpp"
#include "rivlox/json.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

// One wheel of a bike, eight doubles in this order.
struct BikeWheelParams {
    Vec3 pos{};          // axle position, bike frame
    double R = 0.0;      // rolling radius
    double w = 0.0;      // tyre width (kept, not simulated)
    double mass = 0.0;   // front: enters the steering inertia
    double I = 0.0;      // spin inertia about the axle
    double crown = 0.0;  // radius of the tyre's cross-section crown
};

// Parameters of one bike, read from an entry of the scene's "bikes" object.
// The default-constructed record is the built-in bike; every JSON key only
// overrides its field.
struct BikeParams {
    double wheelbase = 1.4;
    double rake = 0.41887902047863906;  // 24 degrees
    double trail = 0.098;
    double offset = 0.032;  // fork offset
    Vec3 steerPivot{0.0, 0.85, 0.42};
    Vec3 steerAxis{0.0, 0.9135, -0.4067};   // not normalised
    double steerLock = 0.5585053606381855;  // 32 degrees
    BikeWheelParams front{{0.0, 0.3, 0.7}, 0.3, 0.12, 9.0, 0.45, 0.06};
    BikeWheelParams rear{{0.0, 0.315, -0.7}, 0.315, 0.18, 13.0, 0.75, 0.09};
    double forkTravel = 0.12;
    double forkSag = 0.035;
    double forkK = 20000.0;
    double forkC = 1800.0;
    double forkPreload = 600.0;
    Vec3 swingPivot{0.0, 0.38, -0.12};
    double swingLength = 0.583;  // kept; the models use the derived length
    double swingTravel = 0.13;
    double swingSag = 0.03;
    double swingK = 95000.0;  // shock spring rate
    double swingC = 7000.0;   // shock damping
    double swingRatio = 0.33;
    double massBike = 195.0;
    double massRider = 75.0;
    Vec3 cg{0.0, 0.56, 0.03};
    Vec3 riderCg{0.0, 0.98, -0.18};
    double inertiaRoll = 28.0;
    double inertiaPitch = 70.0;
    double inertiaYaw = 50.0;
    double enginePower = 112.0;
    double engineIdle = 1300.0;
    double engineRedline = 11500.0;
    double engineLimit = 12000.0;
    double engineInertia = 0.12;
    std::vector<std::array<double, 2>> torqueCurve{{1000.0, 55.0},  {4000.0, 85.0},  {7000.0, 100.0},
                                                   {9500.0, 104.0}, {11000.0, 96.0}, {12000.0, 80.0}};
    std::vector<double> gears{2.6, 1.95, 1.6, 1.38, 1.24, 1.13};  // first gear first
    double finalDrive = 6.5;
    double brakeFront = 1900.0;
    double brakeRear = 650.0;
    double tyreMu = 1.15;
    double tyreCornering = 14.0;
    double tyreCamber = 0.9;
    double tyreRelax = 0.25;
    double aeroCdA = 0.36;
    double aeroClA = 0.02;
    double leanMax = 0.9424777960769379;  // 54 degrees
    Vec3 riderPegs{0.17, 0.33, -0.3};
    Vec3 riderGrips{0.33, 0.93, 0.34};
    double riderHang = 0.12;
    double riderLean = 0.3141592653589793;  // 18 degrees
    double riderTuck = 0.5235987755982988;  // 30 degrees
    double riderShift = 0.12;
};

// The quantities BikeModel::set_params derives from the parameters.
struct BikeDerived {
    double totalMass = 0.0;
    Vec3 massCentre{};
    Vec3 frontRel{};  // front axle - mass centre
    Vec3 rearRel{};
    Vec3 pivotRel{};  // steering pivot - mass centre
    Vec3 steerAxisUnit{};
    Vec3 swingPivotRel{};
    double forkSag = 0.0;
    double swingSag = 0.0;
    double swingK = 0.0;  // wheel rates of the shock
    double swingC = 0.0;
    double swingLength = 0.0;
    double frontStaticLoad = 0.0;
    double forkStaticForce = 0.0;
    double swingStaticForce = 0.0;
    double steerInertia = 0.0;
};

// Result of the ground-contact callback. The bike models reset it before each
// call: normal (0, 1, 0), surface 1, everything else zero.
struct BikeHit {
    bool hit = false;  // ground found
    Vec3 point{};      // metres
    Vec3 normal{0.0, 1.0, 0.0};
    std::int32_t surface = 1;
    bool obstacleHit = false;       // a wall or solid contact found
    bool obstacleTwoSided = false;  // a classic wall: its plane may face either way
    Vec3 obstaclePoint{};           // metres
    Vec3 obstacleNormal{};
};

using BikeContactFn = std::function<bool(const Vec3& point, const Vec3& up, BikeHit& hit)>;

// The controls of one step.
struct BikeInput {
    double steer = 0.0;       // -1 .. 1, positive towards +x of the bike
    double throttle = 0.0;    // 0 .. 1
    double frontBrake = 0.0;  // 0 .. 1
    double rearBrake = 0.0;   // 0 .. 1
    double riderLean = 0.0;   // -1 .. 1, sideways body lean
    double riderPitch = 0.0;  // -1 .. 1, negative leans back
    double clutch = 0.0;      // 0 .. 1, 1 fully pulled
    std::int32_t shift = 0;   // > 0 next gear up, < 0 next gear down
};

// Chosen by the race settings; rewritten before every step.
struct BikeOptions {
    std::int32_t mode = 1;  // 1 basic model, 2 full model
    bool abs = true;
    bool tractionControl = false;
    bool steerAssist = true;
    bool autoShift = true;
    bool autoClutch = true;
    double gravity = 9.81;
    double steerTorque = 40.0;  // full model without steering assist, per unit of input
};

// Values of the saved-state vector and of the pose record.
inline constexpr int kBikeStateSize = 58;
inline constexpr int kBikePoseSize = 40;
inline constexpr int kBikeTelemetrySize = 48;
using BikePose = std::array<double, kBikePoseSize>;

struct BikeModel {
    BikeParams params;
    BikeOptions options;
    BikeContactFn probe;  // bound to the World that owns the model; may be empty

    Vec3 pos{};     // mass-centre position
    Vec3 vel{};     // mass-centre velocity
    Vec3 angVel{};  // world frame
    Quat orient{1.0, 0.0, 0.0, 0.0};
    double steer = 0.0;  // angle of the front assembly about the steering axis
    double steerRate = 0.0;
    std::array<double, 2> comp{};  // front fork, rear wheel travel
    std::array<double, 2> spin{};  // rad/s
    std::array<double, 2> spinAngle{};
    std::array<double, 2> slipAngle{};
    std::array<double, 2> deflection{};  // -1 when no ground was found
    double engineSpeed = 0.0;            // rad/s
    double clutchEngage = 0.0;
    double shiftTimer = 0.0;
    std::int32_t gear = 1;  // 0 neutral
    std::array<double, 2> absTimer{};
    double tcTimer = 0.0;
    double riderLeanSmooth = 0.0;
    double riderPitchSmooth = 0.0;
    double leanTarget = 0.0;
    std::int32_t crashed = 0;
    std::int32_t crashKind = 0;
    double crashTime = 0.0;
    double runTime = 0.0;
    std::int32_t airMask = 0;  // bit 0 front, bit 1 rear off the ground
    // The basic model's state.
    double heading = 0.0, pitch = 0.0, lean = 0.0, speed = 0.0, slide = 0.0, vSpeed = 0.0, wheelie = 0.0,
           wheelieRate = 0.0, airPitchRate = 0.0;
    std::int32_t airborne = 0;
    Vec3 ref{};  // ground reference point under the bike
    std::array<double, kBikeTelemetrySize> telemetry{};
    BikeDerived derived;
    Vec3 groundNormal{0.0, 1.0, 0.0};
    std::array<bool, 2> contact{};
    double impactPeak = 0.0;

    // Parameters of one "bikes" entry over the defaults; never fails: a
    // missing key, a key of the wrong kind or a non-object keeps the default.
    static BikeParams read_params(const Json& entry);
    // Copies the parameters and recomputes the derived quantities.
    void set_params(const BikeParams& p);

    // A model with the given options at rest on the origin.
    static BikeModel init_state(const BikeParams& p, const BikeOptions& o);
    // Upright on the ground point G with heading h and forward speed v.
    void set_heading_pose(const Vec3& G, double h, double v);
    // On the ground point G with orientation q and forward speed v.
    void place_at(const Vec3& G, const Quat& q, double v);
    // A frame slice dt in sub-steps of at most 1 ms.
    void step(const BikeInput& input, double dt);

    // The 58 state values; returns their count.
    int get_state(std::vector<double>& out) const;
    // Value i into slot i for i < count; the rest become 0.
    void set_state(const double* values, int count);
    void pose(BikePose& out) const;
    double tilt_angle() const;

    // Gear n's overall ratio, 0 in neutral or beyond the gear list.
    double ratio(std::int32_t n) const;
    double engine_torque(double rpm, double throttle) const;
    void auto_shift(double rpm);
    void dynamics_basic(const BikeInput& input, double dt);
    void dynamics_full(const BikeInput& input, double h);

    // A wheel centre of the full model in the bike frame, with the axle and
    // the suspension travel direction when asked for.
    Vec3 fork_geometry(int wheel, double compression, double steerAngle, Vec3* axle, Vec3* travel) const;
};

// clamp(x, lo, 1) on the 1/127 grid, halves rounded up.
double quantize_unit_127(double x, double lo);
// Rodrigues rotation of v about the unit axis by angle.
Vec3 rotate_about_axis(const Vec3& v, const Vec3& axis, double angle);
// Row-major rotation matrix of q.
void quat_to_matrix(const Quat& q, double m[9]);
// Grip factor of a surface id for the full model.
double bike_surface_grip(std::int32_t surface);
// Longitudinal and lateral tyre force of the full model.
void bike_tyre_curve(double N, double mu, double kappa, double alpha, double r, double& Fx, double& Fy);

// Repairs parameters the dynamics would divide by (masses, radii, inertias,
// spacings, the torque curve): each such field is given its default. Returns
// the first fault found, or null when every value was usable.
const char* repair_bike_params(BikeParams& p);

}  // namespace rivlox
