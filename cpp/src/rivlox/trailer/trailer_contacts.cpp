// The trailer's contacts of one step, in their order: the wheels against
// their ground and side probes, the body points against theirs, then the
// trailer and the towing car's collision boxes against each other.
#include <cstddef>
#include <vector>

#include "records/car_state.hpp"
#include "records/world.hpp"
#include "trailer/trailer_solver.hpp"
#include "trailer/trailer_vec.hpp"

namespace rivlox {

namespace {

using trailer::add;
using trailer::dot;
using trailer::neg;
using trailer::scale;
using trailer::sub;

// Ground and obstacle planes count within this band below them, classic units.
constexpr double kContactBand = -256.0;
constexpr double kWheelGroundDot = 0.3;
// Trailer-frame heights of the wheel hub and rim, classic units.
constexpr double kHubHeight = 192.0;
constexpr double kRimHeight = 448.0;
// The body box, game units.
constexpr double kBoxHalfX = 16.25;
constexpr double kBoxMinY = 8.0, kBoxMaxY = 20.0;
constexpr double kBoxMinZ = -75.0, kBoxMaxZ = -25.0;
// The car's boxes reach this much lower against the trailer, game units.
constexpr double kCarBoxLowering = 6.0;

double wheel_x(int j) { return (j == 0 ? -18.125 : 18.125) * kTrailerGameUnit; }

Vec3 body_point(const TrailerSolve& s, const Vec3& p) {
    return body_point_to_world(p, s.body.position, s.rotation, s.mass.centre);
}

// A probe plane that may be flipped faces the trailer's centre of mass.
Vec3 facing_normal(const TrailerSolve& s, const ProbeHit& probe) {
    if (probe.twoSided && dot(sub(s.body.position, probe.point), probe.normal) < 0) return neg(probe.normal);
    return probe.normal;
}

// A contact of `point` with a plane when it lies within the band below it.
void plane_contact(TrailerSolve& s, const Vec3& point, const Vec3& planePoint, const Vec3& normal, double restitution,
                   double friction) {
    const double p = dot(sub(point, planePoint), normal);
    if (kContactBand < p && p < 0) s.contacts.add(point, normal, -p / kTrailerUnitsPerMetre, restitution, friction, 0);
}

void wheel_contacts(TrailerSolve& s) {
    const TowState& tow = s.world.tow;
    for (int j = 0; j < 2; ++j) {
        const std::size_t J = std::size_t(j);
        const double x = wheel_x(j);
        const ProbeHit& A = tow.wheelProbes[J];
        const Vec3 rim = body_point(s, Vec3{x, kRimHeight, -3200.0});
        if (A.hit) {
            if (dot(A.normal, s.body.axisU) >= kWheelGroundDot) {
                // Upright: the hub touches the ground, without bounce or friction (the tyre has both).
                const Vec3 hub = body_point(s, Vec3{x, kHubHeight, -3200.0});
                const double p = dot(sub(hub, A.point), A.normal);
                if (p < 0) s.contacts.add(hub, A.normal, -p / kTrailerUnitsPerMetre, 0.0, 0.0, 0);
            } else {
                // Steep ground meets the rim's edge.
                plane_contact(s, sub(rim, scale(A.normal, kRimHeight)), A.point, A.normal, 0.1, 0.5);
            }
        }
        const ProbeHit& B = tow.wheelSideProbes[J];
        if (B.hit) plane_contact(s, rim, B.point, facing_normal(s, B), 0.2, 0.3);
    }
}

void body_contacts(TrailerSolve& s) {
    const TowState& tow = s.world.tow;
    for (int k = 0; k < 9; ++k) {
        const std::size_t K = std::size_t(k);
        const Vec3 P = trailer_box_point(k, s.body.position, s.rotation, s.mass.centre);
        const ProbeHit& C = tow.bodyProbes[K];
        if (C.hit) plane_contact(s, P, C.point, C.normal, 0.1, 0.5);
        const ProbeHit& D = tow.bodySideProbes[K];
        if (D.hit) plane_contact(s, P, D.point, facing_normal(s, D), 0.2, 0.3);
    }
}

// The nearest of the four side faces of a box to a point strictly inside it,
// tested min x, max x, min z, max z; a later face wins only when strictly
// nearer. Answers the distance and the face index.
struct NearestFace {
    double distance = 0.0;
    int face = 0;
};
NearestFace nearest_side_face(const Vec3& local, const Vec3& lo, const Vec3& hi) {
    const double d[4] = {local.x - lo.x, hi.x - local.x, local.z - lo.z, hi.z - local.z};
    NearestFace n{d[0], 0};
    for (int f = 1; f < 4; ++f)
        if (d[f] < n.distance) n = NearestFace{d[f], f};
    return n;
}

bool strictly_inside(const Vec3& p, const Vec3& lo, const Vec3& hi) {
    return lo.x < p.x && p.x < hi.x && lo.y < p.y && p.y < hi.y && lo.z < p.z && p.z < hi.z;
}

// The trailer's corners and its extra points against the car.
Vec3 trailer_car_point(const TrailerSolve& s, int m) {
    if (m < 8) return trailer_box_point(m, s.body.position, s.rotation, s.mass.centre);
    const Vec3 p{(m & 1) ? kBoxHalfX : -kBoxHalfX, kBoxMinY, (m & 2) ? -50.0 : -25.0};
    return body_point(s, scale(p, kTrailerGameUnit));
}

void trailer_points_in_box(TrailerSolve& s, const Vec3& carOrigin, const Vec3& lo, const Vec3& hi) {
    const Vec3 faceNormal[4] = {neg(s.Xc), s.Xc, neg(s.Zc), s.Zc};
    for (int m = 0; m < 12; ++m) {
        const Vec3 P = trailer_car_point(s, m);
        const Vec3 d = sub(P, carOrigin);
        const Vec3 local{dot(s.Xc, d) / 64, dot(s.Yc, d) / 64, dot(s.Zc, d) / 64};
        if (!strictly_inside(local, lo, hi)) continue;
        const NearestFace n = nearest_side_face(local, lo, hi);
        s.contacts.add(P, faceNormal[n.face], n.distance * 64 / kTrailerUnitsPerMetre, 0.1, 0.3, 1);
    }
}

void box_corners_in_trailer(TrailerSolve& s, const Vec3& carOrigin, const Quat& carRotation, const Vec3& lo,
                            const Vec3& hi) {
    const ChassisBody& b = s.body;
    // The pushed-out direction is away from the trailer face the corner is nearest.
    const Vec3 faceNormal[4] = {b.axisR, neg(b.axisR), b.axisF, neg(b.axisF)};
    const Vec3 tlo{-kBoxHalfX, kBoxMinY, kBoxMinZ}, thi{kBoxHalfX, kBoxMaxY, kBoxMaxZ};
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner{(i & 1) ? hi.x : lo.x, (i & 4) ? hi.y : lo.y, (i & 2) ? hi.z : lo.z};
        const Vec3 P = add(carOrigin, quat_rotate(carRotation, scale(corner, kTrailerGameUnit)));
        const Vec3 d = sub(P, b.position);
        const Vec3 local{(dot(b.axisR, d) + s.mass.centre.x) / 64, (dot(b.axisU, d) + s.mass.centre.y) / 64,
                         (dot(b.axisF, d) + s.mass.centre.z) / 64};
        if (!strictly_inside(local, tlo, thi)) continue;
        const NearestFace n = nearest_side_face(local, tlo, thi);
        s.contacts.add(P, faceNormal[n.face], n.distance * 64 / kTrailerUnitsPerMetre, 0.1, 0.3, 1);
    }
}

}  // namespace

void generate_trailer_contacts(TrailerSolve& s) {
    s.contacts = TrailerContactList{};
    wheel_contacts(s);
    body_contacts(s);
    const auto it = s.world.carBoxes.find(s.car.carId);
    if (it == s.world.carBoxes.end()) return;
    for (const auto& box : it->second) {
        if (s.contacts.full()) break;
        const Vec3 lo{box.min.x, box.min.y - kCarBoxLowering, box.min.z};
        trailer_points_in_box(s, s.carOrigin, lo, box.max);
        box_corners_in_trailer(s, s.carOrigin, s.carRotation, lo, box.max);
    }
}

}  // namespace rivlox
