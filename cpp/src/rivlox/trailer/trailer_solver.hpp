#pragma once
// The working record of one step of the trailer's hitch and contact solver
// and its stages, in the order the step runs them (trailer_solver.cpp).

#include <array>
#include <cstdint>

#include "math/vec_math.hpp"
#include "rivlox/vec3.hpp"
#include "trailer/trailer_body.hpp"
#include "vehicle/chassis_body.hpp"

namespace rivlox {

struct World;
struct CarState;

// Contacts of one step, at most this many.
inline constexpr int kMaxTrailerContacts = 86;

struct TrailerContact {
    Vec3 point{};        // classic units
    Vec3 normal{};       // unit, towards the trailer
    double depth = 0.0;  // m, positive when penetrating
    double restitution = 0.0;
    double friction = 0.0;
    double initialNormalVelocity = 0.0;  // m/s
    double normalImpulse = 0.0;          // accumulated, N*s
    std::int32_t kind = 0;               // 0 against the world, 1 against the towing car
};

struct TrailerContactList {
    std::array<TrailerContact, kMaxTrailerContacts> items{};
    std::int32_t count = 0;
    bool full() const { return count >= kMaxTrailerContacts; }
    // Appends a contact; a full list keeps what it has.
    void add(const Vec3& point, const Vec3& normal, double depth, double restitution, double friction,
             std::int32_t kind);
};

// The trailer and the towing car during one step.
struct TrailerSolve {
    TrailerSolve(World& w, CarState& c, ChassisBody& t, double step) : world(w), car(c), tow(t), dt(step) {}
    World& world;
    CarState& car;
    ChassisBody& tow;
    double dt = 0.0;
    TrailerMass mass{};
    ChassisBody body{};  // the trailer
    Quat rotation{1.0, 0.0, 0.0, 0.0};
    Vec3 force{};
    Vec3 torque{};
    std::array<Vec3, 2> wheelPoint{};  // force point of each wheel (lifted when grounded)
    std::array<bool, 2> grounded{};
    std::array<double, 2> wheelLoad{};
    // The towing frame, fixed once the trailer has moved.
    Vec3 carOrigin{};
    Quat carRotation{1.0, 0.0, 0.0, 0.0};
    Vec3 Xc{}, Yc{}, Zc{};
    Vec3 carHitch{};      // Hc
    Vec3 trailerHitch{};  // Ht
    TrailerContactList contacts;
};

// The trailer's axes from its rotation.
void set_trailer_axes(ChassisBody& body, const Quat& rotation);
// The trailer's world inverse inertia times v.
Vec3 trailer_inv_inertia(const TrailerSolve& s, const Vec3& v);
// The trailer's effective inverse mass at lever r along the unit d.
double trailer_inverse_mass_along(const TrailerSolve& s, const Vec3& r, const Vec3& d);
// The lever of a world point from the trailer's centre of mass, m.
Vec3 trailer_lever(const TrailerSolve& s, const Vec3& p);

// Suspension of both wheels against their ground probes.
void trailer_suspension(TrailerSolve& s);
// Rolling and side forces of the grounded wheels.
void trailer_tyres(TrailerSolve& s);
// Contacts against the probes and the towing car's collision boxes.
void generate_trailer_contacts(TrailerSolve& s);
// Hitch, angle limits and contacts: the velocity iterations; the summed
// hitch impulse is returned.
Vec3 solve_trailer_velocities(TrailerSolve& s);
// The hitch gap and the contact depths closed by moving the trailer alone.
void correct_trailer_position(TrailerSolve& s);

}  // namespace rivlox
