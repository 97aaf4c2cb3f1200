// Classic car record helpers of the car logic: crash and reload, the classic
// placement, the saved point sets, and the obstacle contact of the car box.
#include <cmath>
#include <limits>

#include "classic/car_pair.hpp"
#include "classic/classic_car.hpp"
#include "math/vec_math.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// One classic angle unit in radians, 2 pi / 1024.
constexpr double kAngleToRadians = 0.006135923151542565;

// Columns follow CrashLevel, from bounceLimit to immune. The infinite crashLimit of level 1 makes
// the crash test of the obstacle contact false for any finite speed. From level 2 to level 6 every
// threshold falls, so higher levels crash sooner.
constexpr CrashLevel kCrashLevels[6] = {
    {15, kInf, kInf, kInf, kInf, 1}, {30, 70, 80, 2.0, 1.5, 0},  {22, 52, 60, 1.5, 1.25, 0},
    {15, 35, 40, 1.0, 1.0, 0},       {10, 24, 28, 0.85, 0.9, 0}, {4, 8, 20, 0.7, 0.8, 0},
};

std::int32_t to_int32_bits(std::uint32_t v) { return std::int32_t(v); }

// Fine units to coarse, 64 to one. The floor rounds downwards for negative positions too: -1 fine
// gives -1 coarse, not 0.
std::int32_t coarse(double fine) { return to_int32_bits(js_floor_to_uint32(fine * 0.015625)); }

}  // namespace

const CrashLevel* crash_level(int level) {
    if (level < 1 || level > 6) return nullptr;
    return &kCrashLevels[level - 1];
}

// Decodes the whole record into a scratch state and copies six fields from it, so the live pose
// and point sets stay as they are.
void reload_car_fields(World& world, int record, CarState& car) {
    CarState fresh;
    load_car_state(world, record, fresh);
    car.car_crashBmpFlag = fresh.car_crashBmpFlag;
    car.car_speed = fresh.car_speed;
    car.car_speed2 = fresh.car_speed2;
    car.car_wheelAngle = fresh.car_wheelAngle;
    car.field_CF = fresh.field_CF;
    car.recordByte200 = fresh.recordByte200;
}

void crash_and_reload_player(World& world, int record, CarState& car, int kind) {
    // The store must come first: the reload after the event would otherwise replace live changes,
    // such as a turned car_wheelAngle, with the record's old values.
    store_car_state(world, record, car);
    car_event(world, kind, 0);
    reload_car_fields(world, record, car);
}

void crash_and_reload_car(World& world, int record, CarState& car, int kind) {
    store_car_state(world, record, car);
    car_event(world, kind, world.currentCar);
    reload_car_fields(world, record, car);
}

void car_to_classic_ints(const CarState& car, std::int32_t out[6]) {
    for (int c = 0; c < 3; ++c) out[c] = coarse(car.carPosition[c]);
    // carAngles holds heading, pitch, roll; the classic order is the reverse.
    out[3] = to_int32_bits(js_round_to_uint32(car.carAngles[2]));
    out[4] = to_int32_bits(js_round_to_uint32(car.carAngles[1]));
    out[5] = to_int32_bits(js_round_to_uint32(car.carAngles[0]));
}

ClassicPlacement car_to_classic_ints(const CarState& car) {
    std::int32_t v[6];
    car_to_classic_ints(car, v);
    return ClassicPlacement{v[0], v[1], v[2], v[3], v[4], v[5]};
}

CarPoints save_car_points(const CarState& car) {
    CarPoints saved;
    for (int i = 0; i < 8; ++i) saved.wheelVec116[i] = car.wheelVec116[i];
    saved.count = car.wheelArrayCounts[4];
    for (int i = 0; i < 4; ++i) saved.wheelVec140[i] = car.wheelVec140[i];
    return saved;
}

void store_car_points(CarState& car, const CarPoints& saved) {
    for (int i = 0; i < 8; ++i) car.wheelVec116[i] = saved.wheelVec116[i];
    // The count goes back with the points because shift_car_points takes it as its loop limit.
    car.wheelArrayCounts[4] = saved.count;
    for (int i = 0; i < 4; ++i) car.wheelVec140[i] = saved.wheelVec140[i];
}

