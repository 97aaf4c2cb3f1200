// The wheels of the chassis model: ground probes once per call, wheel
// contacts and suspension forces every internal step, downforce, the loads
// the tyres start from, landing speeds, and the write-back into the classic
// per-wheel fields and the World's wheel arrays.
#include <algorithm>
#include <cmath>

#include "chassis/chassis_model.hpp"
#include "math/vec_math.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"
#include "records/world_queries.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox::chassis {

namespace {

double wheel_radius(const Call& call) { return call.desc.restLengths[0]; }
double travel(const Call& call) { return call.desc.restLengths[1]; }

// The probe hints of a wheel: its field_74 cell, each coordinate by ToInt32.
std::array<std::int32_t, 3> hints_of(const CarState& car, int wheel) {
    // write_back_wheels stores these cells, in units of 64, at the end of a call, so the search
    // starts from where the wheel last was.
    const Vec3& c = car.wheelVec116[std::size_t(wheel)];
    return {js_to_int32(c.x), js_to_int32(c.y), js_to_int32(c.z)};
}

// The lowest point of the uncompressed wheel, one radius below the -384 level. The centre of mass
// height is subtracted here because body_point_dy takes a ready offset for Y, but plain X and Z.
Vec3 wheel_point(const Call& call, int i) {
    const VehicleDesc::Wheel& s = call.desc.wheels[std::size_t(i)];
    return body_point_dy(call, s.x, (-384 - wheel_radius(call)) - call.desc.centreOfMass[1], s.z);
}

// Depth of the wheel point below the ground hit along its normal, and cos A.
struct GroundGap {
    double cosA = 0, d = 0;
};
// d is signed and negative while the point is below the surface. Dividing -d by cosA turns the
// distance along the normal into one along the car's up axis.
GroundGap ground_gap(const Call& call, const ProbeHit& A, const Vec3& Pm) {
    const Vec3& n = A.normal;
    const Vec3& U = call.ax.U;
    const Vec3& a = A.point;
    return GroundGap{(n.y * U.y + n.x * U.x) + n.z * U.z,
                     ((Pm.y - a.y) * n.y + (Pm.x - a.x) * n.x) + (Pm.z - a.z) * n.z};
}

double dot_xyz(const Vec3& a, const Vec3& b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }

}  // namespace

// Fills A and B for the wheels and C and D for the body corners. The later wheel steps measure
// against these stored hits, so they follow the car's movement without a new query.
void probe_ground(Call& call) {
    World& world = call.world;
    CarState& car = call.car;
    const Axes& x = call.ax;
    const bool wreck = call.phys.wreck && car.car_crashBmpFlag != 0;
    const double lim = (travel(call) + wheel_radius(call)) + 512;

    for (int i = 0; i < call.wheels; ++i) {
        const VehicleDesc::Wheel& s = call.desc.wheels[std::size_t(i)];
        // The probe cylinder's axis: the wheel's steered lateral axis.
        const double di = s.steered ? call.delta : 0.0;
        const double c = quick_cos(di), sn = quick_sin(di);
        world.contactQueryParams = {c * x.R.x - sn * x.F.x, c * x.R.y - sn * x.F.y, c * x.R.z - sn * x.F.z};
        // The probe point sits at the -384 level, one radius above wheel_point.
        const Vec3 P = body_point_dy(call, s.x, -384 - call.desc.centreOfMass[1], s.z);
        ProbeHit& A = call.A[std::size_t(i)];
        ProbeHit& B = call.B[std::size_t(i)];
        query_contact(world, P, hints_of(car, i), x.U, true, &s, A, B);

        // A wreck keeps only ground it can still reach.
        if (wreck) {
            const Vec3 Pw = wheel_point(call, i);
            if (A.hit) {
                const Vec3 d{Pw.x - A.point.x, Pw.y - A.point.y, Pw.z - A.point.z};
                // With a travel of 200 and a radius of 300 the limit is 1012, so a wheel point
                // 1100 units below the hit plane loses its hit. wheel_contacts then treats the
                // wheel as airborne.
                if (dot_xyz(d, A.normal) < -lim) A.hit = 0;
            }
            if (B.hit && B.twoSided == 0) {
                const Vec3 d{Pw.x - B.point.x, Pw.y - B.point.y, Pw.z - B.point.z};
                if (dot_xyz(d, B.normal) < -lim) B.hit = 0;
            }
        }
    }

    for (int k = 0; k < kCorners; ++k) {
        // Bit 0 of k picks the X side, bit 1 the Z end and bit 2 the height, so k = 5 is +X, -Z at
        // blockWords[2].
        const Vec3 P = body_point(call, (k & 1) ? call.desc.blockWords[0] : -call.desc.blockWords[0],
                                  (k & 4) ? call.desc.blockWords[2] : 64.0,
                                  (k & 2) ? call.desc.blockWords[1] : -call.desc.blockWords[1]);
        // Corners borrow the hint of a wheel near them: k = 0, 1, 2, 3 take wheels 3, 2, 0, 1, and
        // 4 to 7 repeat this. Wheels the car does not have fall back to wheel 0.
        int hint = (k & 2) ? (k & 1) : 3 - (k & 1);
        if (hint >= call.wheels) hint = 0;
        query_contact(world, P, hints_of(car, hint), x.U, false, nullptr, call.C[std::size_t(k)],
                      call.D[std::size_t(k)]);
    }
}

