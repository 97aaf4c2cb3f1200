// The second half of every internal step of the chassis model: explicit
// integration with the gyroscopic term, up to 32 contacts of the wheels and
// the body box against the probed ground and walls, a sequential-impulse
// solve with restitution and friction, a separate position correction, the
// trailer's hitch step, and the ground snap after the last step.
//
// Dot products here are (x-term + y-term) + z-term.
#include <cmath>

#include "chassis/chassis_model.hpp"
#include "math/vec_math.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"
#include "trailer/trailer_body.hpp"
#include "vehicle/trailer_hitch.hpp"

namespace rivlox::chassis {

namespace {

// Moves the chassis body through one internal step and keeps it out of the ground and walls. The
// entry points share one Call, which carries the step length, axes, probe hits and telemetry sums,
// and they change the car's chassis state directly. integrate refreshes the axes that contact
// collection then reads. solve_contacts builds a new contact list each time, corrects the real
// velocities with impulses, and only then shifts the position with separate pseudo velocities.
// Positions are in world units but velocities in m/s, so kUnitsPerMetre appears wherever one meets
// the other.
double dot(const Vec3& a, const Vec3& b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }

// One touching point with its solver state. The normal points out of the surface, and depth is
// positive when the point lies behind it.
struct Contact {
    Vec3 P{}, n{};
    double depth = 0;  // m
    // e1 scales the rebound speed and e2 the friction limit; zero switches either off.
    double e1 = 0, e2 = 0;
    // Normal speed before the first impulse, negative when approaching.
    double vn0 = 0;
    int kind = 0;  // 0 ground, 1 wall
    // 0 to 7 is a wheel on the ground, 8 to 15 a wheel at a wall, 16 to 23 a box corner on the
    // ground and 24 to 31 a corner at a wall. record_contacts sorts by these ranges.
    int source = 0;
    Vec3 r{};
    // Change of normal speed per unit of impulse at this point, set by velocity_pass and used
    // again by position_correction.
    double k = 0;
    // Running total over the passes, never below zero; pseudo is its counterpart for the position
    // correction.
    double impulse = 0;
    Vec3 J{};
    double pseudo = 0;
};

// Fixed storage, so collecting contacts allocates nothing; only the first count items are valid.
struct ContactList {
    std::array<Contact, kMaxContacts> items{};
    int count = 0;
    void add(const Vec3& P, const Vec3& n, double depth, double e1, double e2, int kind, int source) {
        // 8 wheels x 2 + 8 corners x 2: the list cannot overflow.
        if (count >= kMaxContacts) return;
        Contact& c = items[std::size_t(count++)];
        c.P = P;
        c.n = n;
        c.depth = depth;
        c.e1 = e1;
        c.e2 = e2;
        c.kind = kind;
        c.source = source;
    }
};

Vec3 sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

// The orientation advanced by an angular velocity over h, normalised.
Quat advance_orientation(const Quat& q, const Vec3& w, double h) {
    // Quaternions are stored w, x, y, z. The half-angle vector multiplies from the left, which
    // makes w a world-frame angular velocity. This is a first-order step that lengthens the
    // quaternion slightly, so it must be normalised.
    const double hx = (h * w.x) * 0.5, hy = (h * w.y) * 0.5, hz = (h * w.z) * 0.5;
    const double qw = q[0], qx = q[1], qy = q[2], qz = q[3];
    const double w2 = (((qw * 0 - qx * hx) - qy * hy) - qz * hz) + qw;
    const double x2 = (((qw * hx + qx * 0) + qz * hy) - qy * hz) + qx;
    const double y2 = (((qy * 0 - qz * hx) + qw * hy) + qx * hz) + qy;
    const double z2 = (((qy * hx + qz * 0) - qx * hy) + qw * hz) + qz;
    const double len = std::sqrt(((x2 * x2 + w2 * w2) + y2 * y2) + z2 * z2);
    // A zero or NaN length fails this test and falls back to the identity.
    if (len > 0) return Quat{w2 / len, x2 / len, y2 / len, z2 / len};
    return Quat{1, 0, 0, 0};
}

double wheel_radius(const Call& call) { return call.desc.restLengths[0]; }
double travel(const Call& call) { return call.desc.restLengths[1]; }

// The point where a wheel touches steep ground: the slot's sphere against the normal.
Vec3 sphere_point(const Call& call, int i, const Vec3& n) {
    const VehicleDesc::Wheel& s = call.desc.wheels[std::size_t(i)];
    const double rho = s.R * 64;
    // Raising the centre by rho - 384 puts the bottom of the sphere on the plane 384 below the
    // car's origin: R = 8 gives rho = 512 and a centre 128 above the origin.
    const Vec3 C = body_point_dy(call, s.x, (rho - 384) - call.desc.centreOfMass[1], s.z);
    return Vec3{C.x - n.x * rho, C.y - n.y * rho, C.z - n.z * rho};
}

// With a travel of 384 this point is level with the car's origin, so its contact begins only once
// the ground has risen that far.
Vec3 hub_point(const Call& call, int i) {
    const VehicleDesc::Wheel& s = call.desc.wheels[std::size_t(i)];
    return body_point_dy(call, s.x, (travel(call) - 384) - call.desc.centreOfMass[1], s.z);
}

// The bits of k pick the corner: 1 the sign of x, 2 the sign of z, 4 the top instead of the bottom
// at 64. k = 5 is positive x, negative z, top.
Vec3 corner_point(const Call& call, int k) {
    const std::array<double, 3>& b = call.desc.blockWords;
    return body_point(call, (k & 1) ? b[0] : -b[0], (k & 4) ? b[2] : 64.0, (k & 2) ? b[1] : -b[1]);
}

// A wall contact: a classic wall may face the prober from either side.
void add_wall(const Call& call, ContactList& list, const ProbeHit& B, const Vec3& P, int source, bool limited) {
    Vec3 n = B.normal;
    double d = dot(sub(P, B.point), n);
    if (B.twoSided && dot(sub(call.car.chassisPosition, B.point), n) < 0) {
        n = Vec3{-n.x, -n.y, -n.z};
        d = -d;
    }
    // Corners pass limited, so a corner 256 units or more behind a wall is ignored; wheels are
    // pushed out from any depth.
    if (d < 0 && (!limited || d > -256)) list.add(P, n, -d / kUnitsPerMetre, 0.2, 0.3, 1, source);
}

ContactList collect_contacts(const Call& call) {
    ContactList list;
    const Vec3& U = call.ax.U;
    const double r = wheel_radius(call);
    for (int i = 0; i < call.wheels; ++i) {
        const ProbeHit& A = call.A[std::size_t(i)];
        if (A.hit) {
            const Vec3& n = A.normal;
            const double cosA = dot(n, U);
            // 0.3 is an angle of about 72.5 degrees between the normal and the body's up axis.
            // Flatter ground meets the hub point without rebound or friction; steeper ground meets
            // the wheel's sphere with both.
            if (cosA >= 0.3) {
                const Vec3 P = hub_point(call, i);
                const double d = dot(sub(P, A.point), n);
                if (d < 0) list.add(P, n, -d / kUnitsPerMetre, 0, 0, 0, i);
            } else {
                const Vec3 P = sphere_point(call, i, n);
                const double d = dot(sub(P, A.point), n);
                if (0 > d && d > -256) list.add(P, n, -d / kUnitsPerMetre, 0.1, 0.5, 0, i);
            }
        }
        const ProbeHit& B = call.B[std::size_t(i)];
        if (B.hit) {
            const VehicleDesc::Wheel& s = call.desc.wheels[std::size_t(i)];
            // The two r terms cancel, so walls are tested at 384 below the origin whatever the
            // radius.
            const Vec3 P = body_point_dy(call, s.x, (r + (-384 - r)) - call.desc.centreOfMass[1], s.z);
            add_wall(call, list, B, P, i + 8, false);
        }
    }
    for (int k = 0; k < kCorners; ++k) {
        const ProbeHit& Ck = call.C[std::size_t(k)];
        const ProbeHit& Dk = call.D[std::size_t(k)];
        if (!Ck.hit && !Dk.hit) continue;
        const Vec3 P = corner_point(call, k);
        if (Ck.hit) {
            const double d = dot(sub(P, Ck.point), Ck.normal);
            if (0 > d && d > -256) list.add(P, Ck.normal, -d / kUnitsPerMetre, 0.1, 0.5, 0, 16 + k);
        }
        if (Dk.hit) add_wall(call, list, Dk, P, 24 + k, true);
    }
    return list;
}

// Velocity of the body point at lever arm r for a velocity pair.
Vec3 velocity_at(const Vec3& v, const Vec3& w, const Vec3& r) {
    return Vec3{(w.y * r.z - w.z * r.y) + v.x, (w.z * r.x - w.x * r.z) + v.y, (w.x * r.y - w.y * r.x) + v.z};
}

// Works through the contacts one after another, each seeing the velocities the previous one left.
// That is why the order of the list affects the result and several passes are needed.
void velocity_pass(Call& call, ContactList& list) {
    CarState& car = call.car;
    Vec3& v = car.chassisVelocity;
    Vec3& w = car.chassisAngularVelocity;
    const double m = call.desc.mass;
    for (int c = 0; c < list.count; ++c) {
        Contact& ct = list.items[std::size_t(c)];
        const Vec3& n = ct.n;
        const Vec3 rn = cross(ct.r, n);
        ct.k = dot(rn, inverse_inertia(call, rn)) + 1 / m;
        const double vn = dot(velocity_at(v, w, ct.r), n);
        // Slow impacts are not reflected.
        const double target = ct.vn0 < -1 ? -ct.e1 * ct.vn0 : 0.0;
        // The clamp is on the accumulated impulse, not the change, so a later pass may take back
        // part of an earlier push but can never pull the body towards the surface. An impact at -5
        // with e1 = 0.2 aims for a rebound of 1 m/s.
        const double lambda = js_max(0, (target - vn) / ct.k + ct.impulse);
        const double dl = lambda - ct.impulse;
        ct.impulse = lambda;
        v = Vec3{n.x * (dl / m) + v.x, n.y * (dl / m) + v.y, n.z * (dl / m) + v.z};
        const Vec3 dw = inverse_inertia(call, Vec3{rn.x * dl, rn.y * dl, rn.z * dl});
        w = Vec3{w.x + dw.x, w.y + dw.y, w.z + dw.z};
        ct.J = Vec3{ct.J.x + n.x * dl, ct.J.y + n.y * dl, ct.J.z + n.z * dl};

        // Friction acts only in a pass in which the normal impulse grew.
        if (!(ct.e2 > 0 && ct.impulse > 0)) continue;
        const Vec3 vp = velocity_at(v, w, ct.r);
        const double vpn = dot(vp, n);
        const Vec3 vt{vp.x - vpn * n.x, vp.y - vpn * n.y, vp.z - vpn * n.z};
        const double len = std::sqrt((vt.y * vt.y + vt.x * vt.x) + vt.z * vt.z);
        // Almost no sliding gives no usable direction, and dividing by len would blow up.
        if (!(len > 1e-6)) continue;
        const Vec3 t{vt.x / len, vt.y / len, vt.z / len};
        const Vec3 rt = cross(ct.r, t);
        const double kt = dot(rt, inverse_inertia(call, rt)) + 1 / m;
        // Each of the eight passes may use an eighth of the friction limit: an impulse of 800 with
        // e2 = 0.3 allows 30 per pass. The number of passes in solve_contacts and this factor
        // belong together.
        const double lim = dl * ct.e2 > 0 ? (ct.impulse * ct.e2) * 0.125 : 0.0;
        // len / kt is the impulse that stops the sliding, so friction cannot reverse it.
        const double jt = js_min(len / kt, lim);
        v = Vec3{v.x - t.x * (jt / m), v.y - t.y * (jt / m), v.z - t.z * (jt / m)};
        const Vec3 dwt = inverse_inertia(call, Vec3{rt.x * jt, rt.y * jt, rt.z * jt});
        w = Vec3{w.x - dwt.x, w.y - dwt.y, w.z - dwt.z};
        ct.J = Vec3{ct.J.x - t.x * jt, ct.J.y - t.y * jt, ct.J.z - t.z * jt};
    }
}

// Normal forces and roll moments of the contacts for the telemetry.
void record_contacts(Call& call, const ContactList& list) {
    for (int c = 0; c < list.count; ++c) {
        const Contact& ct = list.items[std::size_t(c)];
        // Impulse divided by the step length gives the mean force over the step.
        const double jn = dot(ct.J, ct.n) / call.h;
        const double mr = dot(cross(ct.r, ct.J), call.ax.F) * call.side / call.h;
        if (ct.source < 16) {
            call.roll.wheel += mr;
            WheelSums& s = call.wheelSums[std::size_t(ct.source % 8)];
            (ct.source < 8 ? s.ground : s.wall) += jn;
        } else {
            call.roll.body += mr;
            SourceSums& s = call.sourceSums[std::size_t(ct.source - 16)];
            s.force += jn;
            s.roll += mr;
            s.depth = js_max(s.depth, ct.depth);
        }
    }
}

// Split-impulse position correction: pseudo velocities move the body out of
// the ground without changing its real velocity.
void position_correction(Call& call, ContactList& list) {
    const double m = call.desc.mass, h = call.h;
    Vec3 pv{}, pw{};
    for (int pass = 0; pass < 6; ++pass) {
        for (int c = 0; c < list.count; ++c) {
            Contact& ct = list.items[std::size_t(c)];
            const Vec3& n = ct.n;
            const double vn = dot(velocity_at(pv, pw, ct.r), n);
            // At most 0.03 m is corrected per step, so a deep overlap is worked off over several
            // steps instead of in one jump.
            const double depth = js_min(ct.depth, 0.03);
            // depth / h is the pseudo speed that clears the depth in one step. ct.k must already
            // be set, so this runs after velocity_pass.
            const double lambda = js_max(0, (depth / h - vn) / ct.k + ct.pseudo);
            const double dl = lambda - ct.pseudo;
            ct.pseudo = lambda;
            pv = Vec3{pv.x + n.x * (dl / m), pv.y + n.y * (dl / m), pv.z + n.z * (dl / m)};
            const Vec3 rn = cross(ct.r, n);
            const Vec3 dw = inverse_inertia(call, Vec3{rn.x * dl, rn.y * dl, rn.z * dl});
            pw = Vec3{pw.x + dw.x, pw.y + dw.y, pw.z + dw.z};
        }
    }
    CarState& car = call.car;
    Vec3& p = car.chassisPosition;
    p = Vec3{(pv.x * h) * kUnitsPerMetre + p.x, (pv.y * h) * kUnitsPerMetre + p.y, (pv.z * h) * kUnitsPerMetre + p.z};
    car.chassisOrientation = advance_orientation(car.chassisOrientation, pw, h);
}

}  // namespace

void integrate(Call& call) {
    CarState& car = call.car;
    const Axes& x = call.ax;
    const VehicleDesc& d = call.desc;
    Vec3& v = car.chassisVelocity;
    Vec3& w = car.chassisAngularVelocity;
    const double h = call.h;

    // Gyroscopic term of the body-frame angular momentum.
    const double wR = dot(x.R, w), wU = dot(x.U, w), wF = dot(x.F, w);
    // The inertias are in the order right, up, forward, matching the description.
    const double lR = wR * d.inertia[0], lU = wU * d.inertia[1], lF = wF * d.inertia[2];
    const Vec3 L{(x.U.x * lU + x.R.x * lR) + x.F.x * lF, (x.U.y * lU + x.R.y * lR) + x.F.y * lF,
                 (x.U.z * lU + x.R.z * lR) + x.F.z * lF};
    const Vec3 g = cross(w, L);
    // Subtracting w x L lets the torque act on angular velocity in a rotating body, as Euler's
    // equations require.
    call.torque = Vec3{call.torque.x - g.x, call.torque.y - g.y, call.torque.z - g.z};
    call.roll.gyro += -dot(g, x.F) * call.side;

    const double hm = h / d.mass;
    v = Vec3{hm * call.force.x + v.x, hm * call.force.y + v.y, hm * call.force.z + v.z};
    const Vec3 alpha = inverse_inertia(call, call.torque);
    w = Vec3{alpha.x * h + w.x, alpha.y * h + w.y, alpha.z * h + w.z};
    Vec3& p = car.chassisPosition;
    // Uses the velocity just updated (semi-implicit Euler), which is more stable with stiff
    // springs than the old velocity would be.
    p = Vec3{(h * v.x) * kUnitsPerMetre + p.x, (h * v.y) * kUnitsPerMetre + p.y, (h * v.z) * kUnitsPerMetre + p.z};
    car.chassisOrientation = advance_orientation(car.chassisOrientation, w, h);
    // The axes must follow the new orientation before contacts are collected.
    call.ax = axes_of(car);
}

void solve_contacts(Call& call) {
    ContactList list = collect_contacts(call);
    if (list.count == 0) return;
    CarState& car = call.car;
    for (int c = 0; c < list.count; ++c) {
        Contact& ct = list.items[std::size_t(c)];
        ct.r = lever_arm(call, ct.P);
        // Taken for every contact before any impulse, so rebound depends on the impact speed and
        // not on what earlier contacts have already changed.
        ct.vn0 = dot(velocity_at(car.chassisVelocity, car.chassisAngularVelocity, ct.r), ct.n);
        if (ct.kind == 1) {
            call.maxWallSpeed = js_max(-ct.vn0, call.maxWallSpeed);
            call.wallContact = true;
        }
    }
    for (int pass = 0; pass < 8; ++pass) velocity_pass(call, list);
    record_contacts(call, list);
    position_correction(call, list);
}

void trailer_step(Call& call) {
    CarState& car = call.car;
    if (!(call.phys.trl6 && full_hitch_active(call.world, car))) return;
    // The chassis is a full body: it tows through the hitch solver's 3-D
    // entry, so the hitch's vertical pull, pitch and roll reach it as well as
    // its planar pull.
    tow_trailer_chassis(call.world, car, call.desc, call.h, call.floatWorld);
}

// Shifts only the position, along the normal of the deepest wheel. Lifting one wheel can leave
// another below its surface, so this repeats up to three times against the same probe hits.
void ground_snap(Call& call) {
    CarState& car = call.car;
    for (int pass = 0; pass < 3; ++pass) {
        double best = 0;
        Vec3 bestNormal{};
        for (int i = 0; i < call.wheels; ++i) {
            const ProbeHit& A = call.A[std::size_t(i)];
            if (!A.hit) continue;
            const Vec3& n = A.normal;
            double d;
            if (dot(n, call.ax.U) >= 0.3) {
                d = dot(sub(hub_point(call, i), A.point), n);
            } else {
                d = dot(sub(sphere_point(call, i, n), A.point), n);
                // Deeper than 256 below: the wheel is on the far side of that surface.
                if (!(d > -256)) continue;
            }
            if (d < best) {
                best = d;
                bestNormal = n;
            }
        }
        // No wheel is below its surface, so further passes would change nothing.
        if (!(best < 0)) return;
        Vec3& p = car.chassisPosition;
        // best is negative, so subtracting moves the body outwards: -10 on level ground lifts it
        // by 10 units.
        p = Vec3{p.x - bestNormal.x * best, p.y - bestNormal.y * best, p.z - bestNormal.z * best};
    }
}

}  // namespace rivlox::chassis
