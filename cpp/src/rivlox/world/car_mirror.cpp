// Loading a car state from its classic record and resyncing a live one.
#include "world/car_mirror.hpp"

#include <cstddef>

#include "world/car_state.hpp"
#include "rivlox/image.hpp"
#include "world/world.hpp"

namespace rivlox {

const std::array<CarWordField, 20> kCarWordFields = {{
    {"car_speed", &CarState::car_speed, 42, 1},
    {"car_speed2", &CarState::car_speed2, 44, 1},
    {"car_lastspeed", &CarState::car_lastspeed, 46, 1},
    {"car_currpm", &CarState::car_currpm, 34, 1},
    {"car_lastrpm", &CarState::car_lastrpm, 36, 1},
    {"car_idlerpm2", &CarState::car_idlerpm2, 38, 0},
    {"car_gearratio", &CarState::car_gearratio, 48, 1},
    {"car_gearratioshr8", &CarState::car_gearratioshr8, 50, 1},
    {"car_knob_x", &CarState::car_knob_x, 52, 0},
    {"car_knob_y", &CarState::car_knob_y, 56, 0},
    {"car_knob_x2", &CarState::car_knob_x2, 58, 0},
    {"car_knob_y2", &CarState::car_knob_y2, 60, 0},
    {"car_36MwhlAngle", &CarState::car_36MwhlAngle, 54, 0},
    {"car_steeringAngle", &CarState::car_steeringAngle, 32, 0},
    {"car_angle_z", &CarState::car_angle_z, 62, 0},
    {"car_40MfrontWhlAngle", &CarState::car_40MfrontWhlAngle, 64, 0},
    {"field_42", &CarState::field_42, 66, 0},
    {"car_demandedGrip", &CarState::car_demandedGrip, 68, 0},
    {"car_surfacegrip_sum", &CarState::car_surfacegrip_sum, 70, 0},
    {"car_pseudoGravity", &CarState::car_pseudoGravity, 30, 0},
}};

const std::array<CarByteField, 13> kCarByteFields = {{
    {"car_current_gear", &CarState::car_current_gear, 190},
    {"car_changing_gear", &CarState::car_changing_gear, 202},
    {"car_fpsmul2", &CarState::car_fpsmul2, 203},
    {"car_engineLimiterTimer", &CarState::car_engineLimiterTimer, 198},
    {"car_is_braking", &CarState::car_is_braking, 188},
    {"car_is_accelerating", &CarState::car_is_accelerating, 189},
    {"car_transmission", &CarState::car_transmission, 204},
    {"car_sumSurfFrontWheels", &CarState::car_sumSurfFrontWheels, 191},
    {"car_sumSurfRearWheels", &CarState::car_sumSurfRearWheels, 192},
    {"car_sumSurfAllWheels", &CarState::car_sumSurfAllWheels, 193},
    {"car_slidingFlag", &CarState::car_slidingFlag, 199},
    {"car_crashBmpFlag", &CarState::car_crashBmpFlag, 201},
    {"field_CF", &CarState::field_CF, 207},
}};

namespace {

// The only byte field read as a signed byte.
constexpr int kSignedByteOffset = 190;

// Reads the bytes of one car record; offsets wrap in the data segment.
struct RecordReader {
    const Image& mem;
    int record;