// Relies on call.step having been cleared, since a wheel without contact is skipped and keeps the
// zeros that suspension and apply_loads expect.
void wheel_contacts(Call& call) {
    const double T = travel(call), r = wheel_radius(call);
    for (int i = 0; i < call.wheels; ++i) {
        const ProbeHit& A = call.A[std::size_t(i)];
        if (!A.hit) continue;
        const Vec3 Pm = wheel_point(call, i);
        const GroundGap g = ground_gap(call, A, Pm);
        // The normal must lie within about 72.5 degrees of the up axis, which also bounds the
        // division below. The negated form rejects NaN as well.
        if (!(g.cosA >= 0.3 && g.d < 0)) continue;
        WheelStep& w = call.step[std::size_t(i)];
        const Vec3& U = call.ax.U;
        const Vec3& n = A.normal;
        w.inContact = true;
        // A gap of -50 with cosA = 0.5 means 100 units of compression. The cap at travel plus
        // radius bounds the spring force in deep penetration.
        w.c = js_min(-g.d / g.cosA, T + r);
        w.Pc = Vec3{w.c * U.x + Pm.x, w.c * U.y + Pm.y, w.c * U.z + Pm.z};
        const Vec3 vp = point_velocity(call, lever_arm(call, w.Pc));
        // Speed into the ground along the normal, divided by cosA to give the rate along the up
        // axis, matching how c is measured.
        w.vc = -((vp.x * n.x + vp.y * n.y) + vp.z * n.z) / g.cosA;
    }
}

