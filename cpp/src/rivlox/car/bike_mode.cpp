// The bike mode of a sub-step: when the player's car is a JSON-defined bike,
// the World's bike model takes the car models' place. It gets the frame's
// controls, steps by the sub-step's time, publishes its pose and telemetry,
// and is mirrored into the player's car state, so that the classic routines
// (crash handling, car collisions, the classic record, the replay format and
// the state hash) see a moving car. The bike's own state travels in the car
// state's bike state vector, which is how it survives keyframes and rewinds.
#include <algorithm>
#include <cmath>

#include "bike/bike_model.hpp"
#include "bike/bike_vec.hpp"
#include "classic/car_pair.hpp"
#include "classic/classic_move.hpp"
#include "contact/bike_contact.hpp"
#include "math/model_units.hpp"
#include "math/vec_math.hpp"
#include "records/car_mirror.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "rivlox/image.hpp"
#include "rivlox/memory_map.hpp"
#include "vehicle/car_models.hpp"

namespace rivlox {

namespace {

constexpr double kFine = 1049.8687664041995;       // fine units per metre
constexpr double kSpeedUnit = 0.00174625;          // m/s per classic speed unit
constexpr double kAngleUnit = 162.97466172610083;  // classic angle units per radian
constexpr int kCheckValues = 7;
constexpr int kMaxWheels = 8;  // the car state's per-wheel arrays

// The bike model's options of this sub-step from the race settings.
BikeOptions bike_options(const World& world) {
    BikeOptions o;
    o.mode = world.bikeVariant >= 2 ? 2 : 1;
    const std::int32_t f = trunc_to_int32(world.bikeOptionBits);
    const bool basic = o.mode == 1;
    o.abs = (f & 1) != 0;
    o.tractionControl = (f & 2) != 0;
    o.steerAssist = (f & 4) != 0;
    o.autoShift = (f & 8) != 0 || basic;
    o.autoClutch = (f & 16) != 0 || basic;
    o.gravity = world.phys.grav > 0 ? world.phys.grav : (basic ? 6.86 : 9.81);
    return o;
}

// The World's model for the car id, made anew (with the map's parameters, a
// default entry added for an id without one) when it was made for another.
BikeModel& bike_model_for(World& world, const std::string& carId) {
    if (world.bikeModel && world.bikeModelCarId == carId) return *world.bikeModel;
    const BikeParams& params = world.jsonBikes[carId];
    world.bikeModel = std::make_unique<BikeModel>(BikeModel::init_state(params, BikeOptions{}));
    world.bikeModelCarId = carId;
    custom_bike_hook(world);
    return *world.bikeModel;
}

// The bike resumes from the car state's vector only while the car is where
// the bike left it, to the last bit.
bool resumes(const CarState& car) {
    const std::vector<double>& v = car.bikeStateVector;
    const std::size_t n = v.size();
    if (n <= std::size_t(kCheckValues)) return false;
    return v[n - 7] == car.carPosition[0] && v[n - 6] == car.carPosition[1] && v[n - 5] == car.carPosition[2] &&
           v[n - 4] == car.carAngles[0] && v[n - 3] == car.carAngles[1] && v[n - 2] == car.carAngles[2] &&
           v[n - 1] == car.car_speed2;
}

void place_from_car(BikeModel& bike, const CarState& car) {
    double u = car.car_speed2 * kSpeedUnit;
    if (std::fabs(car.car_wheelAngle) > 256) u = -u;  // rolling backwards
    const Quat q = quat_from_car_angles(car.carAngles[0], car.carAngles[1], car.carAngles[2]);
    const Vec3 ground{car.carPosition[0] / kFine, (car.carPosition[1] - 384) / kFine, car.carPosition[2] / kFine};
    bike.place_at(ground, q, u);
}

// The frame's controls: the pedal and steering bits of the input byte (or
// the analog input), the bike control value as the rider's fore-aft shift.
BikeInput bike_controls(const SubStepContext& ctx, std::int32_t mode) {
    World& world = ctx.world;
    BikeInput in;
    const SubStepInput* a = ctx.analog;
    const int bits = ctx.inputBits;
    if (a && a->pedalsGiven) {
        in.throttle = a->throttle;
        in.frontBrake = a->brake;
        in.rearBrake = a->handbrake;
    } else {
        in.throttle = (bits & 3) == 1 ? 1 : 0;
        in.frontBrake = (bits & 3) == 2 ? 1 : 0;
        in.rearBrake = (bits >> 6) & 1;
    }
    if (a && a->steeringGiven) {
        in.steer = js_max(-1, js_min(1, a->steer));
    } else if (const int k = (bits >> 2) & 3; k != 0) {
        // The sign of the steering table entry the key selects.
        const std::uint16_t table = ds_get(world.memory, ds::kSteeringTable);
        in.steer = sign_or_zero(ds_get(world.memory, DsVar<std::int8_t>{std::uint16_t(table + k)}));
    }
    if (mode == 1) in.frontBrake = in.rearBrake = js_max(in.frontBrake, in.rearBrake);
    in.riderPitch = js_max(-1, js_min(1, world.bikeControl));
    return in;
}

// The classic position of the pose, held inside the track's area; the bike
// moves with it when it was outside.
Vec3 classic_position(BikeModel& bike, const BikePose& pose) {
    Vec3 P{pose[34] * kFine, pose[35] * kFine + 384, pose[36] * kFine};
    const Vec3 Q{js_max(3840, js_min(1962239, P.x)), js_max(0, P.y), js_max(3840, js_min(1962239, P.z))};
    // NaN counts as different.
    if (!(Q.x == P.x) || !(Q.y == P.y) || !(Q.z == P.z)) {
        bike.pos.x += (Q.x - P.x) / kFine;
        bike.pos.y += (Q.y - P.y) / kFine;
        bike.pos.z += (Q.z - P.z) / kFine;
        const double h = (Q.y - 384) / kFine;
        if (h > bike.ref.y) bike.ref.y = h;
        if (!(Q.y == P.y) && bike.vel.y < 0) bike.vel.y = 0;
        P = Q;
    }
    return P;
}

void mirror_speed(const BikeModel& bike, CarState& car) {
    const Vec3 X = quat_rotate(bike.orient, Vec3{1.0, 0.0, 0.0});
    const Vec3 Z = quat_rotate(bike.orient, Vec3{0.0, 0.0, 1.0});
    double along = bike.speed, side = 0;
    if (bike.options.mode == 2) {
        along = bike_vec::dot(bike.vel, Z);
        side = -bike_vec::dot(bike.vel, X);
    }
    const double s = det_hypot(along, side);
    car.car_speed = car.car_speed2 = js_min(62720, s / kSpeedUnit);
    car.car_wheelAngle = s > 0.05 ? det_atan2(side, along) * kAngleUnit : (along < 0 ? 512 : 0);
}

// Contact and surface of one side of the bike.
struct SideContact {
    Vec3 point{};  // fine units
    bool contact = false;
    double surface = 0;
};

// The custom vehicle body's wheel count and sides, or four wheels, two front
// and two rear.
struct WheelLayout {
    const VehicleDef* body = nullptr;
    int N = 4;
    bool rear(int i) const {
        if (!body) return i >= 2;
        return std::size_t(i) < body->wheels.size() && body->wheels[std::size_t(i)].lon < 0;
    }
};

void mirror_wheels(World& world, CarState& car, const BikeModel& bike, const BikePose& pose) {
    const Vec3 U = quat_rotate(bike.orient, Vec3{0.0, 1.0, 0.0});
    const BikeParams& p = bike.params;
    const auto contact_point = [&](int at, double R) {
        return Vec3{(pose[at] - R * U.x) * kFine, (pose[at + 1] - R * U.y) * kFine, (pose[at + 2] - R * U.z) * kFine};
    };
    SideContact front{contact_point(18, p.front.R)}, rear{contact_point(21, p.rear.R)};
    if (bike.options.mode == 2) {
        front.contact = bike.telemetry[12] != 0;
        front.surface = trunc_to_int32(bike.telemetry[23]);
        rear.contact = bike.telemetry[24] != 0;
        rear.surface = trunc_to_int32(bike.telemetry[35]);
    } else {
        front.contact = rear.contact = bike.airborne == 0;
        front.surface = rear.surface = bike.airborne == 0 ? 1 : 0;
    }

    WheelLayout layout;
    const auto it = world.customBodies.find(car.carId);
    if (it != world.customBodies.end()) {
        layout.body = &it->second;
        // The per-wheel arrays hold 8 wheels.
        layout.N = std::clamp(it->second.N, 0, kMaxWheels);
    }
    const int N = layout.N;
    for (int i = 0; i < N; ++i) {
        const std::size_t w = std::size_t(i);
        const SideContact& side = layout.rear(i) ? rear : front;
        const Vec3& C = side.point;
        car.wheelVec116[w] = Vec3{double(js_floor_to_int32(C.x * 0.015625)), double(js_floor_to_int32(C.y * 0.015625)),
                                  double(js_floor_to_int32(C.z * 0.015625))};
        car.wheelWord76[w] = car.wheelWord84[w] = car.wheelWord100[w] = car.wheelWord108[w] = 0;
        car.wheelSurface[w] = side.contact ? side.surface : 0;
        world.contactFlags[w] = world.publishedContactFlags[w] = side.contact;
        world.contactNormals[w] = world.publishedContactNormals[w] = U;
        world.contactPoints[w] = Vec3{U.x * 0.3 * 64 + C.x, U.y * 0.3 * 64 + C.y, U.z * 0.3 * 64 + C.z};
        world.probeValuesB[w] = side.contact ? 0 : 64;
        world.probeValuesA[w] = car.car_wheelAngle;
        for (std::int32_t& count : world.probeCounts)
            if (count < i + 1) count = i + 1;
    }

    world.contactCount = N;
    car.wheelCount = N;
    car.wheelArrayCounts.fill(N);
    world.contactValid = true;
    for (int j = 0; j < 4; ++j) {
        int s = j;
        if (layout.body && std::size_t(j) < layout.body->slots.size()) s = layout.body->slots[std::size_t(j)];
        if (s >= N || s < 0) s = 0;
        world.wheelContacts[std::size_t(j)] = world.contactPoints[std::size_t(s)];
    }
    car.car_sumSurfFrontWheels = (front.contact ? 1 : 0) * front.surface;
    car.car_sumSurfRearWheels = (rear.contact ? 1 : 0) * rear.surface;
    car.car_sumSurfAllWheels = car.car_sumSurfFrontWheels + car.car_sumSurfRearWheels;
}

// The bike's crash becomes the classic car's: the pose into the record, the
// crash event, and the speeds and crash bytes the event left there.
void hand_over_crash(const SubStepContext& ctx, const Vec3& P, const ClassicAngles& a) {
    World& world = ctx.world;
    CarState& car = ctx.car;
    car.carPosition = {P.x, P.y, P.z};
    car.carAngles = {a.heading, a.pitch, a.roll};
    store_car_state(world, ctx.record, car);
    car_event(world, kCarEventCrash, 0);
    CarState fresh;
    load_car_state(world, ctx.record, fresh);
    car.car_speed = fresh.car_speed;
    car.car_speed2 = fresh.car_speed2;
    car.car_wheelAngle = fresh.car_wheelAngle;
    car.car_crashBmpFlag = fresh.car_crashBmpFlag;
    car.field_CF = fresh.field_CF;
    car.recordByte200 = fresh.recordByte200;
}

}  // namespace

void update_bike(const SubStepContext& ctx) {
    World& world = ctx.world;
    CarState& car = ctx.car;
    const double fraction = ctx.dt;
    const double dt = (ctx.fps == 10 ? 0.1 : 0.05) * fraction;

    BikeModel& bike = bike_model_for(world, car.carId);
    const BikeOptions options = bike_options(world);
    bike.options.mode = options.mode;
    bike.options.abs = options.abs;
    bike.options.tractionControl = options.tractionControl;
    bike.options.steerAssist = options.steerAssist;
    bike.options.autoShift = options.autoShift;
    bike.options.autoClutch = options.autoClutch;
    bike.options.gravity = options.gravity;

    // What car_collisions compares the new pose with.
    const bool running = ds_get(world.memory, ds::kFloatWorld) != 0;
    CarPoseChange change;
    change.oldPosition = Vec3{car.carPosition[0], car.carPosition[1], car.carPosition[2]};
    change.oldHeading = car.carAngles[0];
    change.oldPitch = car.carAngles[1];
    change.oldRoll = car.carAngles[2];
    change.savedWheelPointCount = car.wheelArrayCounts[4];
    change.savedWheelPoints = car.wheelVec116;
    change.savedCornerPoints = car.wheelVec140;

    // Resume where the bike left the car, or place it where the car is.
    const bool placed = !resumes(car);
    if (placed)
        place_from_car(bike, car);
    else
        bike.set_state(car.bikeStateVector.data(), int(car.bikeStateVector.size()) - kCheckValues);

    const BikeInput in = running && car.car_crashBmpFlag == 0 ? bike_controls(ctx, options.mode) : BikeInput{};

    const bool crashedBefore = bike.crashed != 0;
    bike.step(in, dt);
    BikePose pose;
    bike.pose(pose);
    std::copy(pose.begin(), pose.end(), world.bikeState.begin());
    std::copy(bike.telemetry.begin(), bike.telemetry.end(), world.bikeState.begin() + kBikePoseSize);
    if (placed) world.bikeResets += 1;
    world.bikeActive = true;

    const Vec3 P = classic_position(bike, pose);
    const ClassicAngles angles = classic_angles_from_orientation(bike.orient);
    mirror_speed(bike, car);
    car.car_angle_z = fraction > 0 ? (std::fmod(angles.heading - change.oldHeading + 1536, 1024) - 512) / fraction : 0;
    car.car_40MfrontWhlAngle = car.field_42 = car.car_demandedGrip = car.car_surfacegrip_sum = car.car_pseudoGravity =
        0;
    car.car_currpm = car.car_lastrpm = pose[32];
    const auto& t = bike.telemetry;
    car.car_slidingFlag = (std::fabs(t[17]) > 8 || std::fabs(t[29]) > 8 || std::fabs(t[44]) > 10) ? 1 : 0;
    mirror_wheels(world, car, bike, pose);

    if (running && bike.crashed && !crashedBefore && car.car_crashBmpFlag == 0) hand_over_crash(ctx, P, angles);

    change.newPosition = P;
    change.newHeading = angles.heading;
    change.newPitch = angles.pitch;
    change.newRoll = angles.roll;
    car_collisions(ctx, change);

    bike.get_state(car.bikeStateVector);
    for (double v : {P.x, P.y, P.z, angles.heading, angles.pitch, angles.roll, car.car_speed2})
        car.bikeStateVector.push_back(v);
}

}  // namespace rivlox
