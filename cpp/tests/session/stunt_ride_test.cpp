// The default car model on the built-in stunt element shapes: the sample ring
// with the straight north of the start line replaced by one element that lies
// on a built-in shape (the straight's connections, so the track check passes),
// raced at collision level 2, the lowest at which the element collision
// follows the shape meshes. The car rides the loop upside down and comes out
// on its wheels, drives along the half-pipe, through the tunnel and over the
// bridge without falling through a surface; at collision level 3, where the
// spiral's walls hold it, it climbs the spiral round its whole turn; a bank
// lifts it onto the banked turn, round which it leans; and a rewind replays
// the loop bit for bit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "classic/element_mesh.hpp"
#include "rivlox/memory_map.hpp"
#include "rivlox/session.hpp"
#include "rivlox/track_setup.hpp"
#include "session/session_fixture.hpp"
#include "support/sample_files.hpp"
#include "support/world_step_fixture.hpp"

namespace {

using namespace rivlox;
namespace input = world_step_test::input;

constexpr int kSubSteps = 50;
constexpr int kStuntCode = 0x30;  // an element code the sample pieces leave inert
constexpr int kShapeRecord = 10;  // the first shape record the sample pieces leave unnamed
constexpr double kTileCentreX = 13 * 1024 + 512;
constexpr double kTileSouth = 15 * 1024;  // the stunt tile spans z 15360 .. 16384
constexpr double kTileNorth = kTileSouth + 1024;

// How a ride is driven: the car starts where the start line puts it (36
// units east of the road's centre), moved `dx` units east, at `mph`, holds the throttle and steers with `steer` in the
// frames `steerFrom` .. `steerTo`.
struct Drive {
    int dx = 0;
    int mph = 60;
    std::uint8_t steer = 0;
    int steerFrom = 0, steerTo = -1;
    int frames = 160;
};

// An element that lies on a built-in shape: its code takes the attributes of
// the sample piece `like` and names shape record `record`.
struct StuntElement {
    int code;
    int record;
    const char* shape;
    int like;
};

void name_stunt_element(Image& m, const StuntElement& e) {
    for (int i = 0; i < 5; ++i) ds_set(m, ds::kShapeNames[5 * e.record + i], std::uint8_t(i < 4 ? e.shape[i] : 0));
    for (std::uint32_t k = 0; k < ElementAttributes::kSize; ++k)
        ds_set(m, ds_bytes_of(ds::kElementAttributes[e.code])[k],
               ds_get(m, ds_bytes_of(ds::kElementAttributes[e.like])[k]));
    ds_set(m, ds::kElementAttributes[e.code][element_attributes::kShapeRef], std::uint16_t(0x764C + 22 * e.record));
}

// The sample ring after `edit` changed its grid (30 bytes a row, north row
// first) over a base image with the stunt elements.
template <typename Edit>
Image stunt_track(const std::vector<StuntElement>& elements, Edit edit) {
    Image m = test::base_image();
    for (const StuntElement& e : elements) name_stunt_element(m, e);
    TrackSetupInput in = test::request("OKRUH", "ZUBR");
    edit(in.track);
    std::string message;
    EXPECT_EQ(track_setup(m, in, m, &message), 0) << message;
    return m;
}

// A 2 x 2 stunt element beside the ring: its north-west tile at grid row 20,
// column 5, the fillers east, south and south-east; the block's centre at
// (6144, 9216), its south-west corner at (5120, 8192).
void block_beside_the_ring(std::vector<std::uint8_t>& t) {
    t[30 * 20 + 5] = kStuntCode;
    t[30 * 20 + 6] = 0xFF;
    t[30 * 21 + 5] = 0xFE;
    t[30 * 21 + 6] = 0xFD;
}
constexpr double kBlockCentreX = 6 * 1024, kBlockCentreZ = 9 * 1024;

// The ring's stunt tile: the straight north of the start line (grid row 14,
// column 13), with the straight's connections.
Image stunt_ring(const char* shape) {
    return stunt_track({{kStuntCode, kShapeRecord, shape, 0x04}},
                       [](std::vector<std::uint8_t>& t) { t[30 * 14 + 13] = kStuntCode; });
}

void start_on(Session& s, Image m, const Drive& d, int x, int y, int z, const char* settings) {
    clear_element_mesh_cache();
    world_step_test::place_player(m, x + d.dx, y, z, 0, d.mph * 256);
    std::string error;
    ASSERT_TRUE(s.start(m, "", settings, &error)) << error;
}

void start(Session& s, const char* shape, const Drive& d) {
    Image m = stunt_ring(shape);
    const DsRecord<CarRecord> player = ds::kPlayerRecord;
    const auto at = [&](int i) { return std::int32_t(ds_get(m, player[car_record::kPosition[i]]) / 64); };
    start_on(s, m, d, at(0), at(1), at(2), R"({"hz":1000,"coll":2})");
}

struct Ride {
    std::vector<CarPose> poses;
    std::vector<std::uint32_t> hashes;
    int crashFrame = -1;
};

std::uint8_t input_of(const Drive& d, int frame) {
    return std::uint8_t(input::kThrottle | (frame >= d.steerFrom && frame <= d.steerTo ? d.steer : 0));
}

Ride drive(Session& s, const Drive& d) {
    Ride r;
    for (int f = 0; f < d.frames; ++f) {
        s.step_frame(input_of(d, f), kSubSteps);
        r.poses.push_back(s.player_pose());
        r.hashes.push_back(test::frame_hash(s));
        if (r.crashFrame < 0 && s.telemetry().crash != 0) r.crashFrame = f;
    }
    return r;
}

Ride ride(const char* shape, const Drive& d) {
    Session s;
    start(s, shape, d);
    return drive(s, d);
}

// The loop's lane drifts from the west half of the road to the east half on
// the way round, so the driver enters on the west half and steers across
// while the car comes down the far side of the ring.
const Drive kLoopDrive{-100, 100, input::kRight, 55, 75, 160};

TEST(StuntRide, TheCarRidesTheLoopUpsideDownAndLandsOnItsWheels) {
    const Ride r = ride("loop", kLoopDrive);
    EXPECT_EQ(r.crashFrame, -1);
    double lowestUp = 1, highest = 0;
    int topFrame = -1;
    for (std::size_t f = 0; f < r.poses.size(); ++f) {
        const CarPose& p = r.poses[f];
        if (p.up.y < lowestUp) {
            lowestUp = p.up.y;
            topFrame = int(f);
        }
        highest = std::max(highest, p.position.y);
    }
    // Upside down at the top of the ring, some 900 units over the road.
    EXPECT_LT(lowestUp, -0.95);
    EXPECT_GT(highest, 900);
    ASSERT_GE(topFrame, 0);
    const CarPose& top = r.poses[std::size_t(topFrame)];
    EXPECT_GT(top.position.y, 850);
    EXPECT_GT(top.position.z, kTileSouth);
    EXPECT_LT(top.position.z, kTileNorth);
    // The up vector turns through the loop: the nose points up on the way in
    // and down on the way out.
    bool noseUp = false, noseDown = false;
    for (int f = 0; f < topFrame; ++f) noseUp = noseUp || r.poses[std::size_t(f)].forward.y > 0.9;
    for (std::size_t f = std::size_t(topFrame); f < r.poses.size(); ++f)
        noseDown = noseDown || r.poses[f].forward.y < -0.9;
    EXPECT_TRUE(noseUp);
    EXPECT_TRUE(noseDown);
    // Out of the loop on the east half, on its wheels on the road beyond it.
    const CarPose& end = r.poses.back();
    EXPECT_GT(end.up.y, 0.99);
    EXPECT_LT(end.position.y, 20);
    EXPECT_GT(end.position.z, kTileNorth);
    EXPECT_GT(end.position.x, kTileCentreX);
    EXPECT_EQ(end.contactCount, 4);
}

TEST(StuntRide, WithoutSteeringAcrossTheCarMissesTheExitLane) {
    // Round the ring on the entry half the car comes down beside the exit
    // lane instead of on it: the drift is what carries a car out.
    Drive d = kLoopDrive;
    d.steer = 0;
    const Ride r = ride("loop", d);
    EXPECT_LT(r.poses.back().position.z, kTileNorth);
}

TEST(StuntRide, RoadShapesCarryTheCarWithoutFallingThrough) {
    // shape, the lane, the band of the highest point the car reaches over the
    // tile and the least its up vector may lean: on the half-pipe the car
    // runs up the curved wall and banks with it; through the tunnel it stays
    // on the road under the vault; over the bridge it follows the hump.
    struct Case {
        const char* shape;
        int dx;
        double minHigh, maxHigh;
        double minUp, maxLowestUp;
    };
    for (const Case& c : {Case{"hpip", -100, 40, 140, 0.3, 0.8}, Case{"tunn", 36, 0, 12, 0.98, 1},
                          Case{"brid", 36, 120, 160, 0.9, 1}}) {
        SCOPED_TRACE(c.shape);
        Drive d;
        d.dx = c.dx;
        const Ride r = ride(c.shape, d);
        EXPECT_EQ(r.crashFrame, -1);
        double high = 0, lowestUp = 1;
        bool crossed = false;
        for (const CarPose& p : r.poses) {
            if (p.position.z > kTileSouth && p.position.z < kTileNorth) {
                high = std::max(high, p.position.y);
                lowestUp = std::min(lowestUp, p.up.y);
            }
            crossed = crossed || p.position.z > kTileNorth;
            // Never under the road.
            EXPECT_GT(p.position.y, 0);
        }
        EXPECT_TRUE(crossed);
        EXPECT_GE(high, c.minHigh);
        EXPECT_LE(high, c.maxHigh);
        EXPECT_GE(lowestUp, c.minUp);
        EXPECT_LE(lowestUp, c.maxLowestUp);
        // Back on its wheels on the flat road beyond the tile.
        EXPECT_GT(r.poses.back().up.y, 0.99);
    }
}

TEST(StuntRide, TheWallsCarryTheCarUpTheSpiralRoundItsWholeTurn) {
    // The right-hand spiral on the block beside the ring (the wide corner's
    // attributes). The helix winds from its foot east of the block's centre,
    // heading north, once round anticlockwise to 450 above the foot; its
    // lane runs 392 to 632 from the centre.
    Image m = stunt_track({{kStuntCode, kShapeRecord, "rco0", 0x12}}, block_beside_the_ring);
    // Unturned (the wide corner's own orientation is a half turn).
    ds_set(m, ds::kElementAttributes[kStuntCode][element_attributes::kOrientation], 0);
    constexpr double kCentreX = kBlockCentreX, kCentreZ = kBlockCentreZ;
    Drive d;
    d.mph = 40;
    d.frames = 280;
    Session s;
    start_on(s, m, d, int(kCentreX) + 512, 8, int(kCentreZ) - 300, R"({"hz":1000,"coll":3})");
    const Ride r = drive(s, d);
    EXPECT_EQ(r.crashFrame, -1);
    double high = 0, turned = 0, lastAngle = 0;
    bool onHelix = false;
    for (const CarPose& p : r.poses) {
        const double dx = p.position.x - kCentreX, dz = p.position.z - kCentreZ;
        const double angle = std::atan2(dz, dx);
        if (p.position.y > 20) {
            // On the ramp: within the lane, and climbing with the angle turned.
            const double radius = std::sqrt(dx * dx + dz * dz);
            EXPECT_GT(radius, 392);
            EXPECT_LT(radius, 632);
            if (onHelix) {
                double step = angle - lastAngle;
                if (step < -3.2) step += 2 * 3.14159265358979;
                EXPECT_GE(step, 0) << "the car turns anticlockwise only";
                turned += step;
            }
            onHelix = true;
            lastAngle = angle;
        }
        high = std::max(high, p.position.y);
    }
    EXPECT_GT(high, 440);
    EXPECT_GT(turned, 5.5);  // nearly the whole turn above the foot
}

TEST(StuntRide, TheBankRaisesTheCarOntoTheBankedTurnAndItLeansRoundIt) {
    // The banked turn on the block beside the ring (the south-east-to-west
    // wide corner's attributes: a quarter turn about the block's south-west
    // corner from the south side of its south-east tile to the west side of
    // its north-west tile), its outer edge 130 high; and south of it, on the
    // road into it, the bank that raises the outer (east) side to that
    // height. The car climbs the bank, steers left into the turn and leans
    // into it round the whole quarter.
    constexpr int kBankCode = kStuntCode + 1;
    const Image m = stunt_track({{kStuntCode, kShapeRecord, "btur", 0x10}, {kBankCode, kShapeRecord + 1, "lban", 0x04}},
                                [](std::vector<std::uint8_t>& t) {
                                    block_beside_the_ring(t);
                                    t[30 * 22 + 6] = std::uint8_t(kBankCode);
                                });
    constexpr double kAxisX = kBlockCentreX - 1024, kAxisZ = kBlockCentreZ - 1024;
    const Drive d{0, 40, input::kLeft, 45, 999, 200};
    Session s;
    start_on(s, m, d, int(kAxisX) + 1536, 8, int(kAxisZ) - 964, R"({"hz":1000,"coll":2})");
    const Ride r = drive(s, d);
    EXPECT_EQ(r.crashFrame, -1);
    double mostLean = 0, highestOnBank = 0;
    bool round = false;
    for (const CarPose& p : r.poses) {
        const double dx = p.position.x - kAxisX, dz = p.position.z - kAxisZ;
        const double radius = std::sqrt(dx * dx + dz * dz);
        EXPECT_GT(p.position.y, 0);
        if (dz < 0) {
            highestOnBank = std::max(highestOnBank, p.position.y);
        } else if (dx > 0) {
            // In the turn: on its lane (1416 to 1656 from the axis), the up
            // vector tilted towards the axis.
            EXPECT_GT(radius, 1380);
            EXPECT_LT(radius, 1690);
            mostLean = std::max(mostLean, -(p.up.x * dx + p.up.z * dz) / radius);
        } else {
            round = round || dz > 1024;
        }
    }
    EXPECT_GT(highestOnBank, 60);
    EXPECT_GT(mostLean, 0.4);
    EXPECT_TRUE(round);
    EXPECT_GT(r.poses.back().up.y, 0.99);
}

TEST(StuntRide, ARewindReplaysTheLoopBitForBit) {
    const Ride live = ride("loop", kLoopDrive);
    Session s;
    start(s, "loop", kLoopDrive);
    for (int f = 0; f < 100; ++f) s.step_frame(input_of(kLoopDrive, f), kSubSteps);
    // Back into the ring's climb, then on through the top and out again.
    const std::int32_t at = s.rewind(60);
    ASSERT_EQ(at, 40);
    for (int f = at; f < kLoopDrive.frames; ++f) {
        s.step_frame(input_of(kLoopDrive, f), kSubSteps);
        ASSERT_EQ(test::frame_hash(s), live.hashes[std::size_t(f)]) << "frame " << f;
    }
}

}  // namespace
