// Tile grid and contact geometry helpers of the classic car logic.
#include "classic/tile_grid.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "classic/car_pair.hpp"
#include "classic/classic_car.hpp"
#include "classic/classic_services.hpp"
#include "classic/classic_surface.hpp"
#include "collision/shape.hpp"
#include "collision/track_contacts.hpp"
#include "math/vec_math.hpp"
#include "records/car_state.hpp"
#include "records/vehicle_def.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

constexpr double kLandingLimit = 23275;
// Largest gap at which a wheel still counts as standing on the ground. The two wall constants
// after it are limits for the upward part of a contact normal: 0.6 is not a wall yet, 0.2 is fully
// one.
constexpr double kTolerance = 0.25;
constexpr double kWall0 = 0.6;
constexpr double kWall1 = 0.2;

std::int16_t record_word(const World& world, std::int64_t rec, int byte) {
    return lin_sword(world.memory, std::uint64_t(rec + byte));
}

const VehicleWheel* body_wheel(const VehicleDef* body, int i) {
    // A null result makes the callers fall back on the classic wheel's size, so a body with too
    // few wheels needs no special case.
    if (!body || i < 0 || std::size_t(i) >= body->wheels.size()) return nullptr;
    return &body->wheels[std::size_t(i)];
}

// The chosen ground contact of a wheel.
struct GroundChoice {
    bool found = false;
    // The gap to the ground, negative when the wheel is below the surface. Infinity makes a wheel
    // without ground pass each test for being in the air.
    double f = std::numeric_limits<double>::infinity();
    std::int32_t surface = 0;
    Vec3 normal{};
};

// Among the contacts facing up (normal.y >= 0.5) the deepest; a later one
// replaces the choice only when it is strictly deeper.
GroundChoice choose_ground(const std::vector<TrackContact>& contacts) {
    GroundChoice g;
    for (const TrackContact& c : contacts) {
        // Written as a negation so that a NaN normal is rejected as well.
        if (!(c.normal.y >= 0.5)) continue;
        const double f = -c.depth;
        if (!g.found || f < g.f) {
            g.found = true;
            g.f = f;
            g.surface = c.surface;
            g.normal = c.normal;
        }
    }
    return g;
}

}  // namespace

// The floor comes before the shift, so 1023.9 is tile 0, 1024 is tile 1 and -0.5 is tile -1.
int tile_index(double coordinate) { return js_floor_to_int32(coordinate) >> 10; }

void tile_colliders_in_box(World& world, const double box[6], std::vector<const TrackCollider*>& out) {
    out.clear();
    // Only tiles 0 .. 29 can hold a collider; clamping the loop first gives the
    // same list without walking a huge box tile by tile.
    const int r0 = std::max(tile_index(box[2]), 0), r1 = std::min(tile_index(box[5]), 29);
    const int c0 = std::max(tile_index(box[0]), 0), c1 = std::min(tile_index(box[3]), 29);
    for (int r = r0; r <= r1; ++r) {
        const double zc = 1024.0 * r + 512;
        for (int c = c0; c <= c1; ++c) {
            const double xc = 1024.0 * c + 512;
            // Each tile is probed at its centre, for example 2560 for tile 2. The same collider
            // can answer for several tiles, so it is added only once, in the order in which it is
            // first met.
            const TrackCollider* m = collision_world_at(world, xc, zc);
            if (m && std::find(out.begin(), out.end(), m) == out.end()) out.push_back(m);
        }
    }
}

Vec3 body_point_to_world(const Vec3& p, const Vec3& origin, const std::array<double, 4>& q, const Vec3& centre) {
    // The rotation is about centre, so a point equal to centre lands exactly on origin.
    const Vec3 v = quat_rotate(q, Vec3{p.x - centre.x, p.y - centre.y, p.z - centre.z});
    return Vec3{v.x + origin.x, v.y + origin.y, v.z + origin.z};
}

