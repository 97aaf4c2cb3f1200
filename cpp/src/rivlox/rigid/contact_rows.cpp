// Solver rows of the step's contacts: the solver velocities, the three rows
// of each contact with their target speeds, and the warm-start impulses.
// Solver indices: the awake bodies keep their own, the car is N, and N + 1
// stands for everything immovable (the track, sleeping and fixed bodies).
#include <cmath>

#include "math/vec_math.hpp"
#include "rigid/contact_rows.hpp"
#include "rigid/rigid_world.hpp"

namespace rivlox {
namespace {

using rigid::cross;

// Inverse mass and inertia of one side of a contact.
struct PartnerMass {
    Vec3 inverse_mass_axes{};
    rigid::Mat3 inverse_inertia{};
};

Vec3 times(const rigid::Mat3& m, const Vec3& c) {
    return Vec3{(rigid::at(m, 0, 0) * c.x + rigid::at(m, 0, 1) * c.y) + rigid::at(m, 0, 2) * c.z,
                (rigid::at(m, 1, 0) * c.x + rigid::at(m, 1, 1) * c.y) + rigid::at(m, 1, 2) * c.z,
                (rigid::at(m, 2, 0) * c.x + rigid::at(m, 2, 1) * c.y) + rigid::at(m, 2, 2) * c.z};
}

// The block of one direction and its inverse effective mass.
double build_block(RowBlock& block, const Vec3& d, const ContactArms& arms, const PartnerMass& a,
                   const PartnerMass& b) {
    const Vec3& ima = a.inverse_mass_axes;
    const Vec3& imb = b.inverse_mass_axes;
    const Vec3 ca = cross(arms.arm_a, d);
    const Vec3 cb = cross(arms.arm_b, d);
    const Vec3 ia = times(a.inverse_inertia, ca);
    const Vec3 ib = times(b.inverse_inertia, cb);
    block.linear_a = Vec3{d.x * ima.x, d.y * ima.y, d.z * ima.z};
    block.angular_a = ia;
    block.linear_b = Vec3{d.x * imb.x, d.y * imb.y, d.z * imb.z};
    block.angular_b = ib;
    block.direction = d;
    block.cross_a = ca;
    block.cross_b = cb;
    // Summed in this order, term by term.
    double k = ((ima.y + imb.y) * d.y) * d.y;
    k = k + ((ima.x + imb.x) * d.x) * d.x;
    k = k + ((ima.z + imb.z) * d.z) * d.z;
    k = k + ia.x * ca.x;
    k = k + ia.y * ca.y;
    k = k + ia.z * ca.z;
    k = k + ib.x * cb.x;
    k = k + ib.y * cb.y;
    k = k + ib.z * cb.z;
    return k > 1e-12 ? 1.0 / k : 0.0;
}

// The three blocks of a contact, for the directions staged in the scratch.
void build_contact_rows(ContactRow& row, const SolverScratch& s, const ContactArms& arms, const PartnerMass& a,
                        const PartnerMass& b) {
    const Vec3 dirs[3] = {s.row_normal, s.row_tangent1, s.row_tangent2};
    for (std::size_t o = 0; o < 3; ++o) row.inverse_mass[o] = build_block(row.blocks[o], dirs[o], arms, a, b);
}

// The first tangent: perpendicular to the normal, or the last step's tangent
// brought back into the contact plane when it still lies well inside it.
Vec3 contact_tangent(const Vec3& n, const WarmStart& warm) {
    Vec3 t = std::fabs(n.x) > 0.57 ? Vec3{n.y, -n.x, 0.0} : Vec3{0.0, n.z, -n.y};
    const double l = std::sqrt(rigid::length_squared(t));
    t = Vec3{t.x / l, t.y / l, t.z / l};
    if (warm.matched != 0.0) {
        const Vec3& w = warm.tangent;
        const double along = rigid::dot(w, n);
        const Vec3 c{w.x - along * n.x, w.y - along * n.y, w.z - along * n.z};
        const double cl = std::sqrt(rigid::length_squared(c));
        if (cl > 0.5) t = Vec3{c.x / cl, c.y / cl, c.z / cl};
    }
    return t;
}

const double* velocities_of(const SolverScratch& s, std::int32_t index) {
    return &s.solver_velocities[6 * static_cast<std::size_t>(index)];
}

}  // namespace

double relative_speed(const RowBlock& b, const double* va, const double* vb) {
    const Vec3& d = b.direction;
    const Vec3& ca = b.cross_a;
    const Vec3& cb = b.cross_b;
    return ((((((((va[0] - vb[0]) * d.x + (va[1] - vb[1]) * d.y) + (va[2] - vb[2]) * d.z) + ca.x * va[3]) +
               ca.y * va[4]) +
              ca.z * va[5]) -
             cb.x * vb[3]) -
            cb.y * vb[4]) -
           cb.z * vb[5];
}

double relative_speed_to_static(const RowBlock& b, const double* va) {
    const Vec3& d = b.direction;
    const Vec3& ca = b.cross_a;
    return ((((d.x * va[0] + d.y * va[1]) + d.z * va[2]) + ca.x * va[3]) + ca.y * va[4]) + ca.z * va[5];
}

void RigidWorld::load_solver_velocities() {
    SolverScratch& s = scratch;
    std::fill(s.solver_velocities.begin(), s.solver_velocities.end(), 0.0);
    auto put = [&](std::size_t index, const Vec3& v, const Vec3& w) {
        double* e = &s.solver_velocities[6 * index];
        e[0] = v.x, e[1] = v.y, e[2] = v.z, e[3] = w.x, e[4] = w.y, e[5] = w.z;
    };
    for (std::size_t i = 0; i < bodies.size(); ++i)
        if (bodies[i].awake) put(i, bodies[i].velocity, bodies[i].angular_velocity);
    if (car_present) put(bodies.size(), car_velocity, car_angular_velocity);
}

void RigidWorld::store_solver_velocities() {
    const SolverScratch& s = scratch;
    auto get = [&](std::size_t index, Vec3& v, Vec3& w) {
        const double* e = &s.solver_velocities[6 * index];
        v = Vec3{e[0], e[1], e[2]};
        w = Vec3{e[3], e[4], e[5]};
    };
    for (std::size_t i = 0; i < bodies.size(); ++i)
        if (bodies[i].awake) get(i, bodies[i].velocity, bodies[i].angular_velocity);
    if (car_present) get(bodies.size(), car_velocity, car_angular_velocity);
}

void RigidWorld::prepare_contact_rows(std::int32_t n, double dt) {
    SolverScratch& s = scratch;
    const std::int32_t body_count = static_cast<std::int32_t>(bodies.size());
    const std::int32_t car_index = body_count;
    s.static_index = body_count + 1;
    for (std::int32_t j = 0; j < n; ++j) {
        const std::size_t k = static_cast<std::size_t>(j);
        const RawContact& c = s.raw[k];
        const RigidBody& a = bodies[static_cast<std::size_t>(c.first)];
        const RigidBody* partner = c.other < kCarBoxIdBase ? &bodies[static_cast<std::size_t>(c.other)] : nullptr;

        // Solver indices.
        const std::int32_t ra = a.awake ? c.first : s.static_index;
        std::int32_t rb;
        if (c.other == kTrackId)
            rb = s.static_index;
        else if (c.other >= kCarBoxIdBase)
            rb = car_index;
        else
            rb = partner->awake ? c.other : s.static_index;
        s.row_a[k] = ra;
        s.row_b[k] = rb;

        // Directions.
        const Vec3& n_dir = c.normal;
        const Vec3 t1 = contact_tangent(n_dir, s.warm[k]);
        s.tangent[k] = t1;
        s.row_normal = n_dir;
        s.row_tangent1 = t1;
        s.row_tangent2 = cross(n_dir, t1);

        // Rows.
        PartnerMass mass_a, mass_b;
        if (a.awake) mass_a = PartnerMass{a.inverse_mass_axes, a.inverse_inertia_world};
        if (rb == car_index)
            mass_b = PartnerMass{car_inverse_mass_axes, car_inverse_inertia};
        else if (rb != s.static_index)
            mass_b = PartnerMass{partner->inverse_mass_axes, partner->inverse_inertia_world};
        ContactRow& row = s.rows[k];
        build_contact_rows(row, s, s.arms[k], mass_a, mass_b);

        // Approach speed as the velocities stand after gravity.
        const double vn = relative_speed(row.blocks[0], velocities_of(s, ra), velocities_of(s, rb));

        // Restitution: the track takes 70 % of the body's; a partner without
        // one counts as 0.2.
        double e;
        if (c.other == kTrackId) {
            e = a.restitution * 0.7;
        } else {
            double eb = rb == car_index ? car_restitution : partner->restitution;
            if (eb == 0.0 || std::isnan(eb)) eb = 0.2;
            e = js_max(a.restitution, eb);
        }

        // Target speed: a bounce for fast approaches; a gap may close within
        // the step and no further; an overlap beyond the slop is pushed out
        // at a capped speed.
        const double depth = c.depth;
        double target = (-bounce_speed > vn && depth > vn * dt) ? (-e) * vn : 0.0;
        if (0.0 > depth) {
            if (target == 0.0 || std::isnan(target)) target = depth / dt;
        } else {
            const double excess = js_max(0.0, depth - penetration_slop);
            const double push = (excess * correction_factor) / dt;
            target = js_max(js_min(max_correction_speed, push), target);
        }
        row.target = target;
        row.friction = (c.friction == 0.0 || std::isnan(c.friction)) ? 0.5 : c.friction;
        row.impulses = s.warm[k].impulses;
    }
}

void RigidWorld::apply_warm_start(std::int32_t n) {
    SolverScratch& s = scratch;
    for (std::int32_t j = 0; j < n; ++j) {
        const std::size_t k = static_cast<std::size_t>(j);
        const ContactRow& row = s.rows[k];
        for (int o = 0; o < 3; ++o) {
            const double lambda = row.impulses[static_cast<std::size_t>(o)];
            if (lambda == 0.0) continue;
            apply_row_impulse(s, s.row_a[k], s.row_b[k], row.blocks[static_cast<std::size_t>(o)], lambda);
        }
    }
}

void apply_row_impulse(SolverScratch& s, std::int32_t ra, std::int32_t rb, const RowBlock& b, double lambda) {
    // The immovable partner's entries stay zero: nothing may move it, not
    // even a non-finite impulse.
    if (ra != s.static_index) {
        double* e = &s.solver_velocities[6 * static_cast<std::size_t>(ra)];
        e[0] = lambda * b.linear_a.x + e[0];
        e[1] = lambda * b.linear_a.y + e[1];
        e[2] = lambda * b.linear_a.z + e[2];
        e[3] = lambda * b.angular_a.x + e[3];
        e[4] = lambda * b.angular_a.y + e[4];
        e[5] = lambda * b.angular_a.z + e[5];
    }
    if (rb != s.static_index) {
        double* e = &s.solver_velocities[6 * static_cast<std::size_t>(rb)];
        e[0] = e[0] - lambda * b.linear_b.x;
        e[1] = e[1] - lambda * b.linear_b.y;
        e[2] = e[2] - lambda * b.linear_b.z;
        e[3] = e[3] - lambda * b.angular_b.x;
        e[4] = e[4] - lambda * b.angular_b.y;
        e[5] = e[5] - lambda * b.angular_b.z;
    }
}

}  // namespace rivlox
