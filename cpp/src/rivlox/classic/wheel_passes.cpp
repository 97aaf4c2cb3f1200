// The wheel passes of the classic car movement: each wheel settled against
// the ground, the slopes and the walls of the classic track, at most four
// passes with wall hits.
#include <cmath>

#include "classic/car_pair.hpp"
#include "classic/classic_move_state.hpp"
#include "classic/classic_scene_link.hpp"
#include "classic/classic_surface.hpp"
#include "math/vec_math.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

// 2π / 1024: a full turn is 1024 angle units, so 256 is a quarter turn and 512 a half.
constexpr double kAngleToRadians = 0.006135923151542565;

// The cast to an unsigned 16-bit value keeps codes from 0x8000 up positive, so they can serve as
// record ids.
int surface_code(const Image& mem) { return std::uint16_t(ds_get(mem, ds::kSurfaceCode)); }

// `byte` is a byte offset into the record, not a word index. The callers below read the origin at
// 4, 6 and 8, the normal at 10 to 14 and the rotation matrix from 16 on.
std::int16_t element_word(const World& world, int id, int byte) {
    return lin_sword(world.memory, std::uint64_t(element_record_address(world, id) + byte));
}

Vec3 coarse_point(const Vec3& p) { return Vec3{p.x * 0.015625, p.y * 0.015625, p.z * 0.015625}; }

// Height of wheel point i over the surface last queried.
double wheel_height(const MoveCarState& s, const Vec3& p) {
    // The result depends on the surface code left in memory by the last query, so a query for
    // another wheel in between would measure against the wrong element. In world mode 2 the ground
    // is simply y = 0.
    if (ds_get(s.world.memory, ds::kFloatWorld) != 2) {
        return element_plane_height(s.world, surface_code(s.world.memory), coarse_point(p));
    }
    return p.y * 0.015625;
}

// Along, up, across of a coarse point (x, z) in the frame of the wall line under the point.
Vec3 wall_frame(const double rw[9], const Image& mem, double x, double z) {
    // The height goes in as 0, so only the plan position counts. The sign of the returned z tells
    // which side of the wall line the point is on.
    const double dx = x - ds_get(mem, ds::kEdgePointX);
    const double dz = z - ds_get(mem, ds::kEdgePointZ);
    return apply_matrix(rw, dx, 0, dz);
}

