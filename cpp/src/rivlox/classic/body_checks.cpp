// The last phase of the classic car movement before the collisions: impact
// response, surface-5 stop, body ends, contact export, suspension and pose.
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

// One full turn is 1024 angle units, so this factor is 2π / 1024. A quarter turn is 256 units and
// a half turn 512.
constexpr double kAngleToRadians = 0.006135923151542565;

// Reads a signed 16-bit word at a byte offset in the element's record. In this code bytes 4, 6 and
// 8 serve as the plane's origin and 10, 12 and 14 as its normal, scaled by 8192.
std::int16_t element_word(const World& world, int id, int byte) {
    return lin_sword(world.memory, std::uint64_t(element_record_address(world, id) + byte));
}

// The inner fmod can leave a negative value, so 1024 is added and the remainder taken again; the
// result lies in [0, 1024). A heading of -π/2 gives -256, then 768.
double wrap_heading(double h) { return std::fmod(std::fmod(h / kAngleToRadians, 1024) + 1024, 1024); }

// Takes one hit from s.impacts and removes part of the velocity that runs into it. It works in the
// car's horizontal plane and changes speed and travel angle, not the wheel points.
void impact_response(MoveCarState& s) {
    World& world = s.world;
    CarState& car = s.car;
    // The hit with the largest fraction; the lower wheel wins a tie.
    int best = -1;
    for (int j = 0; j < 8; ++j) {
        if (s.impacts[j].hit && (best < 0 || s.impacts[j].steepness > s.impacts[best].steepness)) best = j;
    }
    if (best < 0) return;
    const WheelWall& rec = s.impacts[best];
    // Velocity in the car frame.
    const double th = car.car_wheelAngle * kAngleToRadians;
    double sth, cth;
    quick_sin_cos(th, sth, cth);
    // Angle 0 means straight ahead along +z, and a positive angle leans towards -x. The atan2 call
    // further down undoes this same convention.
    const double vx = sth * (-car.car_speed2);
    const double vz = cth * car.car_speed2;
    // The hit direction in the car frame.
    const double* m = s.M;
    const Vec3& d = rec.normal;
    // m[0..2] and m[6..8] are the car's x and z axes in world space. The part of the normal along
    // the car's own up axis is left out.
    const double K = d.x * m[0] + d.y * m[1] + d.z * m[2];
    const double L = d.x * m[6] + d.y * m[7] + d.z * m[8];
    const double len = std::sqrt(K * K + 0 + L * L);
    // A normal that points along the car's up axis has no horizontal direction, and the division
    // below would blow up.
    if (len <= 1e-6) return;
    // Only a velocity into the surface counts.
    const double lx = K / len, lz = L / len;
    const double dot = lz * vz + lx * vx;
    if (dot >= 0) return;
    // Remove the part into the surface, weighted by the fraction.
    const double p = (-dot) * rec.steepness;
    // Example: a wall straight ahead has lx = 0 and lz = -1. With vz = 1000 and a steepness of
    // 0.5, p is 500 and vz2 becomes 500. A steepness of 1 would take away the whole part.
    const double vx2 = lx * p + vx;
    const double vz2 = lz * p + vz;
    const double speed = std::sqrt(vx2 * vx2 + 0 + vz2 * vz2);
    car.car_speed = speed;
    car.car_speed2 = speed;
    // Below this speed the direction is mostly rounding noise, so the old angle stays.
    if (speed > 1) car.car_wheelAngle = quick_atan2(-vx2, vz2) / kAngleToRadians;
    // The forward speed after the hit, m/s.
    classic_set_impact_speed(car, vz2 * 0.44704 * 0.00390625);
    world.impactCount += 1;
    // A strong hit counts as a wall hit.
    if (p > 512 && car.car_crashBmpFlag == 0) {
        // p uses the same units as car_speed2, 256 to one mph, as the conversion to m/s above
        // shows. The limit of 512 is therefore a loss of 2 mph.
        world.stepEventBits |= 0x10;
        car.field_CF = double(std::int32_t(js_to_uint32(car.field_CF) | 0x10u));
    }
}

