// The trailer's frame of one sub-step under the full hitch model: the ground
// probe before the car model (tow record, gravity, tow pose, attaching, the
// probes under the wheels and the body), attaching a trailer on the hitch,
// and the towing car's centre of mass.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "records/car_spec.hpp"
#include "records/car_state.hpp"
#include "records/vehicle_def.hpp"
#include "records/vehicle_desc.hpp"
#include "records/world.hpp"
#include "records/world_queries.hpp"
#include "rivlox/det_math.hpp"
#include "rivlox/image.hpp"
#include "rivlox/memory_map.hpp"
#include "trailer/trailer_body.hpp"
#include "trailer/trailer_vec.hpp"
#include "vehicle/default_model_steps.hpp"
#include "vehicle/trailer_hitch.hpp"
#include "vehicle/world_step_models.hpp"

namespace rivlox {

namespace {

using trailer::add;
using trailer::cross;
using trailer::divide;
using trailer::scale;
using trailer::sub;

// --- The classic data the probes may overwrite ---------------------------

// The data-segment variables the classic surface query writes, by offset and
// width, saved and restored around the probes so that the car logic of the
// sub-step finds them as it left them.
struct ProbedField {
    DsTable<std::uint8_t> bytes;
    std::uint32_t width;
};
constexpr std::array<ProbedField, 14> kProbedFields = {{
    {DsTable<std::uint8_t>{ds::kEdgeEnable.offset}, 1},
    {DsTable<std::uint8_t>{ds::kElementFlag.offset}, 1},
    {DsTable<std::uint8_t>{ds::kGroundKind.offset}, 1},
    {DsTable<std::uint8_t>{ds::kSurfaceRecord.offset}, 4},
    {DsTable<std::uint8_t>{ds::kSecondLimit.offset}, 2},
    {DsTable<std::uint8_t>{ds::kTileCentreX.offset}, 2},
    {DsTable<std::uint8_t>{ds::kTileCentreZ.offset}, 2},
    {DsTable<std::uint8_t>{ds::kSurfaceCode.offset}, 2},
    {DsTable<std::uint8_t>{ds::kGroundHeight.offset}, 2},
    {DsTable<std::uint8_t>{ds::kFirstLimit.offset}, 2},
    {DsTable<std::uint8_t>{ds::kEdgeAngle.offset}, 2},
    {DsTable<std::uint8_t>{ds::kEdgePointX.offset}, 2},
    {DsTable<std::uint8_t>{ds::kEdgePointZ.offset}, 2},
    {DsTable<std::uint8_t>{ds::kEdgeIndex.offset}, 2},
}};
// The scratch element record, image bytes 0x5DE .. 0x5FF.
constexpr std::uint64_t kScratchStart = 0x5DE;
constexpr std::size_t kScratchLength = 34;
// The exact element buffers in the element table, from its linear base.
constexpr std::array<std::uint32_t, 5> kExactBufferOffsets = {6120, 7752, 952, 10880, 3400};

struct SavedClassicData {
    std::array<std::array<std::uint8_t, 4>, kProbedFields.size()> fields{};
    std::array<std::uint8_t, kScratchLength> scratch{};
    bool exact = false;
    std::uint64_t exactBase = 0;
    std::array<std::vector<std::uint8_t>, 5> exactBuffers;
};

std::uint64_t exact_buffer_base(const Image& mem, bool& present) {
    const FarPtr records = ds_get(mem, ds::kElementRecords);
    present = records.segment != 0;
    return std::uint64_t(records.segment) * 16 + records.offset;
}

SavedClassicData save_classic_data(const World& world) {
    const Image& mem = world.memory;
    SavedClassicData s;
    for (std::size_t i = 0; i < kProbedFields.size(); ++i)
        for (std::uint32_t b = 0; b < kProbedFields[i].width; ++b)
            s.fields[i][b] = ds_get(mem, kProbedFields[i].bytes[b]);
    lin_read(mem, kScratchStart, s.scratch.data(), kScratchLength);
    if (world.phys.exactOn) {
        bool present = false;
        s.exactBase = exact_buffer_base(mem, present);
        s.exact = present;
        for (std::size_t i = 0; present && i < kExactBufferOffsets.size(); ++i) {
            s.exactBuffers[i].resize(world.exactBuffers[i].size());
            lin_read(mem, s.exactBase + kExactBufferOffsets[i], s.exactBuffers[i].data(), s.exactBuffers[i].size());
        }
    }
    return s;
}

void restore_classic_data(World& world, const SavedClassicData& s) {
    Image& mem = world.memory;
    for (std::size_t i = 0; i < kProbedFields.size(); ++i)
        for (std::uint32_t b = 0; b < kProbedFields[i].width; ++b)
            ds_set(mem, kProbedFields[i].bytes[b], s.fields[i][b]);
    lin_write(mem, kScratchStart, s.scratch.data(), kScratchLength);
    for (std::size_t i = 0; s.exact && i < kExactBufferOffsets.size(); ++i)
        lin_write(mem, s.exactBase + kExactBufferOffsets[i], s.exactBuffers[i].data(), s.exactBuffers[i].size());
}

// --- Steps of the probe ----------------------------------------------------

// Gravity of the trailer's weight and springs, and of its tyre grip: the
// setting "grav", else the classic game's gravity words (per frame of
// movement, in classic units), 6.86 when they give 0.5 m/s^2 or less; the
// full wheel level of the chassis model runs at 9.81.
void tow_gravity(World& world, bool chassisSubStep) {
    TowState& tow = world.tow;
    const PhysConfig& phys = world.phys;
    tow.gripGravity = kGravity;
    if (phys.grav > 0) {
        tow.gripGravity = tow.gravity = phys.grav;
        return;
    }
    double sum = 0.0;
    for (int k = 0; k < 4; ++k) sum = sum + double(ds_get(world.memory, ds::kGravityWords[k]));
    // The frame-rate byte: 10 selects frames of 0.1 s.
    const double perFrame = std::uint8_t(ds_get(world.memory, ds::kFramesPerSecond)) == 10 ? 200 : 400;
    tow.gravity = sum * 0.25 * perFrame / kTrailerUnitsPerMetre;
    if (!(tow.gravity > 0.5)) tow.gravity = 6.86;
    if (phys.gphys && phys.sim && chassisSubStep) tow.gravity = kGravity;
}

// The car's velocity from its classic speed and direction of travel (m/s, in
// its frame rotated by q), and its yaw rate.
struct CarMotion {
    double speed = 0.0;
    double direction = 0.0;
    double yawRate = 0.0;
};
CarMotion car_motion(const CarState& car) {
    CarMotion m;
    m.speed = car.car_speed2 * kMetresPerSecondPerSpeed;
    m.direction = car.car_wheelAngle * kClassicAngleToRad;
    const OptDouble& yaw = car.yawRate;
    m.yawRate = (yaw.set && !std::isnan(yaw.value) && yaw.value != 0) ? yaw.value : 0.0;
    return m;
}

bool trailer_state_finite(const CarState& car) {
    return trailer::finite(car.trailerPos) && trailer::finite(car.trailerVel) && trailer::finite(car.trailerAngVel);
}

// Whether the trailer must be (re)attached: not attached, a state that is
// not finite, or a hitch gap of 3 m or more (or NaN).
bool needs_attach(const CarState& car, const TrailerMass& m, const Vec3& H) {
    if (!car.trailerJointActive || !trailer_state_finite(car)) return true;
    const Vec3 hitch =
        body_point_to_world(Vec3{0.0, kTrailerHitchHeight, 0.0}, car.trailerPos, car.trailerRot, m.centre);
    const Vec3 d = sub(hitch, H);
    const double gap = std::sqrt(trailer::dot(d, d));
    return !(gap < kTrailerReattachDistance);
}

// The trailer on the hitch, moving with the car's hitch point.
void attach_at_car(World& world, CarState& car, const Vec3& H) {
    const TowState& tow = world.tow;
    const CarMotion m = car_motion(car);
    const Vec3 vCar =
        quat_rotate(tow.towRotation, Vec3{-quick_sin(m.direction) * m.speed, 0.0, quick_cos(m.direction) * m.speed});
    const Vec3 wCar = scale(quat_rotate(tow.towRotation, Vec3{0.0, 1.0, 0.0}), -m.yawRate);
    const Vec3 vHitch = add(vCar, cross(wCar, divide(sub(H, tow.towPosition), kTrailerUnitsPerMetre)));
    attach_trailer(world, car, H, tow.towRotation, vHitch, wCar);
}

// The start cell of a query: a cached cell converted by ECMAScript ToInt32.
std::array<std::int32_t, 3> start_cell(const std::array<double, 3>& cell) {
    return {js_to_int32(cell[0]), js_to_int32(cell[1]), js_to_int32(cell[2])};
}

// The wheel query parameters of the trailer: a probe cylinder of radius 7,
// width 4 and margin 0.6.
VehicleDesc::Wheel trailer_wheel_slot() {
    VehicleDesc::Wheel w;
    w.x = 0;
    w.z = 0;
    w.R = 7;
    w.w = 4;
    w.r = 0.6;
    w.drive = 0;
    w.brake = 0;
    w.loadShare = 0.25;
    w.springRate = 0;
    w.damping = 0;
    w.antiRoll = 0;
    w.steered = w.rear = w.front = false;
    w.partner = -1;
    return w;
}

void probe_wheels(World& world, CarState& car, const TrailerMass& m, const Vec3& up) {
    TowState& tow = world.tow;
    const VehicleDesc::Wheel slot = trailer_wheel_slot();
    for (int j = 0; j < 2; ++j) {
        const std::size_t J = std::size_t(j);
        const double x = (j == 0 ? -18.125 : 18.125) * kTrailerGameUnit;
        const Vec3 point = body_point_to_world(Vec3{x, 0.0, -3200.0}, car.trailerPos, car.trailerRot, m.centre);
        tow.wheelProbes[J] = ProbeHit{};
        tow.wheelSideProbes[J] = ProbeHit{};
        query_contact(world, point, start_cell(car.trailerProbeCell[J]), up, true, &slot, tow.wheelProbes[J],
                      tow.wheelSideProbes[J]);
        car.trailerProbeCell[J] = {std::floor(point.x / 64), std::floor(point.y / 64), std::floor(point.z / 64)};
    }
}

void probe_body(World& world, CarState& car, const TrailerMass& m, const Vec3& up) {
    TowState& tow = world.tow;
    for (int k = 0; k < 9; ++k) {
        const std::size_t K = std::size_t(k);
        const Vec3 point = trailer_box_point(k, car.trailerPos, car.trailerRot, m.centre);
        tow.bodyProbes[K] = ProbeHit{};
        tow.bodySideProbes[K] = ProbeHit{};
        query_contact(world, point, start_cell(car.trailerProbeCell[std::size_t(k & 1)]), up, false, nullptr,
                      tow.bodyProbes[K], tow.bodySideProbes[K]);
    }
}

}  // namespace

std::array<double, 2> tow_mass_centre(const World& world, const CarState& car, int simBlock) {
    if (const VehicleDef* body = custom_body_of(world, car)) return {body->cgJ[1] / 64, body->cgJ[0] / 64};
    const DsRecord<SimBlock> block = ds_record_at<SimBlock>(simBlock);
    auto z = [&](int k) { return double(ds_get(world.memory, block[sim_block::kWheels[k]][point3::kZ])); };
    const double front = (z(1) + z(0)) / 128;
    const double rear = (z(3) + z(2)) / 128;
    const double d = js_max(20, std::fabs(front - rear)) * 0.04;
    const double share = car_mass_with_driver(car, world.phys)[1];
    return {front - ((1 - share) * d) / 0.04, 0.0};
}

void attach_trailer(World&, CarState& car, const Vec3& hitchWorld, const Quat& towRotation, const Vec3& hitchVelocity,
                    const Vec3& angularVelocity) {
    // A fresh body.
    car.clear_trailer_body();

    // Turned from the car by the last yaw offset.
    const double a = car.trailerAngle;
    const double f = std::isfinite(a) ? js_max(-kTrailerYawLimit, js_min(kTrailerYawLimit, a)) : 0.0;
    car.trailerRot = quat_normalize(quat_mul(towRotation, Quat{quick_cos(-f / 2), 0.0, quick_sin(-f / 2), 0.0}));

    // Its hitch point on the car's.
    const TrailerMass m = trailer_mass_properties(car);
    const Vec3 hitch =
        quat_rotate(car.trailerRot, Vec3{0 - m.centre.x, kTrailerHitchHeight - m.centre.y, 0 - m.centre.z});
    car.trailerPos = sub(hitchWorld, hitch);
    car.trailerVel = hitchVelocity;
    car.trailerAngVel = angularVelocity;

    const std::array<double, 3> cell = {std::floor(car.trailerPos.x / 64), std::floor(car.trailerPos.y / 64),
                                        std::floor(car.trailerPos.z / 64)};
    car.trailerProbeCell = {cell, cell};
    car.trailerJointActive = true;
}

void trailer_ground_probe(World& world, CarState& car, int simBlock, double dt, bool chassisMode) {
    TowState& tow = world.tow;

    // The sub-step's tow record.
    tow.chassisSubStep = chassisMode ? 1 : 0;
    tow.massCentre = tow_mass_centre(world, car, simBlock);
    tow.subStepTime = dt;
    tow.timeDone = 0;

    tow_gravity(world, chassisMode);
    tow.hitchLift = 0;

    // The tow pose from the car's float pose, and the car's hitch in the world.
    tow.towRotation = quat_from_car_angles(car.carAngles[0], car.carAngles[1], car.carAngles[2]);
    tow.towPosition = Vec3{car.carPosition[0], car.carPosition[1], car.carPosition[2]};
    const HitchPoint hp = rear_hitch_point(world, car, tow.massCentre);
    const Vec3 H =
        add(tow.towPosition, quat_rotate(tow.towRotation, Vec3{hp.point[0] * 64, hp.point[1] * 64, hp.point[2] * 64}));

    // (Re)attach.
    const TrailerMass m = trailer_mass_properties(car);
    if (needs_attach(car, m, H)) attach_at_car(world, car, H);

    // The probes under the wheels and the body, the classic data kept.
    const SavedClassicData saved = save_classic_data(world);
    const Vec3 up = quat_rotate(car.trailerRot, Vec3{0.0, 1.0, 0.0});
    probe_wheels(world, car, m, up);
    probe_body(world, car, m, up);
    restore_classic_data(world, saved);

    tow.probeValid = 1;
}

}  // namespace rivlox