    std::uint8_t b(int o) const { return ds_byte(mem, std::uint32_t(record + o)); }
    std::uint16_t w(int o) const { return ds_word(mem, std::uint32_t(record + o)); }
    std::int16_t s(int o) const { return std::int16_t(w(o)); }
    std::int32_t s32(int o) const { return std::int32_t(std::uint32_t(w(o)) | (std::uint32_t(w(o + 2)) << 16)); }
};

// A snapshot byte, zero past its end.
std::uint8_t snap_byte(const std::vector<std::uint8_t>& snapshot, int o) {
    return std::size_t(o) < snapshot.size() ? snapshot[std::size_t(o)] : 0;
}

// Some byte of record bytes [first, first + count) differs from the snapshot.
bool changed(const RecordReader& r, const std::vector<std::uint8_t>& snapshot, int first, int count) {
    for (int o = first; o < first + count; ++o)
        if (r.b(o) != snap_byte(snapshot, o)) return true;
    return false;
}

}  // namespace

void load_car_state(const World& world, int record, CarState& out) {
    const RecordReader r{world.memory, record};
    for (const CarWordField& row : kCarWordFields)
        out.*row.field = row.isUnsigned ? double(r.w(row.offset)) : double(r.s(row.offset));
    for (const CarByteField& row : kCarByteFields)
        out.*row.field = row.offset == kSignedByteOffset ? double(std::int8_t(r.b(row.offset))) : double(r.b(row.offset));
    for (int k = 0; k < 4; ++k) out.wheelSurface[std::size_t(k)] = r.b(194 + k);
    for (int i = 0; i < 3; ++i) out.carAngles[std::size_t(i)] = r.s(24 + 2 * i);
    for (int i = 0; i < 3; ++i) out.carPosition[std::size_t(i)] = r.s32(4 * i);
    for (int k = 0; k < 4; ++k) {
        const std::size_t e = std::size_t(k);
        out.wheelWord76[e] = r.s(76 + 2 * k);
        out.wheelWord84[e] = r.s(84 + 2 * k);
        out.wheelWord100[e] = r.s(100 + 2 * k);
        out.wheelWord108[e] = r.s(108 + 2 * k);
    }
    for (int k = 0; k < 4; ++k) {
        const std::size_t e = std::size_t(k);
        out.wheelVec116[e] = Vec3{double(r.s(116 + 6 * k)), double(r.s(118 + 6 * k)), double(r.s(120 + 6 * k))};
        out.wheelVec140[e] = Vec3{double(r.s(140 + 6 * k)), double(r.s(142 + 6 * k)), double(r.s(144 + 6 * k))};
    }
    out.recordByte200 = r.b(200);
}

void sync_car_state(const World& world, int record, CarState& live, const std::vector<std::uint8_t>& snapshot) {
    const RecordReader r{world.memory, record};
    CarState fresh;
    load_car_state(world, record, fresh);

    for (const CarWordField& row : kCarWordFields)
        if (changed(r, snapshot, row.offset, 2)) live.*row.field = fresh.*row.field;
    for (const CarByteField& row : kCarByteFields)
        if (changed(r, snapshot, row.offset, 1)) live.*row.field = fresh.*row.field;
    if (changed(r, snapshot, 0x00, 12)) live.carPosition = fresh.carPosition;
    if (changed(r, snapshot, 0x18, 6)) live.carAngles = fresh.carAngles;

    // A changed per-wheel group is taken whole: entries 4 .. 7 become the
    // fresh state's zeros and the count goes back to the record's 4 wheels.
    if (changed(r, snapshot, 0x4C, 8)) {
        live.wheelWord76 = fresh.wheelWord76;
        live.wheelArrayCounts[0] = 4;
    }
    if (changed(r, snapshot, 0x54, 8)) {
        live.wheelWord84 = fresh.wheelWord84;
        live.wheelArrayCounts[1] = 4;
    }
    if (changed(r, snapshot, 0x64, 8)) {
        live.wheelWord100 = fresh.wheelWord100;
        live.wheelArrayCounts[2] = 4;
    }
    if (changed(r, snapshot, 0x6C, 8)) {
        live.wheelWord108 = fresh.wheelWord108;
        live.wheelArrayCounts[3] = 4;
    }
    if (changed(r, snapshot, 0xC2, 4)) {
        live.wheelSurface = fresh.wheelSurface;
        live.wheelCount = 4;
    }
    if (changed(r, snapshot, 0x74, 24)) {
        live.wheelVec116 = fresh.wheelVec116;
        live.wheelArrayCounts[4] = 4;
    }
    if (changed(r, snapshot, 0x8C, 24)) live.wheelVec140 = fresh.wheelVec140;
    if (changed(r, snapshot, 0xC8, 1)) live.recordByte200 = fresh.recordByte200;
}

}  // namespace rivlox