// Either sets `toGround` and changes nothing else, when the step does not cross the wall line, or
// moves the whole car back and sets `hit`. The caller passes both flags in as false.
void wall_handling(MoveCarState& s, int i, bool& hit, bool& toGround) {
    World& world = s.world;
    CarState& car = s.car;
    const Image& mem = world.memory;
    const double k = kAngleToRadians;

    // The step's ends in the wall frame.
    const int theta = ds_get(mem, ds::kEdgeAngle);
    double rw[9];
    rot_y_matrix(rw, -256 - theta);
    // Both sources end up in coarse units: P0 is fine and gets scaled, while wheelVec116 is used
    // as it stands.
    const double sx = world.phys.wall3 ? s.P0[i].x * 0.015625 : car.wheelVec116[i].x;
    const double sz = world.phys.wall3 ? s.P0[i].z * 0.015625 : car.wheelVec116[i].z;
    Vec3 S = wall_frame(rw, mem, sx, sz);
    Vec3 E = wall_frame(rw, mem, s.P[i].x * 0.015625, s.P[i].z * 0.015625);

    // The special wall starts from the car's centre when that lies on the other side.
    if (ds_get(mem, ds::kEdgeIndex) == 0x5FFF) {
        const Vec3 C = wall_frame(rw, mem, car.carPosition[0] * 0.015625, car.carPosition[2] * 0.015625);
        // With C.z = 3, S.z = -1 and E.z = -2 the wheel's own step stays on one side, but measured
        // from the centre it crosses the line and is stopped.
        if ((C.z > 0 && S.z < 0) || (C.z < 0 && S.z > 0)) S = C;
    }

    // A step that stays on one side is not stopped.
    if ((E.z > 0 && S.z > 0) || (E.z < 0 && S.z < 0)) {
        // Both tests are strict, so an end lying exactly on the line (z = 0) counts as a crossing.
        toGround = true;
        return;
    }

    // Order the ends by their across value.
    bool swapped = false;
    if (E.z > S.z) {
        std::swap(E, S);
        swapped = true;
    }
    // From here o <= 0 <= t: the ends are ordered and steps on one side have returned.
    const double o = E.z, t = S.z;

    // The part of the step before the wall and beyond it.
    double I, J;
    if (std::fabs(o) < 1e-6) {
        I = s.e;
        J = 0;
    } else if (std::fabs(t) < 1e-6) {
        I = 0;
        J = s.e;
    } else {
        // q is the share of the step on the negative side of the line: o = -1 and t = 3 give 1 -
        // 3/4 = 0.25. The two tests above leave o and t with opposite signs and off zero, so o - t
        // cannot be 0. J is scaled by 64 to fine units.
        const double q = 1 - (-t) / (o - t);
        const double da = (E.x - S.x) * q, du = (E.y - S.y) * q, dc = (o - t) * q;
        J = 64 * std::sqrt(((0 + da * da) + du * du) + dc * dc);
        I = s.e - J;
    }

    // Push direction.
    double T = theta;
    // fmod keeps the sign of its argument, so 1024 is added and the remainder taken again to bring
    // the angle into 0 to 1024.
    const double r = std::fmod(std::fmod(-car.carAngles[0] - T, 1024) + 1024, 1024);
    double push = 768;
    if ((256 <= r && r <= 768) || std::isnan(r)) {
        push = -768;
        int low = theta & 0x3FF;
        // Folding `low` into -512 to 511 keeps the reversed direction T within 0 to 1023: theta
        // 700 gives -324 and T = 188, half a turn away.
        if (low >= 512) low -= 1024;
        T = low + 512;
    }
    // A swap means that the step ran towards larger across values, so the push has to go the other
    // way.
    if (swapped) push = -push;

    // Push vector.
    double rp[9];
    rotation_from_car_angles(rp, -car.carAngles[2], -car.carAngles[1], T, 0);
    const Vec3 d = apply_matrix(rp, push, 0, J);

    // Incidence angle.
    const double r2 = std::fmod(std::fmod(-car.carAngles[0] - T, 1024) + 1024, 1024);
    // T was reversed above where needed, so r2 lies within a quarter turn of 0 on either side and
    // a comes out between 0 and 256.
    const double a = r2 <= 256 ? r2 : 1024 - r2;
    const bool right = r2 > 256;

    // Crash threshold: 25600 glancing, 7680 head-on.
    const std::int32_t kk = to_int32(std::trunc(70 * a));
    // For a = 128, kk is 8960, 8960 >> 8 is 35, and the threshold is 65 * 256 = 16640.
    double thr = double(((100 - (kk >> 8)) & 0xFF) * 256);
    if (s.modeValid) thr = thr * s.row->wallFactor;

    // Speed response.
    double& timer = world.impactHoldOff[world.currentCar];
    // Tested before the hold-off timer, so a running timer does not prevent a crash.
    if (car.car_speed2 > thr) {
        car.car_wheelAngle = (right ? -a : a) * 2;
        crash_and_reload_car(world, s.record, car, kCarEventCrash);
    } else if (s.modeValid && world.phys.wall2) {
        // While the timer runs, speed and turn stay as they are, but the hit bits and the
        // push-back below still apply.
        if (timer <= 0) {
            const double th = a * k;
            const double vn = quick_sin(th) * car.car_speed2;
            // Splits the speed into a part into the wall and a part along it; the latter loses
            // 0.36 of the former, and 0.2 of the former rebounds. For a = 128 and speed 1000, vn
            // is about 707, vt 452.5 and vn2 141. The turn psi is capped at 45 degrees, and the
            // cosine of the excess scales the speed: v is about 452.5 and the turn 128 units.
            double vt = quick_cos(th) * car.car_speed2 - vn * 0.36;
            vt = js_max(0, vt);
            const double vn2 = vn * 0.2;
            const double speed = std::sqrt(vt * vt + 0 + vn2 * vn2);
            const double phi = quick_atan2(vn2, vt);
            const double L = phi + th;
            const double psi = js_min(L, 0.7853981633974483);
            const double k2 = js_max(quick_cos(L - psi), 0);
            const double v = k2 * speed;
            world.stepEvents.push_back(StepEvent{2, vn * 0.00390625 / 40, 0, 0, 0});
            car.car_speed = v;
            car.car_speed2 = v;
            s.bounceTurn = v > 0 ? psi / k : 0;
            if (right) s.bounceTurn = -s.bounceTurn;
            timer = s.share + 1;
        }
    } else if (s.modeValid) {
        const double sn = quick_sin(a * 3.141592653589793 * 0.001953125);
        // Uses the speed before the hit, so the event must be pushed before car_speed2 is
        // overwritten.
        world.stepEvents.push_back(StepEvent{2, car.car_speed2 * 0.00390625 * sn / 40, 0, 0, 0});
        // Takes off half the squared sine: nothing at a = 0, a quarter of the speed at 128 and
        // half of it at 256.
        const double v = (1 - sn * 0.5 * sn) * car.car_speed2;
        car.car_speed = v;
        car.car_speed2 = v;
    }

    // Wall-hit bits.
    world.stepEventBits |= 0x10;
    // The field is a double holding a signed 32-bit value, hence the round trip through integers
    // to set the bit.
    car.field_CF = double(std::int32_t(js_to_uint32(car.field_CF) | 0x10u));

    // All wheels back to the wall.
    for (int j = 0; j < s.n; ++j) {
        // The loop covers the other wheels too, not just wheel i, so that they receive the same
        // push and scaling.
        Vec3& p = s.P[j];
        const Vec3& p0 = s.P0[j];
        Vec3& acc = s.A[j];
        if (world.phys.wall3) {
            // Only the wheel's own movement is scaled by K; pushes from earlier passes, held in
            // `acc`, are kept whole. A movement of 100 with acc 20, K 0.5 and d -30 becomes 80 *
            // 0.5 + 20 - 30 = 30, and acc becomes -10, so the next pass again finds an own
            // movement of 40.
            const double K = s.e > 0 ? js_max(0, js_min(I / s.e, 1)) : 0;
            p.x = (p.x - p0.x - acc.x) * K + acc.x + d.x + p0.x;
            p.y = (p.y - p0.y - acc.y) * K + acc.y + d.y + p0.y;
            p.z = (p.z - p0.z - acc.z) * K + acc.z + d.z + p0.z;
            acc = Vec3{d.x + acc.x, d.y + acc.y, d.z + acc.z};
        } else {
            // Here earlier pushes are scaled along with the movement. The test also avoids
            // dividing by a zero s.e.
            const bool none = I == 0 || s.e == 0;
            p.x = (none ? 0 : ((p.x - p0.x) * I) / s.e) + d.x + p0.x;
            p.y = (none ? 0 : ((p.y - p0.y) * I) / s.e) + d.y + p0.y;
            p.z = (none ? 0 : ((p.z - p0.z) * I) / s.e) + d.z + p0.z;
        }
    }

    // The pass ends here.
    hit = true;
}