// Must follow wheel_contacts for all wheels, because the anti-roll part reads the partner's
// compression.
void suspension(Call& call) {
    const double T = travel(call), r = wheel_radius(call), sag = call.desc.staticDeflection;
    // The spring starts at this compression: with r = 300 and sag = 40 it is 260, so at c = 300
    // the deflection is just the sag, 40 units or 0.038 m.
    const double rest = r - sag;
    for (int i = 0; i < call.wheels; ++i) {
        WheelStep& w = call.step[std::size_t(i)];
        if (!w.inContact) continue;
        const VehicleDesc::Wheel& s = call.desc.wheels[std::size_t(i)];

        // Spring and damper beyond the static sag point, the bump stop over
        // the last 30 % of the travel.
        const double x = (w.c - rest) / kUnitsPerMetre;
        double F = 0;
        if (x > 0) {
            F = w.vc * s.damping + s.springRate * x;
            w.spring = s.springRate * x;
            w.damper = w.vc * s.damping;
            // The stop adds four times the spring rate on top of the spring. With T = 200 and r =
            // 300 it begins at c = 440, and the cap on c limits it to 60 units.
            const double b = (w.c - (T * 0.7 + r)) / kUnitsPerMetre;
            if (b > 0) {
                w.bump = (s.springRate * 4) * b;
                F = F + w.bump;
            }
        }

        // Anti-roll against the partner's deflection; an airborne partner counts as uncompressed.
        if (s.partner >= 0 && s.partner < kMaxWheels) {
            const WheelStep& o = call.step[std::size_t(s.partner)];
            const double xj = ((o.inContact ? o.c : 0.0) - rest) / kUnitsPerMetre;
            // The more compressed wheel gains force and the other loses it: deflections of 0.04
            // and 0.01 m at a rate of 20000 give +600 N here.
            w.antiRoll = (js_max(0, x) - js_max(0, xj)) * s.antiRoll;
            F = F + w.antiRoll;
        }
        // Fast rebound or anti-roll can turn the sum negative, but the ground cannot pull. The
        // separate parts keep their raw values, so their sum may differ from Fs.
        w.Fs = js_max(0, F);

        WheelSums& sum = call.wheelSums[std::size_t(i)];
        sum.suspension += w.Fs;
        sum.spring += w.spring;
        sum.damper += w.damper;
        sum.bump += w.bump;
        sum.antiRoll += w.antiRoll;
        sum.compression += w.c / kUnitsPerMetre;

        // Roll moments of the suspension parts about the forward axis.
        const Vec3 rc = cross(lever_arm(call, w.Pc), call.A[std::size_t(i)].normal);
        // Roll moment per newton along the contact normal, the direction in which apply_loads
        // applies Fs.
        const double t = dot_xyz(rc, call.ax.F) * call.side;
        call.roll.spring += w.spring * t;
        call.roll.damper += w.damper * t;
        call.roll.bump += w.bump * t;
        call.roll.antiRoll += w.antiRoll * t;
    }
}

void compute_downforce(Call& call) {
    const VehicleDesc& d = call.desc;
    call.frontDown = call.rearDown = 0;
    // Lower variants take their downforce as grip in tyre_grip, so both axle forces stay zero.
    if (d.chassisVariant < 2) return;
    const OptDouble& level = call.car.downforceLevel;
    const double k = (level.set && !std::isnan(level.value) && level.value != 0) ? level.value : 0.0;
    double D = det_pow(call.w / 89.4, 2) * 0.85 * k;
    // Up to here D is a fraction of the weight, 0.85 at 89.4 m/s with k = 1. A given gravity is
    // replaced by 9.81, so changing it does not change the downforce.
    if (D > 0) D = D * (d.mass * (d.gravityGiven ? 9.81 : d.gravity));
    // The clamp stops a dff below -10 from turning into lift. With dff = 2 and a front share of
    // 0.6 the front axle gets 1.2 * 0.6 = 0.72 of D.
    call.frontDown = js_max(0, call.phys.dff * 0.1 + 1) * (d.frontLoadShare * D);
    call.rearDown = js_max(0, call.phys.dfr * 0.1 + 1) * ((1 - d.frontLoadShare) * D);
}