// Acts when all the wheels looked at, eight at most, stand on surface 5; the first wheel on
// another surface ends the check.
void surface_five_stop(MoveCarState& s) {
    const int k = s.car.wheelCount;
    for (int j = 0; j < k && j < 8; ++j) {
        if (s.car.wheelSurface[j] != 5) return;
    }
    crash_and_reload_car(s.world, s.record, s.car, kCarEventStop);
}

// Tests a point at the front and rear end of the body against the ground and lifts the axle on
// that side when the point has sunk in. It relies on four wheels, with 0 and 1 in front and 2 and
// 3 behind, so the caller leaves it out for custom bodies.
void body_end_check(MoveCarState& s) {
    World& world = s.world;
    Image& mem = world.memory;
    const auto& P = s.P;
    // Overhang of the body beyond the axles.
    const DsRecord<SimBlock> sim = ds_record_at<SimBlock>(s.sim);
    // Wheel coordinates carry 64 steps to a whole unit. hw is half the wheelbase in whole units,
    // so the overhang is half the body length minus hw, and base is the full wheelbase.
    const double hw = std::fabs(double(ds_get(mem, sim[sim_block::kWheels[0]][point3::kZ]))) * 0.015625;
    const double over = ds_get(mem, sim[sim_block::kShape][shape_desc::kHalfZ]) - hw;
    const double base = hw + hw;
    if (!(over > 1 && base > 1)) return;
    // Axle midpoints and the car's long axis.
    const Vec3 F{(P[1].x + P[0].x) * 0.0078125, (P[1].y + P[0].y) * 0.0078125, (P[1].z + P[0].z) * 0.0078125};
    // 1/128 does two jobs: it averages two wheels and turns 1/64 steps into whole units.
    // Coordinates 6400 and 12800 give 150, midway between 100 and 200.
    const Vec3 B{(P[3].x + P[2].x) * 0.0078125, (P[3].y + P[2].y) * 0.0078125, (P[3].z + P[2].z) * 0.0078125};
    const Vec3 D{F.x - B.x, F.y - B.y, F.z - B.z};
    const double len = det_hypot3(D.x, D.y, D.z);
    // Written as a negated comparison so that a NaN length also leaves the function. The test of
    // len2 below works the same way.
    if (!(len >= 1)) return;
    const Vec3 a{D.x / len, D.y / len, D.z / len};
    // The body's up direction.
    const Vec3 S{(((P[1].x - P[0].x) + P[2].x) - P[3].x) * 0.015625, (((P[1].y - P[0].y) + P[2].y) - P[3].y) * 0.015625,
                 (((P[1].z - P[0].z) + P[2].z) - P[3].z) * 0.015625};
    // Cross product of the long axis with the side vector S. An axis of (0, 0, 1) and a side of
    // (1, 0, 0) give (0, 1, 0), which is up on a level car.
    Vec3 N{S.z * a.y - S.y * a.z, S.x * a.z - S.z * a.x, S.y * a.x - S.x * a.y};
    const double len2 = det_hypot3(N.x, N.y, N.z);
    if (!(len2 >= 1e-6)) return;
    N = Vec3{N.x / len2, N.y / len2, N.z / len2};
    // Flips a normal that points almost straight down. One that is merely tilted below the horizon
    // keeps its direction.
    if (N.y < 0 && std::fabs(N.y) > 0.99) N = Vec3{-N.x, -N.y, -N.z};
    // Front end, then rear end.
    struct End {
        double sign;
        Vec3 basePoint;
        int wheel0, wheel1;
        int previous;
    };
    // F, B, a and N were computed before the loop, so lifting the front wheels does not move the
    // rear test point.
    const End ends[2] = {{+1, F, 0, 1, 0}, {-1, B, 2, 3, 2}};
    for (const End& end : ends) {
        const Vec3 X{(end.sign * a.x) * over + end.basePoint.x + N.x * 6,
                     (end.sign * a.y) * over + end.basePoint.y + N.y * 6,
                     (end.sign * a.z) * over + end.basePoint.z + N.z * 6};
        // Points close to the map edge or far below the ground are left out; the other end is
        // still tested.
        if (X.x < 60 || X.z < 60 || X.x > 30659 || X.z > 30659 || X.y < -50) continue;
        const Vec3& prev = s.car.wheelVec116[end.previous];
        // The query leaves its answer in the data segment: surface code, ground height and tile
        // centre. The height computation below reads these, so it has to follow this call.
        surface_at_point(world, ClassicPoint{classic_int(X.x), classic_int(X.y), classic_int(X.z)},
                         ClassicPoint{to_int32(prev.x), to_int32(prev.y), to_int32(prev.z)});
        if (world.phys.exactOn) element_collision_meshes(world, std::uint16_t(ds_get(mem, ds::kSurfaceCode)), X);
        const int id = ds_get(mem, ds::kSurfaceCode);
        if ((184 <= id && id <= 203) || (208 <= id && id <= 227)) continue;
        double g = X.y - (element_word(world, id, 6) + ds_get(mem, ds::kGroundHeight));
        const double nx = element_word(world, id, 10), ny = element_word(world, id, 12),
                     nz = element_word(world, id, 14);
        if (id >= 4) {
            // From id 4 upwards the surface is a plane: the offset from its origin is projected on
            // the normal, and 1/8192 removes the normal's scale. Lower ids keep the plain vertical
            // difference.
            g = ((X.x - (element_word(world, id, 4) + ds_get(mem, ds::kTileCentreX))) * nx + g * ny +
                 (X.z - (element_word(world, id, 8) + ds_get(mem, ds::kTileCentreZ))) * nz) *
                0.0001220703125;
        }
        // A point 16 or more units under the plane is not treated as a contact.
        if (-16 < g && g < 0) {
            const Vec3 u =
                id >= 4 ? Vec3{nx * 0.0001220703125, ny * 0.0001220703125, nz * 0.0001220703125} : Vec3{0, 1, 0};
            // The lift exceeds the depth by the ratio of base plus overhang to base. With a base
            // of 100, an overhang of 20 and g = -5, the axle moves 120 * 5 / 100 = 6 units along
            // the surface normal.
            const double amount = (base + over) * (-g) / base;
            for (const int j : {end.wheel0, end.wheel1}) {
                s.P[j] = Vec3{s.P[j].x + 64 * (amount * u.x), s.P[j].y + 64 * (amount * u.y),
                              s.P[j].z + 64 * (amount * u.z)};
            }
            world.elementContacts += 1;
        }
    }
}

