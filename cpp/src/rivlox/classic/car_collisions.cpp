// The classic car collisions: body corners against the track, jumps, the
// accepted pose, car against car and the obstacles of the car's tile.
#include <cmath>

#include "classic/car_pair.hpp"
#include "classic/classic_car.hpp"
#include "classic/classic_move.hpp"
#include "classic/classic_move_state.hpp"
#include "classic/classic_scene_link.hpp"
#include "classic/classic_surface.hpp"
#include "classic/classic_trig.hpp"
#include "math/vec_math.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

// 2π / 1024: a full turn has 1024 angle units.
constexpr double kAngleToRadians = 0.006135923151542565;
// Taken from the size of the flag table, so the index check further down follows the table.
constexpr int kSceneryObjects = int(ds::kKnockedOver.kCount);

std::int16_t element_word(const World& world, int id, int byte) {
    return lin_sword(world.memory, std::uint64_t(element_record_address(world, id) + byte));
}

// Wraps to 32 bits and reinterprets the bits as signed, so negative values survive: -3.7 becomes
// -3. Callers that need rounding down apply floor first.
std::int32_t uint32_bits(double v) { return std::int32_t(js_to_uint32(v)); }

// Height of a coarse point over element id, the surface query's tile origin added.
double height_over(const World& world, int id, const ClassicPoint& q) {
    // The ground height and tile centre come from the last surface query, so this must run before
    // another query replaces them.
    const Image& mem = world.memory;
    double r = double(q.y) - (element_word(world, id, 6) + ds_get(mem, ds::kGroundHeight));
    // Ids below 4 are flat and the vertical difference is enough. Other elements are planes whose
    // normal is scaled by 8192: a normal of (0, 8192, 0) leaves a height of 5 at 5, a tilted one
    // gives the distance at right angles to the plane.
    if (id >= 4) {
        r = ((q.x - (element_word(world, id, 4) + ds_get(mem, ds::kTileCentreX))) *
                 double(element_word(world, id, 10)) +
             r * element_word(world, id, 12) +
             (q.z - (element_word(world, id, 8) + ds_get(mem, ds::kTileCentreZ))) *
                 double(element_word(world, id, 14))) *
            0.0001220703125;
    }
    return r;
}

Vec3 as_doubles(const ClassicPoint& p) { return Vec3{double(p.x), double(p.y), double(p.z)}; }

// Ties the car, its record and the old and new pose together for the helpers below. The car is a
// working copy of the record: it is stored before an event and reloaded after it. A null row means
// that no crash mode is set.
struct Collisions {
    World& world;
    int record;
    CarState& car;
    int sim;
    const CarPoseChange& pose;
    const CrashLevel* row;
    bool modeValid;
    bool immune;

    // Changes the working copy alone. Callers that need the old pose in the record store the car
    // afterwards.
    void restore_old_pose() {
        car.carPosition[0] = pose.oldPosition.x;
        car.carPosition[1] = pose.oldPosition.y;
        car.carPosition[2] = pose.oldPosition.z;
        car.carAngles[0] = pose.oldHeading;
        car.carAngles[1] = pose.oldPitch;
        car.carAngles[2] = pose.oldRoll;
    }
    // The wheel and corner points that belong to the old pose. Whoever goes back to that pose for
    // good needs them too, since the next move compares against them.
    CarPoints saved_points() const {
        CarPoints p;
        p.wheelVec116 = pose.savedWheelPoints;
        p.wheelVec140 = pose.savedCornerPoints;
        p.count = pose.savedWheelPointCount;
        return p;
    }
    // The fall event: an immune car stops instead.
    void fall(bool& stop) {
        if (modeValid && immune) {
            stop = true;
            return;
        }
        // car_event gets the world and a car number, not the working copy. The store lets it see
        // the current state, and the reload brings its changes back.
        store_car_state(world, record, car);
        car_event(world, kCarEventFall, world.currentCar);
        reload_car_fields(world, record, car);
    }
    // The old pose is set after the reload, which could otherwise replace it. The second store
    // then writes it to the record.
    void crash_back_to_old_pose() {
        store_car_state(world, record, car);
        car_event(world, kCarEventCrash, world.currentCar);
        reload_car_fields(world, record, car);
        restore_old_pose();
        store_car_state(world, record, car);
    }
};

}  // namespace

