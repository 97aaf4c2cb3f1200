#pragma once
// The working set of one call of the tyre-based chassis model and the steps
// that share it.
//
// The chassis is a rigid body (centre of mass `chassisPosition` in fine
// units, velocity in m/s, angular velocity in rad/s, orientation w, x, y, z)
// on up to eight suspended wheels. One call covers one sub-step, cut into
// internal steps of at most 1.25 ms:
//   frame (chassis_frame.cpp): set-up, reverse state, longitudinal request,
//     the internal step loop, ground snap, rest hold, bounds, classic fields,
//     classic collisions and the re-synchronisation;
//   wheels (chassis_wheels.cpp): probes, wheel contacts, suspension,
//     downforce, loads, landing speeds, the wheel write-back;
//   tyres (chassis_tyres.cpp) or drive mode (chassis_drive.cpp): tyre forces;
//   contacts (chassis_contacts.cpp): integration, body contacts, snap;
//   impacts (chassis_impacts.cpp): landings, wall hits, the telemetry record.
//
// Body points. A car-local point (X, Y, Z) in fine units (X along R, Y along
// U, Z along F, from the car's reference point) lies in the world at
// ((dx R + p) + dy U) + dz F per component, with d = (X, Y, Z) - centre of
// mass offset and p the chassis position; its lever arm is (P - p) / K. The
// dot products differ between the steps on purpose (each keeps the grouping
// its step was defined with), so there is no shared dot helper here.

#include <array>
#include <cstdint>

#include "collision/probe_hit.hpp"
#include "drivetrain/drivetrain.hpp"
#include "records/sub_step_context.hpp"
#include "records/vehicle_desc.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

struct World;
struct CarState;
struct PhysConfig;
struct VehicleDef;
struct CrashLevel;

namespace chassis {

inline constexpr double kUnitsPerMetre = 1049.8687664041995;   // K
inline constexpr double kUnitsPerRadian = 162.97466172610083;  // 1024 / (2 pi)
inline constexpr double kSpeedUnit = 0.00174625;               // m/s per classic speed unit
inline constexpr double kMaxStep = 0.00125;                    // longest internal step, s
inline constexpr double kMaxSpeedWord = 62720;
inline constexpr int kMaxWheels = 8;
inline constexpr int kCorners = 8;
inline constexpr int kMaxContacts = 32;
inline constexpr double kPi = 3.141592653589793;

struct Axes {
    Vec3 R{}, U{}, F{};
};

// Per wheel and internal step (cleared at the start of every step).
struct WheelStep {
    bool inContact = false;
    double c = 0.0;   // compression, fine units
    Vec3 Pc{};        // contact point
    double vc = 0.0;  // compression speed, m/s, positive while the spring shortens
    double Fs = 0.0;  // suspension force, N
    double spring = 0.0, damper = 0.0, bump = 0.0, antiRoll = 0.0;
    // Tyre results kept for the drive mode and the telemetry.
    double Fx = 0.0, Fy = 0.0;
};

// Sums of the internal steps for the telemetry record (divided by n when written).
struct WheelSums {
    double suspension = 0, spring = 0, damper = 0, bump = 0, antiRoll = 0;
    double compression = 0;  // m
    double lateral = 0, longitudinal = 0;
    double ground = 0, wall = 0;
};
struct SourceSums {
    double force = 0, roll = 0, depth = 0;
};
struct RollSums {
    double tyre = 0, spring = 0, damper = 0, bump = 0, antiRoll = 0, body = 0, wheel = 0, gyro = 0;
};

// The drive mode's per-wheel work of one internal step.
struct DriveWheel {
    bool active = false;
    double kappa = 0, vL = 0, V = 1, alpha = 0, Fx = 0, Fy = 0, stiffness = 0, A = 0;
    double cs = 1, sn = 0;
    Vec3 Xw{}, Yw{};
};

struct Call {
    World& world;
    CarState& car;
    const PhysConfig& phys;
    const SubStepContext& ctx;
    VehicleDesc desc{};
    const VehicleDef* body = nullptr;
    const CrashLevel* crashRow = nullptr;