// A wheel in contact is reported 0.3 units out along the contact normal; the factor 64 converts to
// wheel point steps. Without contact the wheel point is returned as it is.
Vec3 contact_point(const World& world, const MoveCarState& s, int j) {
    if (!world.contactFlags[j]) return s.P[j];
    const Vec3& n = world.contactNormals[j];
    return Vec3{s.P[j].x + 64 * (0.3 * n.x), s.P[j].y + 64 * (0.3 * n.y), s.P[j].z + 64 * (0.3 * n.z)};
}

void export_contacts(MoveCarState& s) {
    World& world = s.world;
    // The opponent publishes four wheel points and leaves early, so the player's contact data is
    // not overwritten.
    if (world.currentCar != 0) {
        world.opponentContactValid = true;
        for (int j = 0; j < 4; ++j) world.opponentWheelContacts[j] = contact_point(world, s, j);
        return;
    }
    world.contactCount = s.n;
    for (int j = 0; j < s.n; ++j) {
        world.publishedContactFlags[j] = world.contactFlags[j];
        world.contactPoints[j] = contact_point(world, s, j);
        world.publishedContactNormals[j] = world.contactNormals[j];
    }
    world.contactValid = true;
    for (int k = 0; k < 4; ++k) {
        // A custom body maps the four published wheels to its own records. A slot outside 0 to 7
        // falls back to record 0. The loop reads contactPoints, so those must be filled first.
        const int slot = s.body ? classic_body_record_slot(*s.body, k) : k;
        world.wheelContacts[k] = world.contactPoints[slot >= 0 && slot < 8 ? slot : 0];
    }
}