// `v` is the wheel's height over the surface last queried, in coarse units. A wheel within 0.25 of
// it counts as touching, a higher one stays in the air and a lower one is lifted out.
void ground_handling(MoveCarState& s, int i, double v) {
    World& world = s.world;
    CarState& car = s.car;
    Image& mem = world.memory;
    bool crashed = false;
    for (;;) {
        // Above the ground: the kick of a car on its roof, or gravity.
        if (v > 0.25) {
            // The kick replaces gravity for this wheel, and v is not measured again, so the gap
            // recorded below is the one before the kick.
            if (s.lift > 0 && v < 24) {
                s.P[i] = Vec3{s.P[i].x + s.kick.x, s.P[i].y + s.kick.y, s.P[i].z + s.kick.z};
            } else {
                // At 10 frames per second gravity is applied in two rounds. The fall speed is
                // updated before the height, and positive wheelWord76 means downwards.
                const int rounds = s.fps == 10 ? 2 : 1;
                for (int round = 0; round < rounds; ++round) {
                    const double g = world.phys.grav > 0 ? world.phys.grav / 6.86 : 1;
                    const int slot = s.body ? int(js_max(0, classic_body_wheel(*s.body, i).slot)) : i;
                    const double w = ds_get(mem, ds::kGravityWords[slot]);
                    car.wheelWord76[i] = w * s.share * g + car.wheelWord76[i];
                    s.P[i].y = s.P[i].y - s.share * car.wheelWord76[i];
                }
                // The fall may have taken the wheel through the surface, so the height is measured
                // again and the cases below act on the new value.
                v = wheel_height(s, s.P[i]);
                if (v > 12) car.wheelSurface[i] = 0;
            }
        }
        // The ground gap of the wheel.
        world.probeValuesB[i] = std::fabs(v) <= 0.25 ? 0 : v;
        if (world.probeCounts[1] < i + 1) world.probeCounts[1] = i + 1;
        // Touching, or in the air.
        if (std::fabs(v) <= 0.25) {
            landing_impact(world, s.record, car, i);
            return;
        }
        if (v > 0.25) return;

        // Below the surface: carried along the element and lifted onto it.
        const int id = surface_code(mem);
        const double ox = double(element_word(world, id, 4) + ds_get(mem, ds::kTileCentreX));
        const double oy = double(element_word(world, id, 6) + ds_get(mem, ds::kGroundHeight));
        const double oz = double(element_word(world, id, 8) + ds_get(mem, ds::kTileCentreZ));
        double m[9];
        // The matrix words are fixed point, with 16384 standing for 1. The second row, m[3] to
        // m[5], is the element's up axis, so hS and hE are the heights of the step's start and end
        // above its plane.
        for (int c = 0; c < 9; ++c) m[c] = element_word(world, id, 16 + 2 * c) / 16384.0;
        const Vec3 sv{s.P0[i].x * 0.015625 - ox, s.P0[i].y * 0.015625 - oy, s.P0[i].z * 0.015625 - oz};
        const Vec3 ev{s.P[i].x * 0.015625 - ox, s.P[i].y * 0.015625 - oy, s.P[i].z * 0.015625 - oz};
        const double s0 = sv.x * m[0] + sv.y * m[1] + sv.z * m[2];
        const double hS = sv.x * m[3] + sv.y * m[4] + sv.z * m[5];
        const double s2 = sv.x * m[6] + sv.y * m[7] + sv.z * m[8];
        const double e0 = ev.x * m[0] + ev.y * m[1] + ev.z * m[2];
        const double hE = ev.x * m[3] + ev.y * m[4] + ev.z * m[5];
        const double e2 = ev.x * m[6] + ev.y * m[7] + ev.z * m[8];

        // Deep below a track element.
        if (ds_get(mem, ds::kEdgeEnable) == 0 && hS < -12 && hE < -12) {
            if (hE <= -24) {
                // Falls through to the base ground.
                ds_set(mem, ds::kSurfaceCode, 0);
                // Besides switching to element 0, this closes the deep-fall branch, so the repeat
                // of the loop cannot come back here.
                ds_set(mem, ds::kEdgeEnable, 1);
                v = s.P[i].y * 0.015625 - (element_word(world, 0, 6) + ds_get(mem, ds::kGroundHeight));
                continue;
            }
            if (!s.immune) crash_and_reload_car(world, s.record, car, kCarEventFall);
            // Set for an immune car as well, which therefore skips the crash but still gets the
            // extra lift below.
            crashed = true;
        }

        // Carry along the element.
        Vec3 step;
        if (hS > 0 && hE < 0) {
            // f is the share of the step above the plane: hS = 3 and hE = -1 give 0.75. That part
            // is kept as moved, and the remaining quarter of the in-plane distance is laid along
            // the element.
            const double f = hS / (hS - hE);
            const double dist = std::sqrt(0 + (e0 - s0) * (e0 - s0) + (e2 - s2) * (e2 - s2));
            step = element_point_transform(world, car, s.M, id, dist * (1 - f) * 64, world.probeValuesA[i]);
            s.P[i] =
                Vec3{s.P0[i].x + f * (s.P[i].x - s.P0[i].x) + step.x, s.P0[i].y + f * (s.P[i].y - s.P0[i].y) + step.y,
                     s.P0[i].z + f * (s.P[i].z - s.P0[i].z) + step.z};
        } else {
            // Without a crossing from above, the movement is rebuilt from the start point along
            // the element.
            step = element_point_transform(world, car, s.M, id, s.e, world.probeValuesA[i]);
            s.P[i] = Vec3{step.x + s.P0[i].x, step.y + s.P0[i].y, step.z + s.P0[i].z};
        }

        // Lift onto the plane along the element's up axis.
        double h = element_plane_height(world, id, coarse_point(s.P[i]));
        if (h < 0) {
            // Lifts the wheel 6 units clear of the plane: h = -2 becomes -8, a lift of 512 fine
            // units instead of 128.
            if (crashed) h = h - 6;
            s.P[i] = Vec3{s.P[i].x + 64 * (-h) * m[3], s.P[i].y + 64 * (-h) * m[4], s.P[i].z + 64 * (-h) * m[5]};
        }

        // The landing check.
        landing_impact(world, s.record, car, i);
        return;
    }
}

}  // namespace

