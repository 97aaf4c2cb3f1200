#pragma once
// The rigid-body record through which the contact solvers of the float car
// models push impulses into a car chassis, with an optional planar
// constraint (motion in the plane normal to the up axis, rotation about it).
//
// Lever arms are (point - position) / 1049.8687664041995 metres. Dot
// products are formed as (y-term + x-term) + z-term.

#include <cstdint>

#include "rivlox/vec3.hpp"

namespace rivlox {

struct ChassisBody {
    Vec3 position{};         // centre of mass, classic units
    Vec3 velocity{};         // m/s
    Vec3 angularVelocity{};  // rad/s, world frame
    Vec3 axisR{};            // unit right axis
    Vec3 axisU{};            // unit up axis
    Vec3 axisF{};            // unit forward axis
    double invMass = 0.0;    // 1/kg; 0: immovable
    double invInertiaR = 0.0;
    double invInertiaU = 0.0;
    double invInertiaF = 0.0;
    std::uint8_t planar = 0;

    // With the planar flag, d without its component along the up axis.
    static Vec3 constrain_direction(const ChassisBody& body, const Vec3& d);
    // The world-frame inverse inertia times v (the up term only when planar).
    static Vec3 inv_inertia_mul(const ChassisBody& body, const Vec3& v);
    // Applies impulse j (N*s) at world point p.
    static void apply_impulse(ChassisBody& body, const Vec3& p, const Vec3& j);
    // Effective inverse mass at p along the unit direction n.
    static double impulse_denominator(const ChassisBody& body, const Vec3& p, const Vec3& n);
    // Velocity change of the body point at p per unit impulse along d at p.
    static Vec3 response_at(const ChassisBody& body, const Vec3& p, const Vec3& d);
};

}  // namespace rivlox