// Updates the travel of each wheel from its ground gap, then lifts the wheel point by the result.
// The pose functions fit the car to these lifted points.
void suspension(MoveCarState& s) {
    World& world = s.world;
    CarState& car = s.car;
    for (int i = 0; i < s.n; ++i) {
        // The wheel's last coarse point.
        car.wheelVec116[i] = Vec3{double(classic_int(s.P[i].x * 0.015625)), double(classic_int(s.P[i].y * 0.015625)),
                                  double(classic_int(s.P[i].z * 0.015625))};
        // The count grows to cover the wheels written here and does not shrink.
        if (car.wheelArrayCounts[4] < i + 1) car.wheelArrayCounts[4] = i + 1;
        // Travel before the step and the ground gap.
        const double hx = car.wheelWord84[i];
        const double gap = world.probeValuesB[i];
        double hz = 0;
        // The target moves back towards 0.
        double& target = car.wheelWord108[i];
        if (target != 0) {
            // The min and max stop the target at 0 instead of letting it swing past. With a share
            // of 1, a target of 10 goes 6, 2, 0.
            target = target < 0 ? js_min(target + 4 * s.share, 0) : js_max(target - 4 * s.share, 0);
        }
        // Travel update.
        double& travel = car.wheelWord84[i];
        // The wheel stays on the ground here: the gap is zero, or smaller than the travel in hand.
        // Travel then moves to the target by at most 128 per full share. This case must come
        // before the plain gap < 0 case, which takes the deeper gaps.
        if ((gap < 0 && travel > -gap) || gap == 0) {
            if (travel > target) {
                travel = js_max(target, travel - 128 * s.share);
                // Travel given up goes into the lift. From travel 300 and target 0 at a share of
                // 1, travel falls to 172 and hz is 128.
                hz = (hx - travel) * (s.share < 1 ? s.share : 1);
            } else if (travel < target) {
                travel = js_min(target, travel + 128 * s.share);
            }
        } else if (gap > 0) {
            // In the air the wheel drops by the gap, at most 192 per full share, and ends at 384
            // at most. Travel 100 with a gap of 500 becomes 292.
            travel = js_min(js_min(gap, 192 * s.share) + travel, 384);
            car.wheelWord100[i] = 0;
        } else if (gap < 0) {
            double t = travel + gap;
            // Near the stop the gap counts for three quarters, with a floor of -384. Travel 100
            // and gap -400 give -300, which becomes -200, and hz is then -100. Without this
            // correction hz comes out as 0.
            if (t <= -288) t = js_max(gap * 3 * 0.25 + travel, -384);
            travel = t;
            hz = hx - t + gap;
        }
        // The wheel point follows the body.
        const double lift = hz + hx + 384;
        // With pitch and roll both zero, the car's up axis is the world's y axis and the matrix
        // product can be skipped.
        if (car.carAngles[1] == 0 && car.carAngles[2] == 0) {
            s.P[i].y = lift + s.P[i].y;
        } else {
            const Vec3 v = apply_matrix(s.M, 0, lift, 0);
            s.P[i] = Vec3{s.P[i].x + v.x, s.P[i].y + v.y, s.P[i].z + v.z};
        }
    }
}

// The limits are those of the body end check in 1/64 steps: 3840 is 60 * 64, and 1962239 is 30659
// * 64 + 63. Height has a lower bound of 0 and no upper one.
void clamp_position(Vec3& c, const Vec3& centre) {
    c.y = js_max(0, centre.y);
    c.x = js_max(3840, js_min(1962239, centre.x));
    c.z = js_max(3840, js_min(1962239, centre.z));
}

