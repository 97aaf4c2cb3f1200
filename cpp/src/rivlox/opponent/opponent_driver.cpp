// The classic opponent driver: one frame in up to 10 sub-steps, each one
// aiming, swerving, steering, choosing the throttle, backing out of a crash,
// moving the car and testing the finish line; and the aim points of the path
// pieces it follows.
#include "opponent/opponent_driver.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "models/car_models.hpp"
#include "classic/car_pair.hpp"
#include "classic/classic_trig.hpp"
#include "rivlox/det_math.hpp"
#include "start/game_state.hpp"
#include "rivlox/image.hpp"
#include "collision/shape_mesh.hpp"
#include "rivlox/track_check.hpp"
#include "world/world.hpp"

namespace rivlox {

namespace {

// Bytes of a classic car record.
namespace rec {
constexpr std::uint32_t kPosition = 0;        // x, y, z: 32-bit fine units
constexpr std::uint32_t kPositionCopy = 12;   // second copy of the position
constexpr std::uint32_t kHeading = 24;
constexpr std::uint32_t kPitch = 26;
constexpr std::uint32_t kRoll = 28;
constexpr std::uint32_t kSteering = 32;       // car_steeringAngle
constexpr std::uint32_t kSpeed = 42;          // car_speed
constexpr std::uint32_t kSpeed2 = 44;         // car_speed2
constexpr std::uint32_t kWheelAngle = 54;     // car_36MwhlAngle
constexpr std::uint32_t kDemandedGrip = 68;   // car_demandedGrip
constexpr std::uint32_t kSurfaceGrip = 70;    // car_surfacegrip_sum
constexpr std::uint32_t kAimHeading = 72;
constexpr std::uint32_t kRoutePosition = 74;
constexpr std::uint32_t kAim = 164;           // x, y (-1: no height), z
constexpr std::uint32_t kRightEnd = 170;      // first end of the aim segment
constexpr std::uint32_t kLeftEnd = 176;       // second end
constexpr std::uint32_t kFrontSurface = 191;  // car_sumSurfFrontWheels
constexpr std::uint32_t kRearSurface = 192;   // car_sumSurfRearWheels
constexpr std::uint32_t kSliding = 199;       // car_slidingFlag
constexpr std::uint32_t kRaceState = 201;     // car_crashBmpFlag: 0 driving, 1 crashed, 2, 3 finished
constexpr std::uint32_t kLaps = 205;
constexpr std::uint32_t kAimStep = 206;
constexpr std::uint32_t kDriving = 207;       // field_CF
}  // namespace rec

constexpr std::uint32_t kOpp = kOpponentRecord;
constexpr std::uint32_t kFloatWorld = 0x9119;      // 0 frozen start, 2 no avoidance
constexpr std::uint32_t kOvertakingSide = 0x9182;  // 0 none, 1 right, 2 left

constexpr int kFinished = 3;
constexpr int kNoHeight = -1;
constexpr int kRaisedGround = 6;                  // terrain kind of raised ground
constexpr std::uint32_t kRaisedHeight = 0x017A;   // word: its height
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

std::uint32_t at(std::uint32_t field) { return kOpp + field; }

// A car position in classic units: each 32-bit coordinate >> 6, cut to 16 bits.
Fixed3 classic_position(const Image& mem, std::uint32_t record) {
    Fixed3 p;
    for (std::uint32_t k = 0; k < 3; ++k) {
        const std::uint32_t lo = ds_word(mem, record + 4 * k);
        const std::uint32_t hi = ds_word(mem, record + 4 * k + 2);
        p[k] = wrap16(std::int32_t(lo | (hi << 16)) >> 6);
    }
    return p;
}

Fixed3 read_point(const Image& mem, std::uint32_t offset) {
    return Fixed3{ds_sword(mem, offset), ds_sword(mem, offset + 2), ds_sword(mem, offset + 4)};
}

Fixed3 difference(const Fixed3& a, const Fixed3& b) {
    return Fixed3{wrap16(std::int64_t(a[0]) - b[0]), wrap16(std::int64_t(a[1]) - b[1]),
                  wrap16(std::int64_t(a[2]) - b[2])};
}

// The opponent's rotation from its three angles, the inverse order.
FixedMatrix opponent_rotation(const Image& mem) {
    return classic_rotation(mem, ds_sword(mem, at(rec::kRoll)), ds_sword(mem, at(rec::kPitch)),
                            ds_sword(mem, at(rec::kHeading)), 1);
}

void add_to_dword(Image& mem, std::uint32_t offset, std::uint32_t delta) {
    const std::uint32_t v = std::uint32_t(ds_word(mem, offset)) | (std::uint32_t(ds_word(mem, offset + 2)) << 16);
    const std::uint32_t moved = v + delta;
    set_ds_word(mem, offset, std::uint16_t(moved & 0xFFFFu));
    set_ds_word(mem, offset + 2, std::uint16_t(moved >> 16));
}

// The route word at a position of the opponent's route.
int route_entry(const Image& mem, std::uint32_t position) {
    return far_word(mem, ds_farptr(mem, game_state_ds::kOpponentRoute), 2u * position);
}

// The next aim point: the piece's next point, or the first point of the next
// piece on the route, wrapping to the start (and counting a lap) at the
// route's closing 0.
void advance(World& world) {
    Image& mem = world.memory;
    const int b = ds_byte(mem, at(rec::kAimStep));
    set_ds_byte(mem, at(rec::kAimStep), std::uint8_t(b + 1));
    const std::uint32_t position = ds_word(mem, at(rec::kRoutePosition));
    const int entry = route_entry(mem, position);
    if (!opponent_waypoint(world, entry, int(game_state_ds::kOpponentTarget), b, int(game_state_ds::kTargetSpeed)))
        return;
    const std::uint32_t next = std::uint16_t(position + 1);
    set_ds_word(mem, at(rec::kRoutePosition), std::uint16_t(next));
    if (route_entry(mem, next) == 0) {
        set_ds_byte(mem, at(rec::kLaps), std::uint8_t(ds_byte(mem, at(rec::kLaps)) + 1));
        set_ds_word(mem, at(rec::kRoutePosition), 0);
    }
    set_ds_byte(mem, at(rec::kAimStep), 0);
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
    if (ds_byte(mem, kFloatWorld) == 2 || world.phys.noCars) return aim;
    const Fixed3 r = FixedRotation::apply(difference(p, o), m);
    if (!(r[1] <= 90 && std::abs(r[0]) <= 180 && r[2] >= -180 && r[2] <= 600)) return aim;
    const Fixed3 s = FixedRotation::apply(difference(p, aim), m);
    const bool left = s[0] < 0;
    const Fixed3 end = read_point(mem, at(left ? rec::kLeftEnd : rec::kRightEnd));
    // The midpoint is taken before the 16-bit cut, like the aim point itself.
    aim[0] = wrap16((aim[0] + end[0]) >> 1);
    if (aim[1] != kNoHeight) aim[1] = wrap16((aim[1] + end[1]) >> 1);
    aim[2] = wrap16((aim[2] + end[2]) >> 1);
    if (r[2] >= -77 && ds_byte(mem, kPlayerRecord + rec::kRaceState) == 0)
        set_ds_byte(mem, kOvertakingSide, std::uint8_t(1 + (left ? 1 : 0)));
    return aim;
}

// Steps 4 to 8: reach, swerve, aim and steer.
void steer(World& world, const Fixed3& o, const Fixed3& p, const FixedMatrix& m, bool retargeted, int rate) {
    Image& mem = world.memory;
    if (aim_distance(mem, read_point(mem, at(rec::kAim)), o) < kReachDistance) advance(world);

    int f = 0;
    for (;;) {
        const Fixed3 aim = swerve(world, read_point(mem, at(rec::kAim)), o, p, m);
        Fixed3 towards = difference(aim, o);
        if (aim[1] == kNoHeight) towards[1] = 0;
        const Fixed3 t = FixedRotation::apply(towards, m);
        f = classic_atan2(mem, t[0], t[2]);
        // A point behind the car is passed; the next one counts from the next sub-step.
        if (ds_byte(mem, at(rec::kSliding)) == 0 && std::abs(f) > kBehindAngle) advance(world);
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

    const int target = ds_byte(mem, at(rec::kFrontSurface)) != 0 ? f : 0;
    int s = ds_sword(mem, at(rec::kSteering));
    if (std::abs(target - s) > rate)
        s += target > s ? rate : -rate;
    else
        s = target;
    set_ds_word(mem, at(rec::kSteering), std::uint16_t(s));
}

// Step 9: coast, accelerate or brake.
int throttle_mode(Image& mem, bool crashed, int i, int n, int fps) {
    if (ds_byte(mem, at(rec::kRearSurface)) == 0) return kCoast;
    if (crashed) return kBrake;
    if (ds_sword(mem, at(rec::kWheelAngle)) != 0) {
        // The car spins: it sheds speed until it stops spinning.
        const int e = substep_share(fps == 20 ? 512 : 1024, i, n);
        const int speed2 = ds_word(mem, at(rec::kSpeed2));
        if (speed2 < e) {
            set_ds_word(mem, at(rec::kSpeed2), 0);
            set_ds_word(mem, at(rec::kWheelAngle), 0);
        } else {
            set_ds_word(mem, at(rec::kSpeed2), std::uint16_t(speed2 - e));
        }
        return kCoast;
    }
    if (ds_sword(mem, at(rec::kSurfaceGrip)) < ds_sword(mem, at(rec::kDemandedGrip))) return kBrake;
    const int t = ds_byte(mem, kFloatWorld) == 2 ? 0 : ds_byte(mem, game_state_ds::kTargetSpeed) * 256;
    const int speed = ds_word(mem, at(rec::kSpeed));
    if (speed < ((t - 256) & 0xFFFF)) return kAccelerate;
    if (speed > ((t + 768) & 0xFFFF)) return kBrake;
    return kCoast;
}

// Step 10: backing out of a crash, then a stretch of reverse steering.
void unstuck(World& world, bool crashed, bool last, int& mode) {
    Image& mem = world.memory;
    if (world.recoveryCountdown > 0) {
        if (!crashed) {
            const int heading = (ds_sword(mem, at(rec::kHeading)) + kRecoveryTurn * world.recoveryDirection) & 0x3FF;
            set_ds_word(mem, at(rec::kHeading), std::uint16_t(heading));
        }
        const double a = ds_sword(mem, at(rec::kPitch)) * kAngleToRadians;
        const double h = ds_sword(mem, at(rec::kHeading)) * kAngleToRadians;
        const double horizontal = quick_cos(a) * 256;
        // Backwards along the heading, in 32-bit fine units.
        const std::uint32_t dx = js_to_uint32(js_round(quick_sin(h) * horizontal));
        const std::uint32_t dy = js_to_uint32(js_round(-quick_sin(a) * 256));
        const std::uint32_t dz = js_to_uint32(js_round(-quick_cos(h) * horizontal));
        for (std::uint32_t copy : {rec::kPosition, rec::kPositionCopy}) {
            add_to_dword(mem, at(copy), dx);
            add_to_dword(mem, at(copy + 4), dy);
            add_to_dword(mem, at(copy + 8), dz);
        }
        set_ds_word(mem, at(rec::kSpeed), 0);
        set_ds_word(mem, at(rec::kSpeed2), 0);
        mode = kBrake;
        if (last) {
            world.recoveryCountdown -= 1;
            if (world.recoveryCountdown == 0) world.reverseCountdown = kReverseFrames;
        }
    }
    if (world.recoveryCountdown == 0 && world.reverseCountdown > 0) {
        set_ds_word(mem, at(rec::kSteering), std::uint16_t(kReverseSteering * world.recoveryDirection));
        if (last) world.reverseCountdown -= 1;
    }
}

// Aim points of a path piece: a point list entry holds a segment across the
// road, x, y, z of its first end and of its second end (y -1: no height).
struct SegmentEnd {
    int x, y, z;
};

SegmentEnd read_end(const Image& mem, std::uint32_t offset) {
    return SegmentEnd{ds_sword(mem, offset), ds_sword(mem, offset + 2), ds_sword(mem, offset + 4)};
}

// The quarter turn of a path descriptor's orientation, as the element frames use it.
void quarter_turn(int orientation, int& px, int& pz) {
    const int x = px, z = pz;
    switch (orientation) {
        case 256: px = z; pz = -x; break;
        case 512: px = -x; pz = -z; break;
        case 768: px = -z; pz = x; break;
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

bool opponent_waypoint(Image& mem, int entry, std::uint32_t target, int step, std::uint32_t speed) {
    using namespace track_check_ds;
    const std::uint32_t e = std::uint16_t(entry);
    const int k = far_byte(mem, ds_farptr(mem, kPathElements), e);
    const int variant = far_byte(mem, ds_farptr(mem, kPathConnections), e);
    const std::uint32_t attributes = kElementAttributes + kAttributeSize * std::uint32_t(k);
    const std::uint32_t d =
        std::uint16_t(ds_word(mem, attributes) + connection::kSize * std::uint32_t(variant & 15));
    const int count = ds_byte(mem, d + connection::kGeometryIndex);

    if (speed != 0) {
        const std::uint32_t index = ds_byte(mem, attributes + 9) + ds_byte(mem, d + connection::kSpeedIndex);
        set_ds_byte(mem, speed, ds_byte(mem, game_state_ds::kTargetSpeeds + index));
    }

    // Entered through end 1 the points run backwards: from the second list,
    // or from the first with the two ends of each segment swapped.
    const bool reversed = (variant & 0x10) != 0;
    const std::uint32_t j = std::uint32_t(reversed ? count - step - 1 : step);
    const std::uint32_t first = ds_word(mem, d + connection::kGeometry);
    const std::uint32_t second = ds_word(mem, d + connection::kGeometryAlt);
    SegmentEnd a, b;
    if (!reversed) {
        a = read_end(mem, first + 12u * j);
        b = read_end(mem, first + 12u * j + 6);
    } else if (second != 0) {
        a = read_end(mem, second + 12u * j);
        b = read_end(mem, second + 12u * j + 6);
    } else {
        b = read_end(mem, first + 12u * j);
        a = read_end(mem, first + 12u * j + 6);
    }
    const int orientation = ds_word(mem, d + connection::kRotation);
    quarter_turn(orientation, a.x, a.z);
    quarter_turn(orientation, b.x, b.z);

    // The path tables of the track check give the piece's tile. (DS:0x9F6A
    // cannot hold the rows: it lies inside the opponent's simulation block.)
    const int col = std::int8_t(far_byte(mem, ds_farptr(mem, kPathColumns), e));
    const int row = std::int8_t(far_byte(mem, ds_farptr(mem, kPathRows), e));
    const FarPtr terrain = ds_farptr(mem, kTerrainGrid);
    const int t = far_byte(mem, terrain, std::uint32_t(ds_word(mem, kTerrainRows + 2 * row) + col));
    if (a.y != kNoHeight && t == kRaisedGround) {
        a.y += ds_sword(mem, kRaisedHeight);
        b.y += ds_sword(mem, kRaisedHeight);
    }

    const int flags = ds_byte(mem, attributes + 11);
    const int x0 = ds_sword(mem, ((flags & 2) ? kColumnX2 : kColumnX) + 2 * col);
    const int z0 = ds_sword(mem, ((flags & 1) ? kRowZ2 : kRowZ) + 2 * row);

    // The midpoint is taken before the 16-bit cut, so points on the far side
    // of the map (x or z above 16383) do not overflow.
    const auto put = [&](std::uint32_t offset, int v) { set_ds_word(mem, target + offset, std::uint16_t(v)); };
    put(0, ((a.x + x0) + (b.x + x0)) >> 1);
    put(2, a.y == kNoHeight ? kNoHeight : (a.y + b.y) >> 1);
    put(4, ((a.z + z0) + (b.z + z0)) >> 1);
    put(6, a.x + x0);
    put(8, a.y);
    put(10, a.z + z0);
    put(12, b.x + x0);
    put(14, b.y);
    put(16, b.z + z0);
    set_ds_byte(mem, target + 18, second != 0 ? 1 : 0);
    return count == step + 1;
}

bool opponent_waypoint(World& world, int entry, int target, int step, int speed) {
    return opponent_waypoint(world.memory, entry, std::uint16_t(target), step, std::uint16_t(speed));
}

void opponent_substep(World& world, int i, int n, int count) {
    Image& mem = world.memory;
    const bool last = n <= 0 || i == n - 1;
    const int fps = ds_sword(mem, game_state_ds::kFramesPerSecond);
    int rate = fps == 20 ? 8 : 16;
    if (n > 0) rate = substep_share(rate, i, n);

    const bool retargeted = ds_sword(mem, at(rec::kWheelAngle)) != 0 || ds_byte(mem, kFloatWorld) == 2;
    const Fixed3 o = classic_position(mem, kOpp);
    const Fixed3 p = classic_position(mem, kPlayerRecord);
    set_ds_byte(mem, at(rec::kDriving), 0);
    set_ds_byte(mem, kOvertakingSide, 0);
    const FixedMatrix m = opponent_rotation(mem);
    set_ds_byte(mem, at(rec::kDriving), 1);

    const int stateBefore = ds_byte(mem, at(rec::kRaceState));
    const bool crashed = stateBefore != 0;
    if (crashed) {
        if (ds_word(mem, at(rec::kSpeed2)) == 0) set_ds_byte(mem, at(rec::kDriving), 0);
    } else {
        steer(world, o, p, m, retargeted, rate);
    }

    int mode = throttle_mode(mem, crashed, i, n, fps);
    if (world.phys.crash >= 1 && world.phys.crash <= 6) unstuck(world, crashed, last, mode);

    update_opponent_car(world, mode, count, n > 0 ? i : -1);

    if (world.phys.wreck && stateBefore == 0 && ds_byte(mem, at(rec::kRaceState)) == 1) {
        // A wrecked car drives on at a third of its speed.
        for (std::uint32_t field : {rec::kSpeed, rec::kSpeed2})
            set_ds_word(mem, at(field), std::uint16_t(js_to_uint32(js_round(ds_word(mem, at(field)) * 0.3)) & 0xFFFF));
    }

    if (ds_byte(mem, at(rec::kRaceState)) == 0) {
        const Fixed3 u = FixedRotation::apply(difference(read_point(mem, at(rec::kAim)), o), opponent_rotation(mem));
        set_ds_word(mem, at(rec::kAimHeading), std::uint16_t(classic_atan2(mem, -u[0], u[2]) & 0x3FF));
    }

    if (ds_byte(mem, at(rec::kLaps)) != 0) {
        // The finish line runs across the start tile's centre, square to the start heading.
        const int a = ds_sword(mem, track_check_ds::kStartHeading);
        const int c = ds_byte(mem, track_check_ds::kStartColumn);
        const int r = ds_byte(mem, track_check_ds::kStartRow);
        const int z0 = ds_sword(mem, track_check_ds::kRowZ + 2u * std::uint32_t(r));
        const int x0 = ds_sword(mem, track_check_ds::kColumnX + 2u * std::uint32_t(c));
        const int side = wrap16(std::int64_t(fx_mul(z0 - o[2], classic_sin(mem, a + 256))) +
                                fx_mul(x0 - o[0], classic_sin(mem, a)));
        if (side < 0) car_event(world, kCarEventFinish, 1);
    }
}

void step_opponent(World& world, int subSteps, bool subStepped) {
    Image& mem = world.memory;
    if (ds_byte(mem, game_state_ds::kOpponentNumber) == 0 || ds_byte(mem, kFloatWorld) == 0) return;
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
        for (int i = 0; i < n; ++i) {
            const int before = ds_byte(mem, at(rec::kRaceState));
            opponent_substep(world, i, n, n);
            if (before != kFinished && ds_byte(mem, at(rec::kRaceState)) == kFinished)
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