void shift_car_points(CarState& car, double dx, double dz) {
    const int count = car.wheelArrayCounts[4];
    for (int i = 0; i < count && i < 8; ++i) {
        car.wheelVec116[i].x = dx + car.wheelVec116[i].x;
        car.wheelVec116[i].z = dz + car.wheelVec116[i].z;
    }
    for (int i = 0; i < 4; ++i) {
        car.wheelVec140[i].x = dx + car.wheelVec140[i].x;
        car.wheelVec140[i].z = dz + car.wheelVec140[i].z;
    }
}

void rotate_by_car_angles(const CarCollisionRecord& r, double a, double b, double& speed, double& angleChange) {
    const double k = kAngleToRadians;
    const double c1 = quick_cos(r.heading * k), s1 = quick_sin(r.heading * k);
    const double c2 = quick_cos(r.wheelAngle * k), s2 = quick_sin(r.wheelAngle * k);
    const double g = c1 * b - s1 * a;
    const double h = c1 * a + s1 * b;
    const double hh = g * c2 - h * s2;
    if (hh <= 0) {
        speed = 0;
        angleChange = 0;
        return;
    }
    speed = hh * 256;
    // The sideways part becomes an angle in classic units, clamped to 64 and halved, so at most 32
    // either way. With both car angles 0 and a = b = 10, hh is 10, speed 2560, and the angle of
    // about -128 ends as -32.
    angleChange = js_max(-64, js_min(64, quick_atan2(-(c2 * h + s2 * g), hh) / k)) * 0.5;
}