// Fits position and angles to four wheel points. Heading, pitch and roll are found in that order,
// and the points are turned back by each angle before the next is measured; another order would
// give different angles.
void pose_four_wheels(MoveCarState& s) {
    const auto& P = s.P;
    const double k = kAngleToRadians;
    // Centre and the wheels relative to it.
    const Vec3 C{(((P[1].x + P[0].x) + P[2].x) + P[3].x) * 0.25, (((P[1].y + P[0].y) + P[2].y) + P[3].y) * 0.25,
                 (((P[1].z + P[0].z) + P[2].z) + P[3].z) * 0.25};
    Vec3 d[4];
    for (int i = 0; i < 4; ++i) d[i] = Vec3{P[i].x - C.x, P[i].y - C.y, P[i].z - C.z};
    // Position inside the map.
    clamp_position(s.newPosition, C);
    // Heading.
    const double h = quick_atan2(((d[3].x + d[2].x) - d[0].x) - d[1].x, -(((d[3].z + d[2].z) - d[0].z) - d[1].z));
    s.newHeading = wrap_heading(h);
    // Turn by the heading.
    {
        double c, sn;
        quick_sin_cos(s.newHeading * k, sn, c);
        for (Vec3& v : d) {
            const Vec3 o = v;
            v = Vec3{o.x * c + o.y * 0 + sn * o.z, o.x * 0 + o.y + o.z * 0, (-sn) * o.x + o.y * 0 + c * o.z};
        }
    }
    // Pitch.
    const double p = quick_atan2(-(((d[3].z + d[2].z) - d[0].z) - d[1].z), ((d[2].y + d[3].y) - d[0].y) - d[1].y);
    // On level ground the rear and front heights are equal and atan2 returns a quarter turn, 256,
    // so the pitch is 0. A raised front gives a positive pitch.
    s.newPitch = p / k - 256;
    // Turn by the pitch.
    {
        double c, sn;
        quick_sin_cos(s.newPitch * k, sn, c);
        for (Vec3& v : d) {
            const Vec3 o = v;
            v = Vec3{o.y * 0 + o.x + o.z * 0, c * o.y + o.x * 0 + (-sn) * o.z, sn * o.y + o.x * 0 + c * o.z};
        }
    }
    // Roll.
    const double r = quick_atan2(((d[1].x + d[2].x) - d[0].x) - d[3].x, ((d[1].y + d[2].y) - d[0].y) - d[3].y);
    // Wheels 1 and 2 form one side, 0 and 3 the other. Level sides again give 256 and a roll of 0.
    s.newRoll = r / k - 256;
    // Surface sums.
    CarState& car = s.car;
    // car_collisions adds both sums to tell whether the car has left the ground.
    car.car_sumSurfFrontWheels = car.wheelSurface[1] + car.wheelSurface[0];
    car.car_sumSurfRearWheels = car.wheelSurface[3] + car.wheelSurface[2];
}