Vec3 element_point_transform(const World& world, const CarState& car, const double R[9], int id, double L,
                             double angle) {
    const double k = kClassicAngleToRad;
    // Without an element, the offset of length L is turned by the angle in the car's own frame and
    // carried out through R. A zero or NaN angle means no turn.
    if (id == -1) {
        double a = 0, b = 0, e = L;
        if (!(angle == 0 || std::isnan(angle))) {
            double rot[9];
            rot_y_matrix(rot, -angle);
            a = L * rot[6];
            b = L * rot[7];
            e = L * rot[8];
        }
        return Vec3{(a * R[0] + b * R[3]) + e * R[6], (a * R[1] + b * R[4]) + e * R[7],
                    (a * R[2] + b * R[5]) + e * R[8]};
    }
    const std::int64_t rec = element_record_address(world, id);
    // E[r][c]: column c holds the words at bytes 16 + 6c, 18 + 6c, 20 + 6c.
    double E[3][3];
    for (int c = 0; c < 3; ++c) {
        // The factor is 1 / 16384, so a stored word of 16384 becomes 1.0.
        for (int r = 0; r < 3; ++r) E[r][c] = record_word(world, rec, 16 + 6 * c + 2 * r) * 6.103515625e-05;
    }
    double H;
    // When the car's other two angles match those of the element, its heading can be used
    // directly. Otherwise the car's forward direction is projected into the element's frame and
    // the heading measured there, in classic angle units.
    if (record_word(world, rec, 2) != js_round(car.carAngles[1]) ||
        record_word(world, rec, 0) != js_round(car.carAngles[2])) {
        const Vec3 v{L * R[6], L * R[7], L * R[8]};
        H = quick_atan2(-((v.y * E[1][0] + v.x * E[0][0]) + v.z * E[2][0]),
                        v.z * E[2][2] + (v.y * E[1][2] + v.x * E[0][2])) /
            k;
    } else {
        H = car.carAngles[0];
    }
    H += angle;
    Vec3 local{0, 0, L};
    if (!(H == 0 || std::isnan(H))) {
        const double t = H * -k;
        local = Vec3{quick_sin(t) * L, 0, quick_cos(t) * L};
    }
    return Vec3{(local.x * E[0][0] + E[0][1] * local.y) + E[0][2] * local.z,
                (local.x * E[1][0] + E[1][1] * local.y) + E[1][2] * local.z,
                (local.x * E[2][0] + E[2][1] * local.y) + E[2][2] * local.z};
}

double element_plane_height(const World& world, int id, const Vec3& p) {
    const Image& mem = world.memory;
    const std::int64_t rec = element_record_address(world, id);
    // Relies on the ground height and tile centre that surface_at_point left in the data segment,
    // so that query must have run for the same place. Ids below 4 belong to surface code 0 and are
    // level, so the height difference is the answer. For the rest it is a dot product with the
    // plane's normal, scaled by 1 / 8192.
    const double dy = p.y - double(record_word(world, rec, 6) + ds_get(mem, ds::kGroundHeight));
    if (id < 4) return dy;
    return (((p.x - double(record_word(world, rec, 4) + ds_get(mem, ds::kTileCentreX))) * record_word(world, rec, 10) +
             record_word(world, rec, 12) * dy) +
            record_word(world, rec, 14) * (p.z - double(record_word(world, rec, 8) + ds_get(mem, ds::kTileCentreZ)))) *
           0.0001220703125;
}

void landing_impact(World& world, int record, CarState& car, int i) {
    const double vs = car.wheelWord76[i];
    // A hard landing.
    if (vs > 250) {
        world.stepEventBits |= 0x20;
        car.field_CF = double(std::int32_t(js_to_uint32(car.field_CF) | 0x20u));
    }
    // The crash limit of the crash level.
    const CrashLevel* row = crash_level(world.phys.crash);
    // The crash level stretches the limit. With a factor of 1.5 it is 34912.5, so a fall speed of
    // 30000 only queues an event, while without a row the same speed crashes the car.
    const double limit = row ? kLandingLimit * row->landingFactor : kLandingLimit;
    if (car.wheelWord76[i] > limit) {
        crash_and_reload_car(world, record, car, kCarEventCrash);
    } else if (row && car.wheelWord76[i] > kLandingLimit) {
        world.stepEvents.push_back(StepEvent{2, 0.6, 0, 0, 0});
    }
    // The wheel stops falling.
    car.wheelWord76[i] = 0;
}

Shape make_wheel_cylinder(const WheelTrackContext& ctx, int i) {
    const CarState& car = ctx.car;
    const Vec3& P = ctx.points[i];
    const double* R = ctx.R;
    const Vec3& U = ctx.up;
    const VehicleWheel* wheel = body_wheel(ctx.body, i);
    // The wheel's axle, turned by the steering for a steered wheel.
    const bool steered = ctx.body ? (wheel && wheel->steer != 0) : i < 2;
    // A quarter of the steering angle, negated, turns the axle from the car's side direction
    // towards its forward one.
    const double h = steered ? (car.car_steeringAngle * -0.25) * kClassicAngleToRad : 0;
    const Vec3 axle{quick_cos(h) * R[0] + quick_sin(h) * R[6], quick_cos(h) * R[1] + quick_sin(h) * R[7],
                    quick_cos(h) * R[2] + quick_sin(h) * R[8]};
    // Size: the custom body's wheel, else the classic wheel.
    const double r = wheel ? wheel->R : 8.0;
    const double w = wheel ? wheel->w : 6.0;
    const double m = wheel ? wheel->r : 0.9;
    // Wheel points are kept in 1/64 units, and the centre lies one radius above the point along
    // the car's up direction. With P.y = 640, r = 8 and up straight along y, the centre's y is 18.
    return make_cylinder(Vec3{(r * U.x) + (P.x * 0.015625), (r * U.y) + (P.y * 0.015625), (r * U.z) + (P.z * 0.015625)},
                         axle, r, w, m);
}