// Takes the closing speed out of the car's velocity, then backs the car off along the contact
// normal until the boxes part. The context's saved pose and points must be filled beforehand, as
// the failing exits return to them.
int resolve_car_pair_contact(CarContactContext& ctx, const ClassicPoint& obstacle, DsRecord<ShapeDesc> obstacleShape) {
    World& world = ctx.world;
    CarState& car = ctx.car;
    const CrashLevel& row = *ctx.crash;
    const double k = kAngleToRadians;
    const auto restore_pose = [&] {
        for (int c = 0; c < 3; ++c) car.carPosition[c] = ctx.savedPosition[c];
        for (int c = 0; c < 3; ++c) car.carAngles[c] = ctx.savedAngles[c];
    };

    // Box half extents and the heading.
    const DsRecord<ShapeDesc> carShape = ds_record_at<SimBlock>(ctx.simBlock)[sim_block::kShape];
    const double e = ds_get(world.memory, carShape[shape_desc::kHalfX]);
    const double l = ds_get(world.memory, carShape[shape_desc::kHalfZ]);
    const double theta = car.carAngles[0] * k;
    const double cs = quick_cos(theta), sn = quick_sin(theta);

    // The obstacle in the car's frame, clamped to the box.
    const double rx = obstacle.x - car.carPosition[0] * 0.015625;
    const double rz = obstacle.z - car.carPosition[2] * 0.015625;
    const double h = rz * sn + rx * cs;
    const double f = rz * cs - rx * sn;
    // The clamped point is the spot of the box nearest to the obstacle, and the normal runs from
    // it to the obstacle. With half extents 10 and 20 and the obstacle at (14, 5), the spot is
    // (10, 5) and the normal (1, 0).
    const double hc = js_max(-e, js_min(e, h));
    const double fc = js_max(-l, js_min(l, f));

    // Contact normal in the car's frame.
    double m = h - hc, o = f - fc;
    const double n = std::sqrt(((m * m) + 0) + o * o);
    if (n > 1e-6) {
        m = m / n;
        o = o / n;
    } else if ((l - std::fabs(f)) > (e - std::fabs(h))) {
        // The obstacle's centre lies inside the box, so there is no direction to normalise; the
        // nearer face gives the normal, here a side face.
        m = h < 0 ? -1 : 1;
        o = 0;
    } else {
        m = 0;
        o = f < 0 ? -1 : 1;
    }

    // World normal.
    const double cN = m * cs - o * sn;
    const double aN = m * sn + o * cs;

    // Closing speed.
    const double psi = car.car_wheelAngle * k;
    const double s = car.car_speed2 * 0.00390625;
    const double v = quick_sin(psi) * (-s);
    const double w = quick_cos(psi) * s;
    // Positive when the car moves towards the obstacle. A car already moving away gets d = 0 and
    // loses no speed to the bounce.
    const double draw = (w * o) + (v * m);
    const double d = js_max(0, draw);
    world.stepEvents.push_back(StepEvent{2, d / 40, cN, aN, 1});

    // Crash.
    if (draw > row.crashLimit) {
        // Half a turn, set before the call so that its store carries the new travel angle into the
        // record.
        car.car_wheelAngle -= 512;
        crash_and_reload_car(world, ctx.record, car, kCarEventCrash);
        restore_pose();
        // The store inside the crash call wrote the colliding pose, so the restored one has to be
        // written again.
        store_car_state(world, ctx.record, car);
        return 0;
    }

    // Bounce.
    double q, factor;
    if (row.bounceLimit > draw) {
        q = 0.25;
        // Falls from 1 at no closing speed towards 0.7 at the limit: with a limit of 15, d = 7.5
        // gives 0.85.
        factor = 1 - (d * 0.3) / row.bounceLimit;
    } else {
        q = 0.5;
        factor = 0.55;
    }
    // Removes the part of the velocity along the normal and damps what is left, so a square
    // head-on hit ends with no speed.
    const double v2 = (v - d * m) * factor;
    const double w2 = (w - d * o) * factor;
    const double c = quick_cos(psi), spsi = quick_sin(psi);
    const double hh = w2 * c - v2 * spsi;
    double speed, turn;
    if (hh <= 0) {
        speed = 0;
        turn = 0;
    } else {
        speed = hh * 256;
        turn = js_max(-64, js_min(64, quick_atan2(-(spsi * w2 + c * v2), hh) / k)) * q;
    }

    // Turn away from the obstacle side when slow.
    const double side = (m * fc - o * hc) < 0 ? -1 : 1;
    if (speed < 512) turn += side * 6;
    const double push = js_min(4, d * 0.15);
    car.car_speed = speed;
    car.car_speed2 = speed;

    // The opponent starts its unstuck manoeuvre.
    if (speed < 512 && world.currentCar != 0 && world.recoveryCountdown < 1) {
        // The countdown test above keeps further contacts from restarting a recovery that is still
        // running or flipping its direction.
        world.recoveryCountdown = 24;
        world.recoveryDirection = int(side);
        world.reverseCountdown = 0;
    }

    // New heading.
    const double eta = std::fmod(std::fmod(turn + car.carAngles[0], 1024) + 1024, 1024);

    // Search a free place along the normal.
    const ClassicPlacement obstaclePlacement{obstacle.x, obstacle.y, obstacle.z, 0, 0, 0};
    // Tries 25 places, one coarse unit apart, starting at the push distance: d = 20 gives a push
    // of 3 and distances 3 to 27. The normal points at the obstacle, hence the subtraction. Each
    // candidate already has the new heading, so the turned box is what gets tested.
    for (int i = 0; i <= 24; ++i) {
        const double t = (i + push) * 64;
        const double x2 = car.carPosition[0] - cN * t;
        const double z2 = car.carPosition[2] - aN * t;
        const ClassicPlacement candidate{coarse(x2),          coarse(car.carPosition[1]),
                                         coarse(z2),          ctx.placement.roll,
                                         ctx.placement.pitch, to_int32_bits(js_round_to_uint32(eta))};
        if (!cars_overlap(world, carShape, candidate, obstacleShape, obstaclePlacement)) {
            // Must run before carPosition changes, since the shift is the difference to the old
            // position, in whole coarse units.
            shift_car_points(car, js_round((x2 - car.carPosition[0]) * 0.015625),
                             js_round((z2 - car.carPosition[2]) * 0.015625));
            car.carPosition[0] = x2;
            car.carPosition[2] = z2;
            // Already wrapped to one turn: heading 2 with a turn of -6 becomes 1020.
            car.carAngles[0] = eta;
            store_car_state(world, ctx.record, car);
            ctx.placement = car_to_classic_ints(car);
            return 1;
        }
    }

    // No free place: back to where the car stood.
    restore_pose();
    // The pose and points go back, but the speeds set by the bounce stay and are stored with them.
    store_car_points(car, ctx.savedPoints);
    store_car_state(world, ctx.record, car);
    return 2;
}

}  // namespace rivlox