    // Set-up.
    double dt = 0.05;
    int n = 1;
    double h = 0.05;
    int wheels = 4;  // wheel count, held to the 8 wheel slots
    double side = 1.0;
    double w = 0.0;  // forward speed at the start
    Vec3 v0{}, omega0{};
    int pedals = 0;
    double a = 0.0;  // longitudinal request, m/s^2
    bool driveFlag = false, brakeFlag = false;
    double delta = 0.0;  // steering angle, rad
    double gripScale = 0.0;
    double cLong = 1.0, cLat = 1.0;
    double tf1 = 1.0, tf2 = 1.0;
    double driven = 0.0;  // sum of the driven weights
    bool floatWorld = false;
    bool driveMode = false;
    DriveTuning tuning{};
    DriveSetup drive{};
    double frontDown = 0.0, rearDown = 0.0;
    std::array<double, 3> invInertia{};  // 0 for an axis without inertia

    // Probe results of the call.
    std::array<ProbeHit, kMaxWheels> A{}, B{};
    std::array<ProbeHit, kCorners> C{}, D{};

    // Current internal step.
    Axes ax{};
    Vec3 force{}, torque{};
    std::array<WheelStep, kMaxWheels> step{};
    std::array<DriveWheel, 4> driveWheels{};
    double loadSum = 0, driveLoad = 0, brakeLoad = 0;
    bool lastStep = false;

    // Accumulated over the call.
    std::array<double, kMaxWheels> landing{};
    std::array<WheelSums, kMaxWheels> wheelSums{};
    std::array<SourceSums, 16> sourceSums{};
    RollSums roll{};
    double frontDownAverage = 0, rearDownAverage = 0;
    double sumLong = 0, sumLat = 0;
    double mu0 = 0;
    bool sliding = false;
    double maxSlip = 0;
    bool slipSeen = false;
    double maxWallSpeed = 0;
    bool wallContact = false;
    double maxCombinedSlip = 0;
    DriveTelemetry driveTelemetry{};
};

// Internal steps of a slice of dt seconds: steps of at most 1.25 ms.
int internal_steps(double dt);
// Wheels in contact in the current (after the loop: the last) internal step.
int wheels_in_contact(const Call& call);
// A car at rest on its wheels keeps only its motion along its up axis.
void rest_hold(Call& call);
// Wheels on soft ground (surface 4) slow the motion across the up axis.
void soft_ground(Call& call);

// Body geometry.
Axes axes_of(const CarState& car);
Vec3 body_point(const Call& call, double X, double Y, double Z);
Vec3 body_point_dy(const Call& call, double X, double dy, double Z);
Vec3 lever_arm(const Call& call, const Vec3& P);
Vec3 point_velocity(const Call& call, const Vec3& r);
Vec3 cross(const Vec3& a, const Vec3& b);
// The chassis inverse inertia with the current axes; an axis of zero inertia takes no turn.
Vec3 inverse_inertia(const Call& call, const Vec3& v);
void apply_force(Call& call, const Vec3& P, const Vec3& f);

// Wheels.
void probe_ground(Call& call);
void wheel_contacts(Call& call);
void suspension(Call& call);
void compute_downforce(Call& call);
void apply_downforce(Call& call);
void apply_loads(Call& call);
void record_landings(Call& call);
void write_back_wheels(Call& call, double wheelAngle);

// Tyres: the frame and grip that both tyre laws start from.
struct TyreFrame {
    bool ok = false;  // the ground gives the tyre a forward direction
    double cs = 1, sn = 0;
    Vec3 fwd{}, lat{}, r{}, vp{};
    double vL = 0, vT = 0;
    Vec3 Xw{}, Yw{};
    bool handbrake = false;
};
TyreFrame tyre_frame(const Call& call, int i);
struct WheelGrip {
    bool front = false;
    double surface = 0, lf = 1, gm = 1, gbf = 1;
    double mu = 0, Fmax = 0, Flong = 0, Flat = 0, C = 0, alpha = 0;
};
WheelGrip tyre_grip(const Call& call, int i, const TyreFrame& fr, double loadRatio, double loadShare);
// Adds an applied tyre force to the wheel's telemetry sums.
void record_tyre_force(Call& call, int i, const Vec3& r, const Vec3& f);
void tyre_force_of_wheel(Call& call, int i, double loadRatio, double loadShare);
void finish_tyres(Call& call, double speed);

// Drive mode.
void setup_drive_mode(Call& call);
void drive_tyre_of_wheel(Call& call, int i, double loadRatio);
void solve_drive_step(Call& call);
void finish_drive_mode(Call& call);

// Integration and contacts.
void integrate(Call& call);
void solve_contacts(Call& call);
void trailer_step(Call& call);
void ground_snap(Call& call);

// Impacts and telemetry.
void impacts(Call& call);
void write_telemetry(Call& call);

}  // namespace chassis
}  // namespace rivlox