// Runs in stages: corners against the track, jump count, accepting the pose, the other car, then
// the obstacles of the tile. Several stages end the move early, so later ones can count on the
// pose being accepted and b1 being current.
void car_collisions(const SubStepContext& subStep, const CarPoseChange& pose) {
    World& world = subStep.world;
    CarState& car = subStep.car;
    const int record = subStep.record, simBlock = subStep.block;
    Image& mem = world.memory;
    const DsRecord<SimBlock> sim = ds_record_at<SimBlock>(simBlock);
    const DsRecord<ShapeDesc> carShape = sim[sim_block::kShape];
    // Crash mode.
    const CrashLevel* row = crash_level(world.phys.crash);
    // Immunity comes from the crash level's row, so without a row the car is not immune.
    Collisions c{world, record, car, simBlock, pose, row, row != nullptr, row != nullptr && row->immune != 0};
    bool stop = false;
    // Whether the other car hit this one in its last move, as the move began.
    const bool hitByOther = car.recordByte200 != 0;

    // No track queries: the pose is taken as it is.
    if (ds_get(mem, ds::kFloatWorld) == 2) {
        car.carPosition[0] = pose.newPosition.x;
        car.carPosition[1] = pose.newPosition.y;
        car.carPosition[2] = pose.newPosition.z;
        car.carAngles[0] = pose.newHeading;
        car.carAngles[1] = pose.newPitch;
        car.carAngles[2] = pose.newRoll;
        car.recordByte200 = 0;
        return;
    }

    // Body corners against the track.
    double m[9];
    // The matrix comes from the new pose, which the car has not taken over yet. The corners are
    // tested where the car is about to stand.
    rotation_from_car_angles(m, -pose.newRoll, -pose.newPitch, -pose.newHeading, 0);
    const bool customTerrain = classic_custom_terrain_active(world);
    // The corners need only the sign of their height over the surface: the
    // scratch plane's lattice point waits until the sign could depend on it
    // or something else could read the record.
    ScratchLatticeDeferral deferral;
    // While the scratch plane 0x5FFF is pending, its record is not filled in, so the height comes
    // from the deferral. For other ids, or once completed, it is computed from the record.
    const auto height_over_queried = [&](int id, const ClassicPoint& at) {
        return id == 0x5FFF && deferral.pending ? deferral.height : height_over(world, id, at);
    };
    // The corner loop calls this wrapper and not c.fall directly, so that the scratch plane is
    // complete before an event runs.
    const auto fall = [&] {
        complete_scratch_lattice(world, deferral);
        c.fall(stop);
    };
    // Each corner sits above a wheel: the wheel's x and z with the body height as y. It is turned
    // by the new pose, moved to the new position and scaled down by 64 to whole units.
    for (int k = 0; k < 4; ++k) {
        const double X = ds_get(mem, sim[sim_block::kWheels[k]][point3::kX]);
        const double Z = ds_get(mem, sim[sim_block::kWheels[k]][point3::kZ]);
        // The shape height is in whole units and the wheel coordinates are in 1/64 steps, so a
        // height of 20 becomes 1280.
        const double Hc = double(std::int32_t(ds_get(mem, carShape[shape_desc::kHeight])) * 64);
        const ClassicPoint q{classic_int((X * m[0] + Hc * m[3] + Z * m[6] + pose.newPosition.x) * 0.015625),
                             classic_int((X * m[1] + Hc * m[4] + Z * m[7] + pose.newPosition.y) * 0.015625),
                             classic_int((X * m[2] + Hc * m[5] + Z * m[8] + pose.newPosition.z) * 0.015625)};
        const Vec3& prev = car.wheelVec140[k];
        const ClassicPoint p{to_int32(prev.x), to_int32(prev.y), to_int32(prev.z)};
        if (!customTerrain) {
            surface_at_point(world, q, p);
            if (world.phys.exactOn)
                element_collision_meshes(world, std::uint16_t(ds_get(mem, ds::kSurfaceCode)), as_doubles(q), deferral);
            const int e1 = ds_get(mem, ds::kSurfaceCode);
            const double R = height_over_queried(e1, q);
            // The scratch plane counts as flat when the y part of its normal is at least 8110 of
            // 8192, about 0.99, which is a slope of roughly 8 degrees.
            const bool flat = e1 < 4 || (e1 == 0x5FFF && element_word(world, 0x5FFF, 12) >= 8110);
            if (flat) {
                // On flat ground the new point alone decides, and touching the surface is enough.
                if (R <= 0) fall();
            } else {
                // Other surfaces need a crossing. The query is repeated with the points swapped to
                // find the element at the old corner, which must be the same one as at the new
                // corner.
                surface_at_point(world, p, q);
                if (e1 == 0x5FFF && world.phys.exactOn)
                    element_collision_meshes(world, std::uint16_t(ds_get(mem, ds::kSurfaceCode)), as_doubles(p),
                                             deferral);
                const int e2 = ds_get(mem, ds::kSurfaceCode);
                if (e2 == e1 && ds_get(mem, ds::kIgnoreCrossings) != 1) {
                    const double u = height_over_queried(e2, p);
                    // The heights must have opposite signs. An old height of 4 and a new one of -3
                    // is a crossing; -1 and -3 is not, as the corner was already below. A height
                    // of exactly 0 on either side does not count.
                    if ((R < 0 && 0 < u) || (R > 0 && 0 > u)) fall();
                }
            }
        }
        // Stored even when the track query is left out, because the next move uses it as the
        // corner's previous point.
        car.wheelVec140[k] = as_doubles(q);
    }
    complete_scratch_lattice(world, deferral);

    // Jumps of the player: all wheels left the ground.
    const int sum = int(js_to_uint32(car.car_sumSurfRearWheels + car.car_sumSurfFrontWheels) & 0xFF);
    // The old sum must be non-zero, so a jump counts once at take-off and not on every move in the
    // air. The counter is 16 bits wide and goes from 65535 to 0.
    if (world.currentCar == 0 && sum == 0 && car.car_sumSurfAllWheels != 0)
        ds_set(mem, ds::kRaceStatus[race_status::kJumpCounter],
               std::uint16_t(ds_get(mem, ds::kRaceStatus[race_status::kJumpCounter]) + 1));
    // Written after the test above, which needs the previous sum.
    car.car_sumSurfAllWheels = sum;

    // An immune car that fell stops where it stood.
    if (stop) {
        // The new pose has not been accepted yet, so the position is still the old one. The corner
        // loop has already overwritten the corner points, and these are put back here.
        store_car_points(car, c.saved_points());
        car.car_speed = 0;
        car.car_speed2 = 0;
        // Applies to the opponent. A countdown that is already running is not started again.
        if (world.currentCar != 0 && world.recoveryCountdown <= 0) {
            world.recoveryCountdown = 24;
            world.recoveryDirection = 1;
            world.reverseCountdown = 0;
        }
        store_car_state(world, record, car);
        return;
    }

    // Accept the pose.
    car.carPosition[0] = pose.newPosition.x;
    car.carPosition[1] = pose.newPosition.y;
    car.carPosition[2] = pose.newPosition.z;
    car.carAngles[0] = pose.newHeading;
    car.carAngles[1] = pose.newPitch;
    car.carAngles[2] = pose.newRoll;
    // Cleared once the pose is accepted. hitByOther holds the value from the start of the move for
    // the car test below.
    car.recordByte200 = 0;
    // collide_cars is handed record addresses, so the accepted pose has to be in the record before
    // the car test.
    store_car_state(world, record, car);
    // The context carries the old pose and its points along for resolve_car_pair_contact, which
    // handles the obstacle contacts further down.
    CarContactContext ctx{world, record, car, simBlock, row};
    ctx.savedPosition = {pose.oldPosition.x, pose.oldPosition.y, pose.oldPosition.z};
    ctx.savedAngles = {pose.oldHeading, pose.oldPitch, pose.oldRoll};
    ctx.savedPoints = c.saved_points();
    ctx.placement = car_to_classic_ints(car);
    // b1 is a reference into the context. Updating it after a hit or a push also updates the
    // placement that resolve_car_pair_contact receives.
    ClassicPlacement& b1 = ctx.placement;

    // Car against car.
    if (ds_get(mem, ds::kRaceSetup[race_setup::kOpponent]) != 0 && !world.phys.noCars) {
        const int otherRecord = world.currentCar == 0 ? kOpponentRecord : kPlayerRecord;
        const DsRecord<CarRecord> otherRec = ds_record_at<CarRecord>(otherRecord);
        const DsRecord<SimBlock> otherSim = world.currentCar == 0 ? ds::kOpponentSimBlock : ds::kPlayerSimBlock;
        CarState other;
        load_car_state(world, otherRecord, other);
        // Positions are floored to whole units, so -1 step becomes unit -1 and not 0. The angles
        // follow in the order roll, pitch, heading, the reverse of carAngles.
        const ClassicPlacement b2{uint32_bits(std::floor(other.carPosition[0] * 0.015625)),
                                  uint32_bits(std::floor(other.carPosition[1] * 0.015625)),
                                  uint32_bits(std::floor(other.carPosition[2] * 0.015625)),
                                  uint32_bits(other.carAngles[2]),
                                  uint32_bits(other.carAngles[1]),
                                  uint32_bits(other.carAngles[0])};
        if (cars_overlap(world, carShape, b1, otherSim[sim_block::kShape], b2)) {
            // Without a crash mode the car goes back; a hard hit crashes both.
            if (!c.modeValid) {
                c.restore_old_pose();
                // hitByOther is tested first, so collide_cars is not run a second time for a
                // contact the other car has already dealt with.
                if (!hitByOther && collide_cars(world, record, otherRecord)) {
                    car_event(world, kCarEventCrash, world.currentCar);
                    car_event(world, kCarEventCrash, 1 - world.currentCar);
                }
                reload_car_fields(world, record, car);
                return;
            }
            // The hit, unless the other car hit this one in its last move.
            if (!hitByOther) {
                const double k = kAngleToRadians;
                // Positions are in whole units; speed and angles stay as stored and are converted
                // where the velocities are formed.
                const CarCollisionRecord own{car.carPosition[0] * 0.015625,
                                             car.carPosition[2] * 0.015625,
                                             car.carAngles[0],
                                             car.car_speed2,
                                             car.car_wheelAngle,
                                             double(ds_get(mem, sim[sim_block::kWeight]))};
                const CarCollisionRecord oth{other.carPosition[0] * 0.015625,
                                             other.carPosition[2] * 0.015625,
                                             other.carAngles[0],
                                             other.car_speed2,
                                             other.car_wheelAngle,
                                             double(ds_get(mem, otherSim[sim_block::kWeight]))};
                const double lx = oth.x - own.x, lz = oth.z - own.z;
                const double len = std::sqrt(lx * lx + 0 + lz * lz);
                double D, w;
                // (D, w) is the unit vector from this car to the other. If the centres coincide
                // there is no such direction, and this car's heading is used instead.
                if (len > 1e-6) {
                    D = lx / len;
                    w = lz / len;
                } else {
                    D = -quick_sin(own.heading * k);
                    w = quick_cos(own.heading * k);
                }
                const double s1 = own.speed2 * 0.00390625;
                // The direction of travel is the heading plus the wheel angle; angle 0 points
                // along +z. Dividing the speed by 256 gives the unit that carImpact is compared
                // in.
                const double a1 = (own.heading + own.wheelAngle) * k;
                const double vx1 = quick_sin(a1) * (-s1), vz1 = quick_cos(a1) * s1;
                const double s2 = oth.speed2 * 0.00390625;
                const double a2 = (oth.heading + oth.wheelAngle) * k;
                const double vx2 = quick_sin(a2) * (-s2), vz2 = quick_cos(a2) * s2;
                // Closing speed along the line between the cars, positive when they approach. At
                // 60 behind a car doing 20 straight ahead, Y is 40.
                const double Y = (vz1 - vz2) * w + (vx1 - vx2) * D;
                const bool hard = Y > row->carImpact;
                // The event value cannot go negative: a Y of 40 gives 0.8, and cars moving apart
                // give 0. Both events are queued before the hard hit is handled, so that path
                // reports them too.
                const double value = js_max(0, Y) / 50;
                world.stepEvents.push_back(StepEvent{2, value, 0, 0, 0});
                world.stepEvents.push_back(StepEvent{2, value, 0, 0, 2});
                if (hard) {
                    // A hard hit ends the move with a crash for both cars, so neither the bounce
                    // nor the push below applies.
                    c.restore_old_pose();
                    collide_cars(world, record, otherRecord);
                    car_event(world, kCarEventCrash, world.currentCar);
                    car_event(world, kCarEventCrash, 1 - world.currentCar);
                    reload_car_fields(world, record, car);
                    return;
                }
                // Marks the other car's record, so that its own move does not answer the same
                // contact again.
                ds_set(mem, otherRec[car_record::kHitMarker], 1);
                // Cars already moving apart get no bounce, but they still overlap and go on to the
                // push.
                if (Y > 0) {
                    // A floor of 1 keeps a weight of zero out of the divisions.
                    const double m1 = js_max(1, own.weight), m2 = js_max(1, oth.weight);
                    const double inv = 1 / m2 + 1 / m1;
                    // The factor 1.3 makes the cars part at 0.3 of the closing speed. With weights
                    // of 10 each, inv is 0.2 and Y = 40 gives j = 260, a change of 26 for each
                    // car: 60 and 20 become 34 and 46, which part at 12.
                    const double j = Y * 1.3 / inv;
                    const double tx = (vx1 - vx2) - Y * D, tz = (vz1 - vz2) - Y * w;
                    const double tl = std::sqrt(tx * tx + 0 + tz * tz);
                    // Sideways friction is limited to 0.3 of the bounce, and also to the amount
                    // that would just stop the sliding, so it cannot reverse it.
                    const double f = js_min(j * 0.3, tl / inv);
                    // With hardly any sliding tl is close to 0, and the test avoids dividing by
                    // it.
                    const double Ix = f * (tl > 1e-6 ? tx / tl : 0) + j * D;
                    const double Iz = f * (tl > 1e-6 ? tz / tl : 0) + j * w;
                    double speed1, turn1, speed2, turn2;
                    // The same impulse is taken from this car and given to the other, so momentum
                    // is kept. The results come back as a speed and a turn that go into the car
                    // fields without further scaling.
                    rotate_by_car_angles(own, vx1 - Ix / m1, vz1 - Iz / m1, speed1, turn1);
                    rotate_by_car_angles(oth, vx2 + Ix / m2, vz2 + Iz / m2, speed2, turn2);
                    car.car_speed = speed1;
                    car.car_speed2 = speed1;
                    car.carAngles[0] = std::fmod(std::fmod(turn1 + car.carAngles[0], 1024) + 1024, 1024);
                    const std::uint16_t otherSpeed = std::uint16_t(js_round_to_uint32(speed2));
                    // other is a local copy and is not stored, so the other car's new speed and
                    // heading are written straight to its record.
                    ds_set(mem, otherRec[car_record::kSpeed2], otherSpeed);
                    ds_set(mem, otherRec[car_record::kSpeed], otherSpeed);
                    ds_set(mem, otherRec[car_record::kHeading],
                           std::int16_t(js_to_uint32(js_round(turn2) + other.carAngles[0]) & 0x3FF));
                    // The push below tests with b1's heading, which has to match the turn just
                    // applied.
                    b1.heading = uint32_bits(js_round(car.carAngles[0]));
                }
            }
            // Push this car away from the other one.
            const double x = car.carPosition[0], y = car.carPosition[1], z = car.carPosition[2];
            const double L = other.carPosition[0] - x, N = other.carPosition[2] - z;
            double P = std::sqrt(L * L + 0 + N * N);
            // With equal centres, P = 1 makes the step zero instead of dividing by zero.
            if (P == 0 || std::isnan(P)) P = 1;
            bool separated = false;
            // Tries up to 16 steps away from the other car, one whole unit (64 steps) at a time,
            // and takes the first place without overlap. Height and angles stay as they are.
            for (int i = 1; i <= 16 && !separated; ++i) {
                const double U = x - (L / P) * i * 64;
                const double Q = z - (N / P) * i * 64;
                const ClassicPlacement box{uint32_bits(std::floor(U * 0.015625)),
                                           uint32_bits(std::floor(y * 0.015625)),
                                           uint32_bits(std::floor(Q * 0.015625)),
                                           b1.roll,
                                           b1.pitch,
                                           b1.heading};
                if (!cars_overlap(world, carShape, box, otherSim[sim_block::kShape], b2)) {
                    // Wheel and corner points are kept in whole units, so the shift is divided by
                    // 64 and rounded: -192 becomes -3. Left behind, they would make the next move
                    // see a jump.
                    shift_car_points(car, js_round((U - x) * 0.015625), js_round((Q - z) * 0.015625));
                    car.carPosition[0] = U;
                    car.carPosition[2] = Q;
                    separated = true;
                }
            }
            // No free place within 16 units: the pose and its points both go back, and the
            // obstacles are not tested.
            if (!separated) {
                c.restore_old_pose();
                store_car_points(car, c.saved_points());
                store_car_state(world, record, car);
                return;
            }
            // Separated.
            car.recordByte200 = 0;
            store_car_state(world, record, car);
            // The push may have moved the car to another tile, and the lookup below uses this
            // placement.
            b1 = car_to_classic_ints(car);
        }
    }

    // Obstacles of the car's tile.
    const int tx = b1.x >> 10;
    // Rows count against z: z from 0 to 1023 is row 29. A tile is 1024 units wide and the map has
    // 30 by 30 of them.
    const int tileRow = 29 - (b1.z >> 10);
    // The unsigned comparison also rejects a negative column.
    if (customTerrain || std::uint32_t(tx) > 29 || tileRow < 0 || tileRow > 29) return;

    // Obstacle points of the track element.
    for (const std::vector<std::int32_t>& entry : element_at_tile(world, tx, tileRow)) {
        const ClassicPoint point = entry.size() >= 3 ? ClassicPoint{entry[0], entry[1], entry[2]} : ClassicPoint{};
        if (!cars_overlap(world, carShape, b1, ds::kElementPointShape, ClassicPlacement{point.x, point.y, point.z}))
            continue;
        if (c.modeValid) {
            // A result of 1 goes on to the scenery and the posts; other results end the move here.
            if (resolve_car_pair_contact(ctx, point, ds::kElementPointShape) == 1) break;
            return;
        }
        // Turns the travel angle by half a turn. This must come before the call, whose first step
        // stores the car for the crash event.
        car.car_wheelAngle = car.car_wheelAngle - 512;
        c.crash_back_to_old_pose();
        return;
    }

    // Scenery objects fall over when hit, once.
    const FarPtr objectMap = ds_get(mem, ds::kTileJumps);
    const std::uint16_t mapIndex = std::uint16_t(ds_get(mem, ds::kGridRowsByRow[tileRow]) + std::uint32_t(tx));
    // The byte is signed, so 0xFF reads as -1 and is rejected by the range check, meaning no
    // object on this tile.
    const int object = std::int8_t(lin_byte(mem, std::uint64_t(objectMap.linear()) + mapIndex));
    // Only the nine scenery objects have knocked-over flags.
    if (object >= 0 && object < kSceneryObjects && ds_get(mem, ds::kKnockedOver[object]) == 0) {
        // Each entry holds three 16-bit words, x, y and z, so object 2 starts at byte 12.
        const FarPtr table = ds_get(mem, ds::kJumpPoints);
        const std::uint64_t at = std::uint64_t(table.linear()) + 6u * std::uint64_t(object);
        const ClassicPlacement box{lin_sword(mem, at), lin_sword(mem, at + 2), lin_sword(mem, at + 4)};
        if (cars_overlap(world, carShape, b1, ds::kSceneryShape, box)) {
            // The flag is set before the debris is created, and the check above then passes this
            // object over on later moves.
            ds_set(mem, ds::kKnockedOver[object], 1);
            spawn_crash_debris(world, object + 2, wrap16(-std::int64_t(js_round_to_uint32(car.carAngles[0]))),
                               int(js_floor_to_uint32(car.car_speed2 * 1408 / 15360)));
        }
    }

    // Without a crash mode the posts of the start piece crash the car.
    if (!c.modeValid) {
        if (car_hits_element_obstacle(world, tx, tileRow, carShape, b1)) c.crash_back_to_old_pose();
        return;
    }

    // With a crash mode the car is freed from the first post it touches.
    const auto boxes = element_obstacle_boxes(world, tx, tileRow);
    if (!boxes) return;
    for (const ClassicPoint& point : *boxes) {
        if (cars_overlap(world, carShape, b1, ds::kElementPostShape, ClassicPlacement{point.x, point.y, point.z})) {
            // One post is resolved per move, even if the car touches several.
            resolve_car_pair_contact(ctx, point, ds::kElementPostShape);
            break;
        }
    }
}

}  // namespace rivlox
