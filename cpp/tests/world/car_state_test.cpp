// The car state record, its load from a classic record, the resync and the
// write-back.
#include <algorithm>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "records/car_mirror.hpp"
#include "records/car_state.hpp"
#include "records/vehicle_desc.hpp"
#include "world_fixture.hpp"

namespace rivlox {
namespace {

using test::make_world;
using test::record_bytes;
using test::set_record_byte;
using test::set_record_word;

constexpr int P = kPlayerRecord;

TEST(CarState, FreshStateHasItsStartValues) {
    const CarState c;
    EXPECT_EQ(c.handbrake, -1);
    EXPECT_EQ(c.reversing, -1);
    EXPECT_EQ(c.wheelCount, 4);
    for (int n : c.wheelArrayCounts) EXPECT_EQ(n, 4);
    EXPECT_EQ(c.loadShareCount, 4);
    EXPECT_EQ(c.wheelContactCount, 4);
    EXPECT_EQ(c.trailerWheelLoadState, 1);
    EXPECT_EQ(c.chassisOrientation, (std::array<double, 4>{1, 0, 0, 0}));
    EXPECT_EQ(c.trailerRot, (std::array<double, 4>{1, 0, 0, 0}));
    EXPECT_EQ(c.tipEdge, -1.0);
    EXPECT_FALSE(c.downforceLevel.set);
}

TEST(CarState, AssignmentFromATemporaryTakesTheContainers) {
    CarState source;
    source.car_speed = 12.25;
    source.bikeStateVector = {1, 2, 3};
    source.carId = std::string("AB\0C", 4);
    CarState copy(source);
    EXPECT_EQ(copy.bikeStateVector, source.bikeStateVector);
    EXPECT_EQ(copy.carId, source.carId);
    EXPECT_NE(copy.bikeStateVector.data(), source.bikeStateVector.data());

    CarState target;
    target = std::move(source);
    EXPECT_EQ(target.car_speed, 12.25);
    EXPECT_EQ(target.bikeStateVector, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(target.carId.size(), 4u);
    EXPECT_TRUE(source.bikeStateVector.empty());  // NOLINT(bugprone-use-after-move): the rule under test
    EXPECT_TRUE(source.carId.empty());
}

TEST(VehicleDesc, DefaultsMatchTheChassisModelStart) {
    const VehicleDesc d;
    EXPECT_EQ(d.wheelCount, 4);
    for (const VehicleDesc::Wheel& w : d.wheels) {
        EXPECT_EQ(w.R, 8.0);
        EXPECT_EQ(w.w, 6.0);
        EXPECT_EQ(w.r, 0.9);
        EXPECT_EQ(w.loadShare, 0.25);
        EXPECT_EQ(w.partner, -1);
    }
    EXPECT_EQ(d.mass, 1300.0);
    EXPECT_EQ(d.gravity, 6.86);
    EXPECT_EQ(d.gripGravity, 9.81);
    EXPECT_EQ(d.restLengths[0], 384.0);
    EXPECT_EQ(d.restLengths[1], 384.0);
    EXPECT_EQ(d.frontLoadShare, 0.5);
    EXPECT_EQ(d.chassisVariant, 1);
}

TEST(CarStateLoad, WordsBytesAndSignedness) {
    auto w = make_world();
    set_record_word(*w, P, 42, 0x8000);   // car_speed, unsigned
    set_record_word(*w, P, 32, 0x8000);   // car_steeringAngle, signed
    set_record_word(*w, P, 44, 0xFFFF);   // car_speed2
    set_record_word(*w, P, 38, 0xFFFF);   // car_idlerpm2, signed
    set_record_byte(*w, P, 190, 0xFF);    // car_current_gear, signed byte
    set_record_byte(*w, P, 201, 0xFF);    // car_crashBmpFlag
    set_record_byte(*w, P, 207, 0x80);    // field_CF
    set_record_byte(*w, P, 196, 3);       // wheel 2 surface
    set_record_word(*w, P, 26, 0xFC00);   // pitch -1024
    set_record_word(*w, P, 90, 0xFFFE);   // wheelWord84[3]
    set_record_word(*w, P, 132, 0x0005);  // wheelVec116[2].z
    set_record_word(*w, P, 146, 0xFFF0);  // wheelVec140[1].x
    set_record_byte(*w, P, 200, 0x42);
    CarState c;
    c.wheelArrayCounts[0] = 6;
    load_car_state(*w, P, c);
    EXPECT_EQ(c.car_speed, 32768.0);
    EXPECT_EQ(c.car_steeringAngle, -32768.0);
    EXPECT_EQ(c.car_speed2, 65535.0);
    EXPECT_EQ(c.car_idlerpm2, -1.0);
    EXPECT_EQ(c.car_current_gear, -1.0);
    EXPECT_EQ(c.car_crashBmpFlag, 255.0);
    EXPECT_EQ(c.field_CF, 128.0);
    EXPECT_EQ(c.wheelSurface[2], 3.0);
    EXPECT_EQ(c.carAngles[1], -1024.0);
    EXPECT_EQ(c.wheelWord84[3], -2.0);
    EXPECT_EQ(c.wheelVec116[2].z, 5.0);
    EXPECT_EQ(c.wheelVec140[1].x, -16.0);
    EXPECT_EQ(c.recordByte200, 66.0);
    EXPECT_EQ(c.wheelArrayCounts[0], 6) << "the load leaves the counts";
}

TEST(CarStateLoad, PositionsAreSigned32BitValues) {
    struct Case {
        std::uint16_t low, high;
        double value;
    };
    for (const Case k : {Case{0x0000, 0xFFFF, -65536.0}, Case{0xFFFF, 0x0000, 65535.0}, Case{0xFFFF, 0xFFFF, -1.0},
                         Case{0x0000, 0x8000, -2147483648.0}}) {
        auto w = make_world();
        for (int axis = 0; axis < 3; ++axis) {
            set_record_word(*w, P, 4 * axis, k.low);
            set_record_word(*w, P, 4 * axis + 2, k.high);
        }
        CarState c;
        load_car_state(*w, P, c);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(c.carPosition[std::size_t(axis)], k.value) << k.low << " " << k.high;
    }
}

TEST(CarStateSync, UnchangedRecordKeepsTheFractions) {
    auto w = make_world();
    set_record_word(*w, P, 42, 1000);
    CarState live;
    load_car_state(*w, P, live);
    live.car_speed = 1000.375;
    live.carPosition[0] = 17.5;
    live.wheelWord76[5] = 3.25;
    const std::vector<std::uint8_t> snapshot = record_bytes(*w, P);
    sync_car_state(*w, P, live, snapshot);
    EXPECT_EQ(live.car_speed, 1000.375);
    EXPECT_EQ(live.carPosition[0], 17.5);
    EXPECT_EQ(live.wheelWord76[5], 3.25);
}

TEST(CarStateSync, OnlyChangedGroupsAreReloaded) {
    auto w = make_world();
    CarState live;
    load_car_state(*w, P, live);
    live.car_speed = 0.5;
    live.car_speed2 = 0.25;
    live.carPosition[1] = 0.75;
    live.wheelSurface[6] = 4.0;
    live.wheelCount = 6;
    const std::vector<std::uint8_t> snapshot = record_bytes(*w, P);

    set_record_byte(*w, P, 43, 0x01);  // high byte of car_speed
    sync_car_state(*w, P, live, snapshot);
    EXPECT_EQ(live.car_speed, 256.0);
    EXPECT_EQ(live.car_speed2, 0.25);
    EXPECT_EQ(live.carPosition[1], 0.75);
    EXPECT_EQ(live.wheelSurface[6], 4.0);

    set_record_byte(*w, P, 195, 2);  // one surface byte: all eight entries and the count
    sync_car_state(*w, P, live, snapshot);
    EXPECT_EQ(live.wheelSurface[1], 2.0);
    EXPECT_EQ(live.wheelSurface[6], 0.0);
    EXPECT_EQ(live.wheelCount, 4);
    EXPECT_EQ(live.carPosition[1], 0.75);

    set_record_byte(*w, P, 9, 0x01);  // z position
    sync_car_state(*w, P, live, snapshot);
    EXPECT_EQ(live.carPosition[1], 0.0) << "the position is taken as a whole";
    EXPECT_EQ(live.carPosition[2], 256.0);
}

TEST(CarStateStore, LoadThenStoreGivesTheSameRecord) {
    auto w = make_world();
    std::uint32_t seed = 12345;
    for (int i = 0; i < kCarRecordSize; ++i) {
        seed = seed * 1103515245u + 12345u;
        set_record_byte(*w, P, i, std::uint8_t(seed >> 16));
    }
    const std::vector<std::uint8_t> before = record_bytes(*w, P);
    CarState c;
    load_car_state(*w, P, c);
    // Bytes the mirror does not carry are left as they are by the write-back.
    store_car_state(*w, P, c);
    EXPECT_EQ(record_bytes(*w, P), before);
}

// A record that wraps at the top of the data segment, or runs past the end of
// a short image, is written byte by byte with the same values as one in place:
// the wrapped bytes land at the segment's start, bytes past the image are dropped.
TEST(CarStateStore, RecordsThatWrapOrLeaveTheImageGetTheSameBytes) {
    auto w = make_world();
    std::uint32_t seed = 777;
    for (int i = 0; i < kCarRecordSize; ++i) {
        seed = seed * 1103515245u + 12345u;
        set_record_byte(*w, P, i, std::uint8_t(seed >> 16));
    }
    CarState c;
    load_car_state(*w, P, c);
    const std::vector<std::uint8_t> expected = record_bytes(*w, P);
    const auto bytes_at = [&](int record) {
        std::vector<std::uint8_t> out;
        for (int i = 0; i < kCarRecordSize; ++i)
            out.push_back(ds_get(w->memory, ds_bytes_of(ds_record_at<CarRecord>(record))[i]));
        return out;
    };
    // Bytes the mirror does not carry stay as they are, so each place starts
    // with the record's bytes.
    const auto copy_to = [&](int record) {
        for (int i = 0; i < kCarRecordSize; ++i)
            ds_set(w->memory, ds_bytes_of(ds_record_at<CarRecord>(record))[i], expected[std::size_t(i)]);
    };

    const int wrapping = 0x10000 - 100;
    copy_to(wrapping);
    std::fill_n(w->memory.begin() + ds_address(0), 8, std::uint8_t(0));
    store_car_state(*w, wrapping, c);
    EXPECT_EQ(bytes_at(wrapping), expected);
    EXPECT_EQ(w->memory[ds_address(0)], expected[100]) << "byte 100 wraps to DS:0";

    // The image ends 50 bytes into the record: the bytes before stay right,
    // the rest read as zero, nothing is written past the end.
    const int tail = 0x9000;
    copy_to(tail);
    w->memory.resize(ds_address(std::uint32_t(tail)) + 50);
    std::fill_n(w->memory.begin() + ds_address(std::uint32_t(tail)), 12, std::uint8_t(0));
    store_car_state(*w, tail, c);
    const std::vector<std::uint8_t> cut = bytes_at(tail);
    EXPECT_TRUE(std::equal(cut.begin(), cut.begin() + 50, expected.begin()));
    EXPECT_TRUE(std::all_of(cut.begin() + 50, cut.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(w->memory.size(), ds_address(std::uint32_t(tail)) + 50);
}

TEST(CarStateStore, ClampsRoundsAndWraps) {
    auto w = make_world();
    CarState c;
    c.car_speed = 70000.0;       // unsigned: clamped to 65535
    c.car_speed2 = -5.0;         // unsigned: clamped to 0
    c.car_steeringAngle = -1.5;  // ECMAScript rounding: -1
    c.car_angle_z = 65537.0;     // signed: wraps to 1
    c.car_current_gear = -1.0;   // byte 0xFF
    c.wheelSurface[0] = 2.75;    // truncated, not rounded
    c.carPosition[0] = -0.5;     // floor: -1
    c.recordByte200 = 257.9;
    store_car_state(*w, P, c);
    EXPECT_EQ(ds_get(w->memory, ds::kPlayerRecord[car_record::kSpeed]), 65535);
    EXPECT_EQ(ds_get(w->memory, ds::kPlayerRecord[car_record::kSpeed2]), 0);
    EXPECT_EQ(std::uint16_t(ds_get(w->memory, ds::kPlayerRecord[car_record::kSteeringAngle])), 0xFFFF);
    EXPECT_EQ(std::uint16_t(ds_get(w->memory, ds::kPlayerRecord[car_record::kAngleZ])), 1);
    EXPECT_EQ(std::uint8_t(ds_get(w->memory, ds::kPlayerRecord[car_record::kCurrentGear])), 0xFF);
    EXPECT_EQ(ds_get(w->memory, ds::kPlayerRecord[car_record::kWheelSurface[0]]), 2);
    EXPECT_EQ(ds_get(w->memory, ds::kPlayerRecord[car_record::kPosition[0]]), -1);
    EXPECT_EQ(ds_get(w->memory, ds::kPlayerRecord[car_record::kHitMarker]), 1);
}

// A value that is infinite or NaN never reaches the record: the field keeps
// its last value, the mirror takes it back, and the World counts each one.
TEST(CarStateStore, NonFiniteValuesKeepTheRecordsLastValue) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    auto w = make_world();
    using namespace car_record;
    const DsRecord<CarRecord> rec = ds::kPlayerRecord;
    ds_set(w->memory, rec[kSpeed2], 1234);
    ds_set(w->memory, rec[kSteeringAngle], -10);
    ds_set(w->memory, rec[kCrashBmpFlag], 1);
    ds_set(w->memory, rec[kPitch], 77);
    ds_set(w->memory, rec[kPosition[1]], 0x15678);
    ds_set(w->memory, rec[kWheelWord84[1]], 40);
    ds_set(w->memory, rec[kWheelVectors[4 + 2][point3::kZ]], -2);  // corner point 2
    CarState c;
    load_car_state(*w, P, c);
    c.car_speed2 = kNaN;
    c.car_steeringAngle = -kInf;
    c.car_crashBmpFlag = kNaN;
    c.carAngles[1] = kInf;
    c.carPosition[1] = kNaN;
    c.wheelWord84[1] = kNaN;
    c.wheelVec140[2].z = -kInf;
    c.car_speed = 999;  // a finite value is written as ever
    const std::vector<std::uint8_t> before = record_bytes(*w, P);
    store_car_state(*w, P, c);

    EXPECT_EQ(ds_get(w->memory, rec[kSpeed]), 999);
    ds_set(w->memory, rec[kSpeed], 0);
    EXPECT_EQ(record_bytes(*w, P), before) << "only the finite car_speed was written";
    EXPECT_EQ(w->nonFiniteWriteBacks, 7);
    EXPECT_EQ(c.car_speed2, 1234);
    EXPECT_EQ(c.car_steeringAngle, -10);
    EXPECT_EQ(c.car_crashBmpFlag, 1);
    EXPECT_EQ(c.carAngles[1], 77);
    EXPECT_EQ(c.carPosition[1], 0x15678);
    EXPECT_EQ(c.wheelWord84[1], 40);
    EXPECT_EQ(c.wheelVec140[2].z, -2);

    // A finite state counts nothing.
    store_car_state(*w, P, c);
    EXPECT_EQ(w->nonFiniteWriteBacks, 7);
}

TEST(CarStateStore, CustomBodyWheelSlotsPickTheEntries) {
    auto w = make_world();
    CarState c;
    c.customBody = true;
    c.carId = "VEH1";
    VehicleDef body;
    body.N = 6;
    body.slots = {5, 4, 99, 0};  // a slot outside the arrays falls back to the record wheel
    w->customBodies["VEH1"] = body;
    for (std::size_t i = 0; i < 8; ++i) c.wheelWord84[i] = double(10 + i);
    store_car_state(*w, P, c);
    EXPECT_EQ(std::uint16_t(ds_get(w->memory, ds::kPlayerRecord[car_record::kWheelWord84[0]])), 15);
    EXPECT_EQ(std::uint16_t(ds_get(w->memory, ds::kPlayerRecord[car_record::kWheelWord84[1]])), 14);
    EXPECT_EQ(std::uint16_t(ds_get(w->memory, ds::kPlayerRecord[car_record::kWheelWord84[2]])), 12);
    EXPECT_EQ(std::uint16_t(ds_get(w->memory, ds::kPlayerRecord[car_record::kWheelWord84[3]])), 10);
}

}  // namespace
}  // namespace rivlox