void apply_downforce(Call& call) {
    if (!(call.frontDown > 0 || call.rearDown > 0)) return;
    bool front = false, rear = false;
    for (int i = 0; i < call.wheels; ++i) {
        if (!call.step[std::size_t(i)].inContact) continue;
        if (call.desc.wheels[std::size_t(i)].front)
            front = true;
        else
            rear = true;
    }
    const VehicleDesc& d = call.desc;
    const Vec3& U = call.ax.U;
    if (front && call.frontDown > 0) {
        // The point differs from the centre of mass only along F, so the force can pitch the car
        // but not roll it. It needs a touching wheel on that axle.
        const Vec3 P = body_point(call, d.centreOfMass[0], d.centreOfMass[1], d.frontAxle);
        apply_force(call, P, Vec3{-call.frontDown * U.x, -call.frontDown * U.y, -call.frontDown * U.z});
        // Each step adds one n-th, so an axle that touches in half the steps reports half its
        // downforce.
        call.frontDownAverage += call.frontDown / call.n;
    }
    if (rear && call.rearDown > 0) {
        const Vec3 P = body_point(call, d.centreOfMass[0], d.centreOfMass[1], d.rearAxle);
        apply_force(call, P, Vec3{-call.rearDown * U.x, -call.rearDown * U.y, -call.rearDown * U.z});
        call.rearDownAverage += call.rearDown / call.n;
    }
}

// The totals need a loop of their own: the first tyre already divides by driveLoad or brakeLoad,
// which must cover all wheels.
void apply_loads(Call& call) {
    double S = 0, DW = 0, BW = 0;
    for (int i = 0; i < call.wheels; ++i) {
        const double Fs = call.step[std::size_t(i)].Fs;
        S += Fs;
        DW += Fs * call.desc.wheels[std::size_t(i)].drive;
        BW += Fs * call.desc.wheels[std::size_t(i)].brake;
    }
    call.loadSum = S;
    call.driveLoad = DW;
    call.brakeLoad = BW;
    const double W = call.desc.gravity * call.desc.mass;
    call.driveWheels = {};

    for (int i = 0; i < call.wheels; ++i) {
        const WheelStep& w = call.step[std::size_t(i)];
        if (!w.inContact || !(w.Fs > 0)) continue;
        const Vec3& n = call.A[std::size_t(i)].normal;
        apply_force(call, w.Pc, Vec3{w.Fs * n.x, w.Fs * n.y, w.Fs * n.z});
        if (!call.floatWorld) continue;
        // A weightless car (zero gravity) has no load ratio to give.
        const double lr = W != 0 ? w.Fs / W : 0.0;
        if (call.driveMode)
            drive_tyre_of_wheel(call, i, lr);
        else
            tyre_force_of_wheel(call, i, lr, S > 0 ? w.Fs / S : 0.0);
    }
}

// A landing is a contact that the stored flags do not yet show. The flags live in the car, so a
// wheel already down at the end of one call does not land again in the next.
void record_landings(Call& call) {
    CarState& car = call.car;
    for (int i = 0; i < call.wheels; ++i) {
        const WheelStep& w = call.step[std::size_t(i)];
        if (w.inContact && car.chassisWheelContact[std::size_t(i)] == 0)
            call.landing[std::size_t(i)] = js_max(call.landing[std::size_t(i)], w.vc);
    }
    // Updated only after the comparison above, which needs the previous step's flags.
    for (int i = 0; i < call.wheels; ++i) car.chassisWheelContact[std::size_t(i)] = call.step[std::size_t(i)].inContact;
}

