#pragma once
// The six-degree-of-freedom trailer ("trl6"): a free rigid body hanging on
// the towing car by a ball hitch, with two sprung wheels, contacts against
// the ground probes and the car's collision boxes, and hitch angle limits.
//
// Units: positions in classic units (1049.8687664041995 per metre); lever
// arms, velocities, impulses and depths in SI units. The trailer's geometry
// is given in game units (64 classic units) in the trailer frame: x lateral,
// y up, z forward along the towing direction; the trailer extends towards
// negative z behind its hitch. Quaternions are (w, x, y, z) and rotate body
// vectors into the world.
//
// The trailer's state lives in the car state (trailerPos, trailerVel,
// trailerAngVel, trailerRot); the per-sub-step record is the World's tow
// record (records/tow_state.hpp).

#include <array>

#include "classic/tile_grid.hpp"  // body_point_to_world: the trailer's body points in the world
#include "math/vec_math.hpp"
#include "rivlox/vec3.hpp"
#include "vehicle/chassis_body.hpp"

namespace rivlox {

struct World;
struct CarState;
struct VehicleDesc;

inline constexpr double kTrailerUnitsPerMetre = 1049.8687664041995;
inline constexpr double kTrailerGameUnit = 64.0;
// The trailer's empty mass and its cargo limit, kg.
inline constexpr double kTrailerEmptyMass = 150.0;
inline constexpr double kTrailerMaxCargo = 50000.0;
// Trailer-frame y of its hitch point, classic units (8 game units).
inline constexpr double kTrailerHitchHeight = 512.0;
// A hitch gap of 3 m or more re-attaches the trailer, classic units.
inline constexpr double kTrailerReattachDistance = 3149.6062992125985;
// The trailer turns at most this far against the car, rad.
inline constexpr double kTrailerYawLimit = 1.35;

struct TrailerMass {
    double mass = 0.0;  // kg
    Vec3 centre{};      // centre of mass in the trailer frame, classic units
    Vec3 inertia{};     // principal inertia about x, y, z, kg*m^2
};

// Cargo (`trailerLoad`, none, NaN, zero or negative counting as 0, at most
// 50000 kg) plus the empty 150 kg; the load raises the centre of mass and
// the inertia of a box 62 game units long and 32.5 wide.
TrailerMass trailer_mass_properties(const CarState& car);

// World position of body point `index` (0 to 7 the body box corners: bit 0
// x = +16.25 else -16.25, bit 1 z = -75 else -25, bit 2 y = 20 else 8; 8 and
// above the point (0, 6, -12.5)): position + rotation applied to
// (point x 64 - centre).
Vec3 trailer_box_point(int index, const Vec3& position, const Quat& rotation, const Vec3& centre);

// The trailer as a chassis body: state from the car, inverse mass and
// inertia from its mass properties, axes from its rotation, not planar.
ChassisBody trailer_chassis_body(const CarState& car, const TrailerMass& m);

// Places a new trailer on the hitch: rotated from the car by its last yaw
// offset (`trailerAngle`, held to +-1.35 rad), its hitch point on the car's.
void attach_trailer(World& world, CarState& car, const Vec3& hitchWorld, const Quat& towRotation,
                    const Vec3& hitchVelocity, const Vec3& angularVelocity);

// Longitudinal and lateral position of the towing car's centre of mass in
// its own frame, game units: from a custom body, else from the wheel table
// of the simulation block at data offset simBlock.
std::array<double, 2> tow_mass_centre(const World& world, const CarState& car, int simBlock);

// One solver step of length dt: springs, tyres, integration, contacts, the
// hitch, its three angle limits, position correction and the write-back.
// hitch is the hitch point in the towing car's frame (classic units),
// carOrigin and carRotation place that frame; running is whether the race
// runs (a stopped race ends the step with the trailer at rest). Does nothing
// unless the trailer is attached and the sub-step's ground probe ran. A step
// whose result is not finite is dropped: the trailer and the towing body
// keep their state, so the next ground probe re-attaches a trailer that
// cannot be solved rather than spreading NaN into the car.
void solve_trailer_hitch(World& world, CarState& car, ChassisBody& tow, const Vec3& hitch, const Vec3& carOrigin,
                         const Quat& carRotation, double dt, bool running);

// The entry of the tyre-based chassis model: the towing body from the car's
// chassis fields and desc, one solver step, the chassis velocities back.
void tow_trailer_chassis(World& world, CarState& car, const VehicleDesc& desc, double dt, bool running);

}  // namespace rivlox
