// RigidWorld::step: one time step of the rigid world. A world in which
// nothing is awake and no moving car is near a body does no more than
// refresh the bounds of bodies that need it.
#include <cmath>
#include <utility>

#include "rigid/rigid_world.hpp"

namespace rivlox {
namespace {

double length(const Vec3& v) { return std::sqrt(rigid::length_squared(v)); }

}  // namespace

RigidStepResult RigidWorld::step(double dt) {
    RigidStepResult result;
    step_count += 1;
    const std::int32_t body_count = static_cast<std::int32_t>(bodies.size());
    if (body_count == 0) return result;
    SolverScratch& s = scratch;
    size_body_scratch(s, body_count);

    // Swept boxes.
    const bool any_awake = update_bounds(dt);

    // Bodies near the car: their boxes within the car's travel of its bounds.
    std::int32_t near_count = 0;
    if (car_present) {
        const double m = ((std::fabs(car_velocity.x) + std::fabs(car_velocity.y)) + std::fabs(car_velocity.z)) * dt +
                         contact_margin + 2.0;
        for (std::size_t j = 0; j < bodies.size(); ++j) {
            const RigidBody& b = bodies[j];
            if (b.bounds_min.x > m + car_bounds_max.x || car_bounds_min.x - m > b.bounds_max.x ||
                b.bounds_min.y > m + car_bounds_max.y || car_bounds_min.y - m > b.bounds_max.y ||
                b.bounds_min.z > m + car_bounds_max.z || car_bounds_min.z - m > b.bounds_max.z)
                continue;
            s.near_car[j] = 1;
            ++near_count;
        }
    }
    const bool car_moving = car_present && (length(car_velocity) > 1.0 || std::fabs(car_angular_velocity.y) > 0.05);

    // A quiet world stops here; caches, velocities and timers stay.
    if (!any_awake && !(car_moving && near_count > 0)) return result;

    // Pairs and waking.
    const std::int32_t pair_count = broad_phase();
    wake_bodies(pair_count, car_moving);
    const std::int32_t active_count = active_pairs(pair_count);

    // Gravity.
    for (RigidBody& b : bodies)
        if (b.awake) b.velocity.y = dt * gravity + b.velocity.y;

    // Contacts.
    s.raw_count = 0;
    generate_contacts(active_count, dt);
    const std::int32_t n = s.raw_count;
    size_contact_scratch(s, n + 1);
    new_contacts.pairs.clear();
    new_contacts.keys.clear();
    new_contacts.contact_count = 0;
    new_contacts.reserve_contacts(n);

    // Rows with warm starting.
    match_warm_start(old_contacts, new_contacts, n);
    carry_sleeping_contacts(old_contacts, new_contacts);
    load_solver_velocities();
    prepare_contact_rows(n, dt);
    apply_warm_start(n);

    // The solve, island by island.
    const std::int32_t islands = build_islands(s, body_count, n);
    solver_work = 0.0;
    for (std::int32_t k = 0; k < islands; ++k) {
        const std::int32_t begin = s.island_start[static_cast<std::size_t>(k)];
        const std::int32_t end = s.island_start[static_cast<std::size_t>(k) + 1];
        const std::int32_t sweeps = solve_island(s, begin, end, max_iterations, min_iterations, solver_tolerance);
        solver_work += static_cast<double>(sweeps * (end - begin));
    }
    store_solver_velocities();

    // What the bodies did to the car.
    for (std::int32_t j = 0; j < n; ++j) {
        const std::int32_t other = s.raw[static_cast<std::size_t>(j)].other;
        if (other < kCarBoxIdBase || other >= kTrackId) continue;
        const double lambda = s.rows[static_cast<std::size_t>(j)].impulses[0];
        if (lambda > 0.0) result.car_contacts_pushing += 1;
        if (result.car_impulse_max < lambda) result.car_impulse_max = lambda;
    }
    if (car_present) {
        result.car_delta_velocity = rigid::sub(car_velocity, car_velocity_in);
        result.car_delta_angular_velocity = rigid::sub(car_angular_velocity, car_angular_velocity_in);
    }

    // The solved contacts become the next step's warm start.
    new_contacts.store_contacts(s, n);
    ContactCache swap = std::move(old_contacts);
    old_contacts = std::move(new_contacts);
    new_contacts = std::move(swap);

    // Integration and sleep.
    integrate(dt);
    for (std::size_t k = 0; k < bodies.size(); ++k) {
        RigidBody& b = bodies[k];
        if (b.awake && b.sleep_timer >= sleep_delay && !(car_moving && s.near_car[k])) {
            b.awake = false;
            b.velocity = Vec3{};
            b.angular_velocity = Vec3{};
        }
    }
    return result;
}

}  // namespace rivlox