bool collide_wheel_with_track(WheelTrackContext& ctx, int i) {
    World& world = ctx.world;
    CarState& car = ctx.car;
    Vec3& P = ctx.points[i];
    const Vec3& U = ctx.up;
    const VehicleWheel* wheel = body_wheel(ctx.body, i);

    // The collider under the wheel.
    const TrackCollider* C = collision_world_at(world, P.x * 0.015625, P.z * 0.015625);
    // Without a collider the contact factor becomes 1 and nothing else is updated, so the caller
    // has to heed the false result.
    if (!C) {
        car.wheelContact[i] = 1.0;
        return false;
    }
    // The wheel cylinder at the wheel's current point.
    const auto cylinder = [&] { return make_wheel_cylinder(ctx, i); };
    // Its contacts.
    std::vector<TrackContact> contacts;
    track_contacts(contacts, *C, cylinder(), 12.0);
    // Ground choice.
    GroundChoice g = choose_ground(contacts);
    car.wheelSurface[i] = g.found ? g.surface : 0;
    // Settling under gravity, once per sub-step.
    if (g.f > kTolerance && ctx.settled[i] == 0) {
        // Speed is raised before the point moves, so each round already falls at the new speed.
        // Gravity 6.86 is the neutral setting; 13.72 doubles the pull, and zero or less counts as
        // neutral.
        const int rounds = ctx.fps == 10 ? 2 : 1;
        for (int round = 0; round < rounds; ++round) {
            const double grav = world.phys.grav > 0 ? world.phys.grav / 6.86 : 1;
            const int slot = ctx.body ? int(js_max(0, wheel ? wheel->slot : 0)) : i;
            car.wheelWord76[i] =
                ((ds_get(world.memory, ds::kGravityWords[slot]) * ctx.share) * grav) + car.wheelWord76[i];
            P.y -= car.wheelWord76[i] * ctx.share;
        }
        // The point has moved, so contacts and ground choice must be found again before the
        // push-out uses them.
        track_contacts(contacts, *C, cylinder(), 12.0);
        g = choose_ground(contacts);
        car.wheelSurface[i] = g.found ? g.surface : 0;
        if (g.f > 12) car.wheelSurface[i] = 0;
    }
    // Settled for this sub-step.
    ctx.settled[i] = 1;
    // Ground gap.
    world.probeValuesB[i] = kTolerance >= std::fabs(g.f) ? 0 : js_min(g.f, 64);
    if (world.probeCounts[1] < i + 1) world.probeCounts[1] = i + 1;
    // Push-out.
    WheelWall wall;
    bool found = g.found;
    Vec3 groundNormal = g.normal;
    for (int round = 0; round < 4; ++round) {
        // The first round reuses the contacts found above, and each later one measures again after
        // the last push. Only the front contact is resolved per round, and the loop ends once it
        // is no deeper than 0.0001.
        if (round > 0) track_contacts(contacts, *C, cylinder(), 0.01);
        if (contacts.empty() || contacts.front().depth <= 0.0001) break;
        const TrackContact& first = contacts.front();
        const double d = first.depth;
        const Vec3 n = first.normal;
        const double dn = (n.y * U.y + U.x * n.x) + n.z * U.z;
        // On ground-like contacts the wheel moves along the car's up direction, so it does not
        // slide sideways. Depth 3 with dn = 0.75 needs 4 units, or 256 in point units. For steeper
        // contacts the division would blow up, so the push follows the normal.
        if (dn >= kWall0) {
            P = Vec3{P.x + ((U.x * d) / dn) * 64, P.y + ((U.y * d) / dn) * 64, P.z + ((U.z * d) / dn) * 64};
        } else {
            P = Vec3{P.x + (d * n.x) * 64, P.y + (d * n.y) * 64, P.z + (d * n.z) * 64};
        }
        // Steepness runs from 0 at normal.y = 0.6 to 1 at 0.2, so 0.4 gives 0.5. The steepest
        // contact of all rounds is kept.
        double X = (kWall0 - n.y) / (kWall0 - kWall1);
        if (X >= 1) X = 1;
        if (X > 0 && (!wall.hit || X > wall.steepness)) wall = WheelWall{true, n, X};
        if (n.y >= 0.5) {
            found = true;
            car.wheelSurface[i] = first.surface;
            groundNormal = n;
        }
    }
    // The wall record.
    ctx.walls[i] = wall;
    // Landing.
    if (g.f <= kTolerance) landing_impact(world, ctx.record, car, i);
    // Contact flags and the contact factor of the tyre models.
    world.contactFlags[i] = found;
    // The contact factor is the cosine between the ground normal and the car's up direction, held
    // within 0 to 1. The normal is from the last upright push-out contact, or from the ground
    // choice if there was none.
    if (found) {
        world.contactNormals[i] = groundNormal;
        car.wheelContact[i] =
            js_max(0, js_min(1, (groundNormal.y * U.y + groundNormal.x * U.x) + groundNormal.z * U.z));
    } else {
        car.wheelContact[i] = 1.0;
    }
    return true;
}

}  // namespace rivlox