// The same fit for a body with up to eight wheels, with weights per wheel instead of fixed pairs.
// Weights a of 1, 1, -1, -1 and b of -1, 1, 1, -1 would reproduce the sums of the four-wheel
// version.
void pose_custom_body(MoveCarState& s) {
    CarState& car = s.car;
    const VehicleDef& body = *s.body;
    const double k = kAngleToRadians;
    const int n = s.n;
    // Tilt lift.
    if (car.tipContactState == 2) {
        // The lift runs along the car's up axis and is applied before the centre is taken, so it
        // enters position and angles alike.
        for (int i = 0; i < n; ++i) {
            const double t = car.tipLift[i];
            s.P[i] = Vec3{s.P[i].x + t * s.M[3], s.P[i].y + t * s.M[4], s.P[i].z + t * s.M[5]};
        }
    }
    // Centre.
    Vec3 C{0, 0, 0};
    for (int i = 0; i < n; ++i) C = Vec3{C.x + s.P[i].x / n, C.y + s.P[i].y / n, C.z + s.P[i].z / n};
    Vec3 d[8];
    for (int i = 0; i < n; ++i) d[i] = Vec3{s.P[i].x - C.x, s.P[i].y - C.y, s.P[i].z - C.z};
    // Moments with the body's weight vectors.
    double sax = 0, say = 0, saz = 0, sbx = 0, sby = 0, sbz = 0;
    for (int i = 0; i < n; ++i) {
        // Weight a feeds heading and pitch, weight b the roll.
        const double wa = classic_body_pose_weight_a(body, i), wb = classic_body_pose_weight_b(body, i);
        sax = sax + wa * d[i].x;
        say = say + wa * d[i].y;
        saz = saz + wa * d[i].z;
        sbx = sbx + d[i].x * wb;
        sby = sby + wb * d[i].y;
        sbz = sbz + wb * d[i].z;
    }
    // Heading.
    s.newHeading = wrap_heading(quick_atan2(-sax, saz));
    const double phi = s.newHeading * k;
    double cphi, sphi;
    // The moments are turned instead of every point. Rotation is linear, so the result is the same
    // as turning the points first.
    quick_sin_cos(phi, sphi, cphi);
    // Pitch.
    const double p = quick_atan2(say * 0 - sphi * sax + saz * cphi, -(sax * 0 + say + saz * 0));
    s.newPitch = p / k - 256;
    const double psi = s.newPitch * k;
    double cpsi, spsi;
    quick_sin_cos(psi, spsi, cpsi);
    // Roll.
    const double U = sbx * cphi + sby * 0 + sphi * sbz;
    const double V = sbx * 0 + sby + sbz * 0;
    const double W = sby * 0 - sphi * sbx + sbz * cphi;
    const double r = quick_atan2(V * 0 + U + W * 0, V * cpsi + U * 0 + (-spsi) * W);
    s.newRoll = r / k - 256;
    // Position from the centre and the body origin offset.
    double m2[9];
    rotation_from_car_angles(m2, -s.newRoll, -s.newPitch, -s.newHeading, 0);
    // The offset from body origin to wheel centre is turned into world space and subtracted, so
    // newPosition is the body origin and not the wheel centre.
    const Vec3 off = apply_matrix(m2, classic_body_origin_x(body), 0, classic_body_origin_z(body));
    clamp_position(s.newPosition, Vec3{C.x - off.x, C.y - off.y, C.z - off.z});
    // Surface sums by driven and free wheels.
    double front = 0, rear = 0;
    for (int i = 0; i < n; ++i) {
        // Here the front sum collects the wheels without drive and the rear sum the driven ones,
        // wherever they sit on the body.
        if (classic_body_wheel(body, i).drive == 0) {
            front = front + car.wheelSurface[i];
        } else {
            rear = rear + car.wheelSurface[i];
        }
    }
    car.car_sumSurfFrontWheels = front;
    car.car_sumSurfRearWheels = rear;
    // Roll-over.
    if (classic_take_tip_over(car) && car.car_crashBmpFlag == 0) {
        car.car_wheelAngle = 512;
        crash_and_reload_car(s.world, s.record, car, kCarEventCrash);
    }
}

}  // namespace

// Order matters. Contacts are exported before the suspension lifts the wheel points, and the pose
// comes last because it is fitted to the lifted points. The body end check may move wheel points,
// so it runs before both.
void run_body_checks(MoveCarState& s) {
    World& world = s.world;
    if (s.shapeMode) impact_response(s);
    surface_five_stop(s);
    if (ds_get(world.memory, ds::kFloatWorld) != 2 && s.body == nullptr && world.phys.body) body_end_check(s);
    export_contacts(s);
    suspension(s);
    if (s.body) {
        pose_custom_body(s);
    } else {
        pose_four_wheels(s);
    }
}

}  // namespace rivlox