void write_back_wheels(Call& call, double wheelAngle) {
    World& world = call.world;
    CarState& car = call.car;
    const double T = travel(call), r = wheel_radius(call);
    const Axes& x = call.ax;
    const Vec3& v = car.chassisVelocity;
    std::array<Vec3, kMaxWheels> P{};

    for (int j = 0; j < call.wheels; ++j) {
        const std::size_t J = std::size_t(j);
        const ProbeHit& A = call.A[J];
        const Vec3 Pm = wheel_point(call, j);
        double cc = 0, surface = 0;
        if (call.step[J].inContact) {
            // Strictly steeper than the contact's limit writes no compression.
            const GroundGap g = ground_gap(call, A, Pm);
            // The gap is measured again from the current pose, while inContact dates from the last
            // internal step, so the wheel may have left the ground and c may be 0.
            const double c = (g.cosA > 0.3 && g.d < 0) ? -g.d / g.cosA : 0.0;
            P[J] = Vec3{c * x.U.x + Pm.x, c * x.U.y + Pm.y, c * x.U.z + Pm.z};
            // Only the stored compression is capped; P uses the full c and so stays on the ground
            // plane.
            cc = js_min(c, T + r);
            car.wheelWord76[J] = 0;
            surface = A.surface;
        } else {
            P[J] = Pm;
            // Downward speed along the up axis in fine units per twentieth of a second: 2 m/s
            // gives about 105. A rising car gives 0.
            car.wheelWord76[J] = js_max(0, -((x.U.y * v.y + x.U.x * v.x) + x.U.z * v.z)) * kUnitsPerMetre / 20;
        }
        car.wheelWord84[J] = r - cc;
        car.wheelWord100[J] = car.wheelWord108[J] = 0;
        car.wheelSurface[J] = surface;
        world.contactFlags[J] = A.hit != 0;
        // After a miss the previous normal stays, and the contact block below publishes it again.
        if (A.hit) world.contactNormals[J] = A.normal;
        world.probeValuesB[J] = call.step[J].inContact ? 0.0 : 64.0;
        world.probeValuesA[J] = wheelAngle;
        world.probeCounts[0] = std::max(world.probeCounts[0], j + 1);
        world.probeCounts[1] = std::max(world.probeCounts[1], j + 1);
        // Cells of 64 units for hints_of. Rounding down keeps the cells even across zero: -10
        // falls in cell -1, not 0.
        car.wheelVec116[J] =
            Vec3{double(js_floor_to_int32(P[J].x * 0.015625)), double(js_floor_to_int32(P[J].y * 0.015625)),
                 double(js_floor_to_int32(P[J].z * 0.015625))};
    }
    car.wheelCount = std::max(car.wheelCount, call.wheels);
    for (std::int32_t& count : car.wheelArrayCounts) count = std::max(count, call.wheels);

    // Surface sums: front and rear pairs, or by a custom body's "drive" records.
    if (!call.body) {
        car.car_sumSurfFrontWheels = car.wheelSurface[0] + car.wheelSurface[1];
        car.car_sumSurfRearWheels = car.wheelSurface[2] + car.wheelSurface[3];
    } else {
        double front = 0, rear = 0;
        for (int j = 0; j < call.wheels; ++j) {
            // Wheels beyond the body's own list count as rear.
            const bool isFront =
                std::size_t(j) < call.body->wheels.size() && call.body->wheels[std::size_t(j)].drive == 0;
            (isFront ? front : rear) += car.wheelSurface[std::size_t(j)];
        }
        car.car_sumSurfFrontWheels = front;
        car.car_sumSurfRearWheels = rear;
    }

    // The contact block of the engine side.
    world.contactCount = call.wheels;
    for (int j = 0; j < call.wheels; ++j) {
        const std::size_t J = std::size_t(j);
        const bool valid = call.step[J].inContact && call.A[J].hit;
        world.publishedContactFlags[J] = valid;
        const Vec3& n = call.A[J].normal;
        // The published point is raised 0.3 * 64 = 19.2 units along the normal; without a valid
        // contact it is the bare wheel point.
        world.contactPoints[J] =
            valid ? Vec3{(n.x * 0.3) * 64 + P[J].x, (n.y * 0.3) * 64 + P[J].y, (n.z * 0.3) * 64 + P[J].z} : P[J];
        world.publishedContactNormals[J] = world.contactNormals[J];
    }
    world.contactValid = true;
    for (int m = 0; m < 4; ++m) {
        int s = m;
        if (call.body && std::size_t(m) < call.body->slots.size()) s = call.body->slots[std::size_t(m)];
        // A slot outside the eight wheel entries falls back to its own number, which keeps the
        // array access in range.
        if (s < 0 || s >= kMaxWheels) s = m;
        world.wheelContacts[std::size_t(m)] = world.contactPoints[std::size_t(s)];
    }
}

}  // namespace rivlox::chassis