// Goes through the wheels in order and starts again at the first after a wall hit, since the hit
// has moved wheels already settled. A pass without a hit ends the work. The track context points
// into the arrays of `s`, so both ways of settling a wheel change the same points.
void run_wheel_passes(MoveCarState& s) {
    World& world = s.world;
    CarState& car = s.car;
    Image& mem = world.memory;
    WheelTrackContext track{world,
                            s.record,
                            car,
                            s.P.data(),
                            s.M,
                            Vec3{s.M[3], s.M[4], s.M[5]},
                            s.body,
                            s.share,
                            s.fps,
                            s.settled.data(),
                            s.impacts.data()};

    int pass = 1;
    for (;;) {
        bool hit = false;
        for (int i = 0; i < s.n && !hit; ++i) {
            // The track collider settles the wheel in the track-shape mode.
            if (s.shapeMode && collide_wheel_with_track(track, i)) continue;

            // Ground query.
            if (ds_get(mem, ds::kFloatWorld) != 2) {
                // The query leaves its results in the World's memory, where the code below reads
                // them, so a wheel must be finished before the next one is queried.
                const ClassicPoint q{classic_int(s.P[i].x * 0.015625), classic_int(s.P[i].y * 0.015625),
                                     classic_int(s.P[i].z * 0.015625)};
                const ClassicPoint p{to_int32(car.wheelVec116[i].x), to_int32(car.wheelVec116[i].y),
                                     to_int32(car.wheelVec116[i].z)};
                surface_at_point(world, q, p);
                if (world.phys.exactOn) element_collision_meshes(world, surface_code(mem), coarse_point(s.P[i]));
            } else {
                // No query runs in this mode: edge index 0xFFFF means no wall, and the wheel goes
                // on to the ground handling over element 0.
                ds_set(mem, ds::kEdgeIndex, 0xFFFF);
                ds_set(mem, ds::kGroundKind, 1);
                ds_set(mem, ds::kSurfaceCode, 0);
            }

            // Ground normal of the element.
            const int id = surface_code(mem);
            const double nx = element_word(world, id, 10), ny = element_word(world, id, 12),
                         nz = element_word(world, id, 14);
            // Dividing by the length makes the stored scale of the normal irrelevant. A zero
            // normal clears the flag and leaves the old contactNormals entry in place.
            const double len = std::sqrt(0 + nx * nx + ny * ny + nz * nz);
            if (len > 0) {
                world.contactNormals[i] = Vec3{nx / len, ny / len, nz / len};
                world.contactFlags[i] = true;
            } else {
                world.contactFlags[i] = false;
            }

            // Surface and height.
            car.wheelSurface[i] = ds_get(mem, ds::kGroundKind);
            const double v = wheel_height(s, s.P[i]);

            // A wall in the height range, or the ground.
            const bool wall = ds_get(mem, ds::kEdgeIndex) != 0xFFFF && ds_get(mem, ds::kSecondLimit) < v &&
                              v < ds_get(mem, ds::kFirstLimit);
            bool toGround = !wall;
            if (wall) wall_handling(s, i, hit, toGround);
            // Also reached when the wall code found no crossing. The height v is still valid then,
            // as that path moves nothing.
            if (toGround) ground_handling(s, i, v);
        }
        if (!hit) return;
        ++pass;
        if (pass != 5) continue;
        // A hit in the fourth pass.
        if (s.immune) {
            // Returning the wheels to their start points drops the whole movement of the step,
            // including pushes from the earlier passes.
            for (int i = 0; i < s.n; ++i) s.P[i] = s.P0[i];
            car.car_speed = 0;
            car.car_speed2 = 0;
        } else {
            car.car_wheelAngle = 512;
            crash_and_reload_car(world, s.record, car, kCarEventCrash);
        }
        return;
    }
}

}  // namespace rivlox
