// Integration of the awake bodies: damping and quadratic drag, position,
// orientation by the quaternion derivative with the angular momentum kept
// across the turn, and the sleep timer.
#include <cmath>

#include "math/vec_math.hpp"
#include "rigid/rigid_math.hpp"
#include "rigid/rigid_world.hpp"

namespace rivlox {

// Velocities are damped before the position step, so the body moves with its new velocity. The
// spin then passes through three stages whose order matters: momentum from the old rotation, the
// turn itself, and a new spin from that momentum and the turned inertia. Sleeping bodies are
// skipped whole, timer included.
void RigidWorld::integrate(double dt) {
    // Clamped at zero, since a large dt * damping would otherwise turn the factor negative and
    // reverse the motion.
    const double lin = js_max(0.0, 1.0 - dt * linear_damping);
    const double ang = js_max(0.0, 1.0 - dt * angular_damping);
    const double h = dt * 0.5;
    const double ls = sleep_speed * sleep_speed;
    const double as = sleep_spin * sleep_spin;
    for (RigidBody& b : bodies) {
        if (!b.awake) continue;
        const rigid::Mat3& r = b.rotation;
        const Vec3& d = b.inverse_inertia_local;

        // Damping, drag and position.
        const double s = std::sqrt(rigid::length_squared(b.velocity));
        // Dividing by 1 + speed * drag * dt slows the body without reversing it, however fast it
        // moves: speed 50, drag 0.02 and dt 0.25 give 1 / 1.25 = 0.8.
        const double f = (1.0 / ((s * b.drag) * dt + 1.0)) * lin;
        b.velocity = Vec3{b.velocity.x * f, b.velocity.y * f, b.velocity.z * f};
        b.angular_velocity = Vec3{ang * b.angular_velocity.x, ang * b.angular_velocity.y, ang * b.angular_velocity.z};
        b.position =
            Vec3{b.velocity.x * dt + b.position.x, b.velocity.y * dt + b.position.y, b.velocity.z * dt + b.position.z};

        // Angular momentum in world axes, before the turn.
        const Vec3& w = b.angular_velocity;
        // The transposed rotation takes the spin into body axes, where the inertia is diagonal and
        // dividing by the inverse moments gives momentum. r refers to b.rotation, so this must
        // precede its update.
        Vec3 l{(rigid::at(r, 0, 0) * w.x + rigid::at(r, 1, 0) * w.y) + rigid::at(r, 2, 0) * w.z,
               (rigid::at(r, 0, 1) * w.x + rigid::at(r, 1, 1) * w.y) + rigid::at(r, 2, 1) * w.z,
               (rigid::at(r, 0, 2) * w.x + rigid::at(r, 1, 2) * w.y) + rigid::at(r, 2, 2) * w.z};
        // An axis without inverse moment (a degenerate shape) keeps no spin.
        l = Vec3{d.x != 0.0 ? l.x / d.x : 0.0, d.y != 0.0 ? l.y / d.y : 0.0, d.z != 0.0 ? l.z / d.z : 0.0};
        const Vec3 m{(rigid::at(r, 0, 0) * l.x + rigid::at(r, 0, 1) * l.y) + rigid::at(r, 0, 2) * l.z,
                     (rigid::at(r, 1, 0) * l.x + rigid::at(r, 1, 1) * l.y) + rigid::at(r, 1, 2) * l.z,
                     (rigid::at(r, 2, 0) * l.x + rigid::at(r, 2, 1) * l.y) + rigid::at(r, 2, 2) * l.z};

        // Orientation.
        const double x = b.orientation[0], y = b.orientation[1], z = b.orientation[2], q = b.orientation[3];
        // h is half of dt, the half of the quaternion derivative; q is the scalar part.
        const double x2 = ((q * w.x + z * w.y) - y * w.z) * h + x;
        const double y2 = ((x * w.z + q * w.y) - z * w.x) * h + y;
        const double z2 = ((y * w.x + q * w.z) - x * w.y) * h + z;
        const double q2 = ((x * w.x + y * w.y) + z * w.z) * (-h) + q;
        // The linear step lengthens a unit quaternion: with h * |w| = 0.75 its length becomes
        // 1.25. Without rescaling, the rotation built from it would drift.
        const double n = std::sqrt(((x2 * x2 + y2 * y2) + z2 * z2) + q2 * q2);
        b.orientation = Quat{x2 / n, y2 / n, z2 / n, q2 / n};
        b.rotation = rotation_from_quat(b.orientation);
        b.inverse_inertia_world = world_inverse_inertia(b.rotation, d);
        b.bounds_valid = false;

        // Angular velocity from the kept momentum.
        const rigid::Mat3& iw = b.inverse_inertia_world;
        // With unequal moments the spin changes here even without a contact.
        b.angular_velocity = Vec3{(rigid::at(iw, 0, 0) * m.x + rigid::at(iw, 0, 1) * m.y) + rigid::at(iw, 0, 2) * m.z,
                                  (rigid::at(iw, 1, 0) * m.x + rigid::at(iw, 1, 1) * m.y) + rigid::at(iw, 1, 2) * m.z,
                                  (rigid::at(iw, 2, 0) * m.x + rigid::at(iw, 2, 1) * m.y) + rigid::at(iw, 2, 2) * m.z};

        // Sleep timer.
        if (ls > rigid::length_squared(b.velocity) && as > rigid::length_squared(b.angular_velocity))
            b.sleep_timer = dt + b.sleep_timer;
        else
            b.sleep_timer = 0.0;
    }
}

}  // namespace rivlox
