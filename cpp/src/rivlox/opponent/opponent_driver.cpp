// The classic opponent driver: one frame in up to 10 sub-steps, each one
// aiming, swerving, steering, choosing the throttle, backing out of a crash,
// moving the car and testing the finish line; and the aim points of the path
// pieces it follows.
#include "opponent/opponent_driver.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "classic/car_pair.hpp"
#include "classic/classic_trig.hpp"
#include "collision/shape_mesh.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "rivlox/image.hpp"
#include "rivlox/track_check.hpp"
#include "start/game_state.hpp"
#include "vehicle/car_models.hpp"

namespace rivlox {

namespace {

constexpr int kFinished = 3;
constexpr int kNoHeight = -1;
constexpr int kRaisedGround = 6;  // terrain kind of raised ground
// An aim point this close counts as reached.
constexpr int kReachDistance = 200;
// Target angles beyond this lie behind the car.
constexpr int kBehindAngle = 256;
// Largest steering target.
constexpr int kMaxTargetAngle = 65;
// The unstuck manoeuvre: heading turn per sub-step, reverse steering and its length.
constexpr int kRecoveryTurn = 3;
constexpr int kReverseSteering = -48;
constexpr int kReverseFrames = 20;
// Classic angle units (1024 per turn) to radians.
constexpr double kAngleToRadians = 3.141592653589793 * 0.001953125;

// Throttle modes in the input-byte form of the engine.
constexpr int kCoast = 0;
constexpr int kAccelerate = 1;
constexpr int kBrake = 2;

// A field of the opponent's car record.
template <class T>
constexpr auto at(DsField<CarRecord, T> field) {
    return ds::kOpponentRecord[field];
}

// The opponent's aim target record.
constexpr DsRecord<AimTarget> kTarget = ds::kOpponentRecord[car_record::kAimTarget];

// A car position in classic units: each 32-bit coordinate >> 6, cut to 16 bits.
Fixed3 classic_position(const Image& mem, DsRecord<CarRecord> record) {
    Fixed3 p;
    for (std::uint32_t k = 0; k < 3; ++k) p[k] = wrap16(ds_get(mem, record[car_record::kPosition[k]]) >> 6);
    return p;
}

Fixed3 read_point(const Image& mem, DsRecord<Point3> point) {
    return Fixed3{ds_get(mem, point[point3::kX]), ds_get(mem, point[point3::kY]), ds_get(mem, point[point3::kZ])};
}

Fixed3 difference(const Fixed3& a, const Fixed3& b) {
    return Fixed3{wrap16(std::int64_t(a[0]) - b[0]), wrap16(std::int64_t(a[1]) - b[1]),
                  wrap16(std::int64_t(a[2]) - b[2])};
}

// The opponent's rotation from its three angles, the inverse order.
FixedMatrix opponent_rotation(const Image& mem) {
    return classic_rotation(mem, ds_get(mem, at(car_record::kRoll)), ds_get(mem, at(car_record::kPitch)),
                            ds_get(mem, at(car_record::kHeading)), 1);
}

void add_to_dword(Image& mem, DsVar<std::int32_t> var, std::uint32_t delta) {
    ds_set(mem, var, std::int32_t(std::uint32_t(ds_get(mem, var)) + delta));
}

// The route word at a position of the opponent's route.
int route_entry(const Image& mem, std::uint32_t position) {
    return far_word(mem, ds_get(mem, ds::kOpponentRoute), 2u * position);
}

// The next aim point: the piece's next point, or the first point of the next
// piece on the route, wrapping to the start (and counting a lap) at the
// route's closing 0.
void advance(World& world) {
    Image& mem = world.memory;
    const int b = ds_get(mem, at(car_record::kAimStep));
    ds_set(mem, at(car_record::kAimStep), std::uint8_t(b + 1));
    const std::uint32_t position = ds_get(mem, at(car_record::kRoutePosition));
    const int entry = route_entry(mem, position);
    if (!opponent_waypoint(world, entry, kTarget, b, ds::kTargetSpeed)) return;
    const std::uint32_t next = std::uint16_t(position + 1);
    ds_set(mem, at(car_record::kRoutePosition), std::uint16_t(next));
    if (route_entry(mem, next) == 0) {
        ds_set(mem, at(car_record::kLaps), std::uint8_t(ds_get(mem, at(car_record::kLaps)) + 1));
        ds_set(mem, at(car_record::kRoutePosition), 0);
    }
    ds_set(mem, at(car_record::kAimStep), 0);
}

// Distance from the car to the aim point; without a height only across the ground.
int aim_distance(const Image& mem, const Fixed3& aim, const Fixed3& o) {
    if (aim[1] == kNoHeight) return classic_distance(mem, aim[0] - o[0], aim[2] - o[2]);
    return classic_distance(mem, classic_distance(mem, aim[0] - o[0], aim[1] - o[1]), aim[2] - o[2]);
}

// The aim point of this sub-step: halfway towards the end of the aim segment
// on the far side of the player's car when that car is close ahead.
Fixed3 swerve(World& world, Fixed3 aim, const Fixed3& o, const Fixed3& p, const FixedMatrix& m) {
    Image& mem = world.memory;
    if (ds_get(mem, ds::kFloatWorld) == 2 || world.phys.noCars) return aim;
    const Fixed3 r = FixedRotation::apply(difference(p, o), m);
    if (!(r[1] <= 90 && std::abs(r[0]) <= 180 && r[2] >= -180 && r[2] <= 600)) return aim;
    const Fixed3 s = FixedRotation::apply(difference(p, aim), m);
    const bool left = s[0] < 0;
    const Fixed3 end = read_point(mem, kTarget[left ? aim_target::kSecondEnd : aim_target::kFirstEnd]);
    // The midpoint is taken before the 16-bit cut, like the aim point itself.
    aim[0] = wrap16((aim[0] + end[0]) >> 1);
    if (aim[1] != kNoHeight) aim[1] = wrap16((aim[1] + end[1]) >> 1);
    aim[2] = wrap16((aim[2] + end[2]) >> 1);
    if (r[2] >= -77 && ds_get(mem, ds::kPlayerRecord[car_record::kCrashBmpFlag]) == 0)
        ds_set(mem, ds::kOvertakingSide, std::uint8_t(1 + (left ? 1 : 0)));
    return aim;
}

// Steps 4 to 8: reach, swerve, aim and steer. True when this call retargeted
// at a wide angle.
bool steer(World& world, const Fixed3& o, const Fixed3& p, const FixedMatrix& m, bool retargeted, int rate) {
    Image& mem = world.memory;
    const bool retargetedBefore = retargeted;
    if (aim_distance(mem, read_point(mem, kTarget[aim_target::kAim]), o) < kReachDistance) advance(world);

    int f = 0;
    for (;;) {
        const Fixed3 aim = swerve(world, read_point(mem, kTarget[aim_target::kAim]), o, p, m);
        Fixed3 towards = difference(aim, o);
        if (aim[1] == kNoHeight) towards[1] = 0;
        const Fixed3 t = FixedRotation::apply(towards, m);
        f = classic_atan2(mem, t[0], t[2]);
        // A point behind the car is passed; the next one counts from the next sub-step.
        if (ds_get(mem, at(car_record::kSlidingFlag)) == 0 && std::abs(f) > kBehindAngle) advance(world);
        if (std::abs(f) > kMaxTargetAngle) {
            if (!retargeted) {
                retargeted = true;
                advance(world);
                continue;
            }
            f = f > 0 ? kMaxTargetAngle : -kMaxTargetAngle;
        }
        break;
    }

    const int target = ds_get(mem, at(car_record::kSumSurfFrontWheels)) != 0 ? f : 0;
    int s = ds_get(mem, at(car_record::kSteeringAngle));
    if (std::abs(target - s) > rate)
        s += target > s ? rate : -rate;
    else
        s = target;
    ds_set(mem, at(car_record::kSteeringAngle), std::uint16_t(s));
    return retargeted && !retargetedBefore;
}

// Coast, accelerate or brake.
int throttle_mode(Image& mem, bool crashed, int i, int n, int fps) {
    if (ds_get(mem, at(car_record::kSumSurfRearWheels)) == 0) return kCoast;
    if (crashed) return kBrake;
    if (ds_get(mem, at(car_record::kWheelAngle)) != 0) {
        // The car spins: it sheds speed until it stops spinning.
        const int e = substep_share(fps == 20 ? 512 : 1024, i, n);
        const int speed2 = ds_get(mem, at(car_record::kSpeed2));
        if (speed2 < e) {
            ds_set(mem, at(car_record::kSpeed2), 0);
            ds_set(mem, at(car_record::kWheelAngle), 0);
        } else {
            ds_set(mem, at(car_record::kSpeed2), std::uint16_t(speed2 - e));
        }
        return kCoast;
    }
    if (ds_get(mem, at(car_record::kSurfaceGripSum)) < ds_get(mem, at(car_record::kDemandedGrip))) return kBrake;
    const int t = ds_get(mem, ds::kFloatWorld) == 2 ? 0 : ds_get(mem, ds::kTargetSpeed) * 256;
    const int speed = ds_get(mem, at(car_record::kSpeed));
    if (speed < ((t - 256) & 0xFFFF)) return kAccelerate;
    if (speed > ((t + 768) & 0xFFFF)) return kBrake;
    return kCoast;
}

// Backing out of a crash, then a stretch of reverse steering.
void unstuck(World& world, bool crashed, bool last, int& mode) {
    Image& mem = world.memory;
    if (world.recoveryCountdown > 0) {
        if (!crashed) {
            const int heading =
                (ds_get(mem, at(car_record::kHeading)) + kRecoveryTurn * world.recoveryDirection) & 0x3FF;
            ds_set(mem, at(car_record::kHeading), std::uint16_t(heading));
        }
        const double a = ds_get(mem, at(car_record::kPitch)) * kAngleToRadians;
        const double h = ds_get(mem, at(car_record::kHeading)) * kAngleToRadians;
        const double horizontal = quick_cos(a) * 256;
        // Backwards along the heading, in 32-bit fine units.
        const std::uint32_t dx = js_round_to_uint32(quick_sin(h) * horizontal);
        const std::uint32_t dy = js_round_to_uint32(-quick_sin(a) * 256);
        const std::uint32_t dz = js_round_to_uint32(-quick_cos(h) * horizontal);
        for (const auto copy : {car_record::kPosition, car_record::kPositionCopy}) {
            add_to_dword(mem, at(copy[0]), dx);
            add_to_dword(mem, at(copy[1]), dy);
            add_to_dword(mem, at(copy[2]), dz);
        }
        ds_set(mem, at(car_record::kSpeed), 0);
        ds_set(mem, at(car_record::kSpeed2), 0);
        mode = kBrake;
        if (last) {
            world.recoveryCountdown -= 1;
            if (world.recoveryCountdown == 0) world.reverseCountdown = kReverseFrames;
        }
    }
    if (world.recoveryCountdown == 0 && world.reverseCountdown > 0) {
        ds_set(mem, at(car_record::kSteeringAngle), std::uint16_t(kReverseSteering * world.recoveryDirection));
        if (last) world.reverseCountdown -= 1;
    }
}

// Aim points of a path piece: a point list entry holds a segment across the
// road, x, y, z of its first end and of its second end (y -1: no height).
struct SegmentEnd {
    int x, y, z;
};

SegmentEnd read_end(const Image& mem, DsRecord<Point3> point) {
    return SegmentEnd{ds_get(mem, point[point3::kX]), ds_get(mem, point[point3::kY]), ds_get(mem, point[point3::kZ])};
}

// The quarter turn of a path descriptor's orientation, as the element frames use it.
void quarter_turn(int orientation, int& px, int& pz) {
    const int x = px, z = pz;
    switch (orientation) {
        case 256:
            px = z;
            pz = -x;
            break;
        case 512:
            px = -x;
            pz = -z;
            break;
        case 768:
            px = -z;
            pz = x;
            break;
        default: break;
    }
}

}  // namespace

Fixed3 FixedRotation::apply(const Fixed3& v, const FixedMatrix& m) {
    Fixed3 out{};
    for (int j = 0; j < 3; ++j) {
        std::int64_t sum = 0;
        for (int i = 0; i < 3; ++i) {
            const std::int64_t product = std::int64_t(std::int16_t(std::uint16_t(v[std::size_t(i)]))) *
                                         std::int64_t(m.m[std::size_t(3 * i + j)]);
            // An arithmetic shift floors, as the classic code's division does.
            sum += product >> 14;
        }
        out[std::size_t(j)] = wrap16(sum);
    }
    return out;
}

int substep_share(int amount, int i, int n) {
    if (n == 0) return amount;
    const double upper = js_round(double(i + 1) * amount / n);
    const double lower = js_round(double(i) * amount / n);
    return std::int32_t(js_to_uint32(upper - lower));
}

bool opponent_waypoint(Image& mem, int entry, DsRecord<AimTarget> target, int step,
                       std::optional<DsVar<std::uint8_t>> speed) {
    const std::uint32_t e = std::uint16_t(entry);
    const int k = far_byte(mem, ds_get(mem, ds::kPathElements), e);
    const int variant = far_byte(mem, ds_get(mem, ds::kPathConnections), e);
    const DsRecord<ElementAttributes> attributes = ds::kElementAttributes[k];
    const DsRecord<Connection> d = ds_record_at<Connection>(std::uint16_t(
        ds_get(mem, attributes[element_attributes::kConnections]) + Connection::kSize * std::uint32_t(variant & 15)));
    const int count = ds_get(mem, d[connection::kGeometryIndex]);

    if (speed) {
        const std::uint32_t index =
            ds_get(mem, attributes[element_attributes::kSurface]) + ds_get(mem, d[connection::kSpeedIndex]);
        ds_set(mem, *speed, ds_get(mem, ds::kTargetSpeeds[index]));
    }

    // Entered through end 1 the points run backwards: from the second list,
    // or from the first with the two ends of each segment swapped.
    const bool reversed = (variant & 0x10) != 0;
    const std::uint32_t j = std::uint32_t(reversed ? count - step - 1 : step);
    const std::uint32_t first = ds_get(mem, d[connection::kGeometry]);
    const std::uint32_t second = ds_get(mem, d[connection::kGeometryAlt]);
    const auto entry_of = [](std::uint32_t list, std::uint32_t i) {
        return DsRecordTable<GeometryEntry>{std::uint16_t(list)}[i];
    };
    SegmentEnd a, b;
    if (!reversed) {
        a = read_end(mem, entry_of(first, j)[geometry_entry::kFirstEnd]);
        b = read_end(mem, entry_of(first, j)[geometry_entry::kSecondEnd]);
    } else if (second != 0) {
        a = read_end(mem, entry_of(second, j)[geometry_entry::kFirstEnd]);
        b = read_end(mem, entry_of(second, j)[geometry_entry::kSecondEnd]);
    } else {
        b = read_end(mem, entry_of(first, j)[geometry_entry::kFirstEnd]);
        a = read_end(mem, entry_of(first, j)[geometry_entry::kSecondEnd]);
    }
    const int orientation = ds_get(mem, d[connection::kRotation]);
    quarter_turn(orientation, a.x, a.z);
    quarter_turn(orientation, b.x, b.z);

    // The path tables of the track check give the piece's tile (the far
    // pointer the classic game names for the rows lies inside the opponent's
    // simulation block).
    const int col = std::int8_t(far_byte(mem, ds_get(mem, ds::kPathColumns), e));
    const int row = std::int8_t(far_byte(mem, ds_get(mem, ds::kPathRows), e));
    const FarPtr terrain = ds_get(mem, ds::kTerrainGrid);
    const int t = far_byte(mem, terrain, std::uint32_t(ds_get(mem, ds::kGridRowsByZ[row]) + col));
    if (a.y != kNoHeight && t == kRaisedGround) {
        a.y += ds_get(mem, ds::kGroundHeights[1]);
        b.y += ds_get(mem, ds::kGroundHeights[1]);
    }

    const int flags = ds_get(mem, attributes[element_attributes::kFlags]);
    const int x0 = (flags & 2) ? ds_get(mem, ds::kColumnX2[col]) : ds_get(mem, ds::kColumnX[col]);
    const int z0 = (flags & 1) ? ds_get(mem, ds::kRowZ2[row]) : ds_get(mem, ds::kRowZ[row]);

    // The midpoint is taken before the 16-bit cut, so points on the far side
    // of the map (x or z above 16383) do not overflow.
    const auto put = [&](DsRecord<Point3> point, int x, int y, int z) {
        ds_set(mem, point[point3::kX], std::int16_t(x));
        ds_set(mem, point[point3::kY], std::int16_t(y));
        ds_set(mem, point[point3::kZ], std::int16_t(z));
    };
    put(target[aim_target::kAim], ((a.x + x0) + (b.x + x0)) >> 1, a.y == kNoHeight ? kNoHeight : (a.y + b.y) >> 1,
        ((a.z + z0) + (b.z + z0)) >> 1);
    put(target[aim_target::kFirstEnd], a.x + x0, a.y, a.z + z0);
    put(target[aim_target::kSecondEnd], b.x + x0, b.y, b.z + z0);
    ds_set(mem, target[aim_target::kSecondList], second != 0 ? 1 : 0);
    return count == step + 1;
}

bool opponent_waypoint(World& world, int entry, DsRecord<AimTarget> target, int step,
                       std::optional<DsVar<std::uint8_t>> speed) {
    return opponent_waypoint(world.memory, entry, target, step, speed);
}

void opponent_substep(World& world, int i, int n, int count) {
    bool retargetedInFrame = false;
    opponent_substep(world, i, n, count, retargetedInFrame);
}

// The classic driver decided once a frame, so a wide angle cost it at most one
// aim point a frame. The sub-steps of a frame share that one retarget: were
// it allowed in each of them, a car that stays at a wide angle to the points
// ahead (turned aside, or swerving round the player's car at a corner) would
// pass ten points a frame, run through its route in a few frames, count a lap
// and finish near the start line.
void opponent_substep(World& world, int i, int n, int count, bool& retargetedInFrame) {
    Image& mem = world.memory;
    const bool last = n <= 0 || i == n - 1;
    const int fps = std::int16_t(ds_get(mem, ds::kFramesPerSecond));
    int rate = fps == 20 ? 8 : 16;
    if (n > 0) rate = substep_share(rate, i, n);

    const bool retargeted =
        retargetedInFrame || ds_get(mem, at(car_record::kWheelAngle)) != 0 || ds_get(mem, ds::kFloatWorld) == 2;
    const Fixed3 o = classic_position(mem, ds::kOpponentRecord);
    const Fixed3 p = classic_position(mem, ds::kPlayerRecord);
    ds_set(mem, at(car_record::kFieldCF), 0);
    ds_set(mem, ds::kOvertakingSide, 0);
    const FixedMatrix m = opponent_rotation(mem);
    ds_set(mem, at(car_record::kFieldCF), 1);

    const int stateBefore = ds_get(mem, at(car_record::kCrashBmpFlag));
    const bool crashed = stateBefore != 0;
    if (crashed) {
        if (ds_get(mem, at(car_record::kSpeed2)) == 0) ds_set(mem, at(car_record::kFieldCF), 0);
    } else {
        if (steer(world, o, p, m, retargeted, rate)) retargetedInFrame = true;
    }

    int mode = throttle_mode(mem, crashed, i, n, fps);
    if (world.phys.crash >= 1 && world.phys.crash <= 6) unstuck(world, crashed, last, mode);

    update_opponent_car(world, mode, count, n > 0 ? i : -1);

    if (world.phys.wreck && stateBefore == 0 && ds_get(mem, at(car_record::kCrashBmpFlag)) == 1) {
        // A wrecked car drives on at a third of its speed.
        for (const auto field : {car_record::kSpeed, car_record::kSpeed2})
            ds_set(mem, at(field), std::uint16_t(js_round_to_uint32(ds_get(mem, at(field)) * 0.3) & 0xFFFF));
    }

    if (ds_get(mem, at(car_record::kCrashBmpFlag)) == 0) {
        const Fixed3 u =
            FixedRotation::apply(difference(read_point(mem, kTarget[aim_target::kAim]), o), opponent_rotation(mem));
        ds_set(mem, at(car_record::kAimHeading), std::uint16_t(classic_atan2(mem, -u[0], u[2]) & 0x3FF));
    }

    if (ds_get(mem, at(car_record::kLaps)) != 0) {
        // The finish line runs across the start tile's centre, square to the start heading.
        const int a = std::int16_t(ds_get(mem, ds::kStartHeading));
        const int c = std::uint8_t(ds_get(mem, ds::kStartColumn));
        const int r = std::uint8_t(ds_get(mem, ds::kStartRow));
        const int z0 = ds_get(mem, ds::kRowZ[r]);
        const int x0 = ds_get(mem, ds::kColumnX[c]);
        const int side =
            wrap16(std::int64_t(fx_mul(z0 - o[2], classic_sin(mem, a + 256))) + fx_mul(x0 - o[0], classic_sin(mem, a)));
        if (side < 0) car_event(world, kCarEventFinish, 1);
    }
}

void step_opponent(World& world, int subSteps, bool subStepped) {
    Image& mem = world.memory;
    if (ds_get(mem, ds::kRaceSetup[race_setup::kOpponent]) == 0 || ds_get(mem, ds::kFloatWorld) == 0) return;
    use_mesh_registry(world.meshRegistry);
    trig_mode = world.phys.trig;
    const std::size_t events = world.stepEvents.size();
    const std::int32_t eventBits = world.stepEventBits;

    const int n = std::min(subSteps, kMaxOpponentSubSteps);
    if (subSteps < 1) {
        opponent_substep(world, 0, 0, 1);
    } else if (n < 2 || !subStepped) {
        opponent_substep(world, 0, 0, n);
    } else {
        bool retargetedInFrame = false;
        for (int i = 0; i < n; ++i) {
            const int before = ds_get(mem, at(car_record::kCrashBmpFlag));
            opponent_substep(world, i, n, n, retargetedInFrame);
            if (before != kFinished && ds_get(mem, at(car_record::kCrashBmpFlag)) == kFinished)
                world.opponentFinish = double(i + 1) / n - 1.0;
        }
    }

    // The opponent's events are not the player's: only those of the world
    // step stay. The list is only ever cut back, never filled up.
    if (world.stepEvents.size() > events) world.stepEvents.resize(events);
    world.stepEventBits = eventBits;
}

void reset_opponent_driver(World& world) {
    world.opponentLoaded = false;
    world.opponentHalted = false;
    world.opponentWritten = false;
    world.opponentContactValid = false;
    world.opponentSnapshot.clear();
    world.opponentPoses.clear();
    world.opponentCrashAtStart = 0.0;
    world.recoveryCountdown = 0;
    world.recoveryDirection = 0;
    world.reverseCountdown = 0;
    world.opponentFinish = 0.0;
}

}  // namespace rivlox
