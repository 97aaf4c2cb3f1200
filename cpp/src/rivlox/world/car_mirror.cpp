// Loading a car state from its classic record and resyncing a live one.
#include "records/car_mirror.hpp"

#include <cstddef>
#include <type_traits>

#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rivlox/image.hpp"

namespace rivlox {

namespace {

using namespace car_record;

// A row of the word table: the field's signedness comes from its type.
template <class T>
constexpr CarWordField word_row(const char* name, double CarState::*member, DsField<CarRecord, T> field) {
    // The flag decides how the word is widened: a field typed unsigned is loaded as 0 .. 65535 and
    // clamped to that range when stored, a signed one is loaded as -32768 .. 32767. Changing the
    // field's type therefore changes both directions.
    return CarWordField{name, member, field.offset, std::is_unsigned_v<T> ? std::uint8_t(1) : std::uint8_t(0)};
}

template <class T>
constexpr CarByteField byte_row(const char* name, double CarState::*member, DsField<CarRecord, T> field) {
    // A byte row carries no signedness, so the loader and the store tell the one signed byte apart
    // by its offset.
    return CarByteField{name, member, field.offset};
}

// The only byte field read as a signed byte.
constexpr int kSignedByteOffset = kCurrentGear.offset;

}  // namespace

// Loading, resyncing and store_car_state all walk this table, so a row added here takes part in
// all three. The array size must follow the rows: too few rows still compile and leave
// value-initialised entries at the end.
const std::array<CarWordField, 20> kCarWordFields = {{
    word_row("car_speed", &CarState::car_speed, kSpeed),
    word_row("car_speed2", &CarState::car_speed2, kSpeed2),
    word_row("car_lastspeed", &CarState::car_lastspeed, kLastSpeed),
    word_row("car_currpm", &CarState::car_currpm, kCurrRpm),
    word_row("car_lastrpm", &CarState::car_lastrpm, kLastRpm),
    word_row("car_idlerpm2", &CarState::car_idlerpm2, kIdleRpm2),
    word_row("car_gearratio", &CarState::car_gearratio, kGearRatio),
    word_row("car_gearratioshr8", &CarState::car_gearratioshr8, kGearRatioShr8),
    word_row("car_knob_x", &CarState::car_knob_x, kKnobX),
    word_row("car_knob_y", &CarState::car_knob_y, kKnobY),
    word_row("car_knob_x2", &CarState::car_knob_x2, kKnobX2),
    word_row("car_knob_y2", &CarState::car_knob_y2, kKnobY2),
    word_row("car_wheelAngle", &CarState::car_wheelAngle, kWheelAngle),
    word_row("car_steeringAngle", &CarState::car_steeringAngle, kSteeringAngle),
    word_row("car_angle_z", &CarState::car_angle_z, kAngleZ),
    word_row("car_40MfrontWhlAngle", &CarState::car_40MfrontWhlAngle, kFrontWheelAngle),
    word_row("field_42", &CarState::field_42, kField42),
    word_row("car_demandedGrip", &CarState::car_demandedGrip, kDemandedGrip),
    word_row("car_surfacegrip_sum", &CarState::car_surfacegrip_sum, kSurfaceGripSum),
    word_row("car_pseudoGravity", &CarState::car_pseudoGravity, kPseudoGravity),
}};

const std::array<CarByteField, 13> kCarByteFields = {{
    byte_row("car_current_gear", &CarState::car_current_gear, kCurrentGear),
    byte_row("car_changing_gear", &CarState::car_changing_gear, kChangingGear),
    byte_row("car_fpsmul2", &CarState::car_fpsmul2, kFpsMul2),
    byte_row("car_engineLimiterTimer", &CarState::car_engineLimiterTimer, kEngineLimiterTimer),
    byte_row("car_is_braking", &CarState::car_is_braking, kIsBraking),
    byte_row("car_is_accelerating", &CarState::car_is_accelerating, kIsAccelerating),
    byte_row("car_transmission", &CarState::car_transmission, kTransmission),
    byte_row("car_sumSurfFrontWheels", &CarState::car_sumSurfFrontWheels, kSumSurfFrontWheels),
    byte_row("car_sumSurfRearWheels", &CarState::car_sumSurfRearWheels, kSumSurfRearWheels),
    byte_row("car_sumSurfAllWheels", &CarState::car_sumSurfAllWheels, kSumSurfAllWheels),
    byte_row("car_slidingFlag", &CarState::car_slidingFlag, kSlidingFlag),
    byte_row("car_crashBmpFlag", &CarState::car_crashBmpFlag, kCrashBmpFlag),
    byte_row("field_CF", &CarState::field_CF, kFieldCF),
}};

namespace {

// Reads the fields of one car record; offsets wrap in the data segment.
struct RecordReader {
    // Held by reference, so a reader sees the image as it is at each call and must not outlive the
    // World.
    const Image& mem;
    DsRecord<CarRecord> record;

    template <class T>
    T get(DsField<CarRecord, T> field) const {
        return ds_get(mem, record[field]);
    }
    std::uint8_t b(int o) const { return ds_get(mem, ds_bytes_of(record)[o]); }
    // Little-endian, low byte first: bytes 0x34, 0x12 give 0x1234. Each byte is addressed
    // separately, so a word may straddle the segment's wrap.
    std::uint16_t w(int o) const { return std::uint16_t(b(o) | (b(o + 1) << 8)); }
    // The same 16 bits as two's complement: 0xFFFE becomes -2.
    std::int16_t s(int o) const { return std::int16_t(w(o)); }
};

// The bytes that the first `count` fields of a packed field table span.
template <class T, std::uint32_t N, std::uint32_t Stride>
constexpr int span_of(DsFieldTable<CarRecord, T, N, Stride>, std::uint32_t count) {
    // The stride, not the element size, is multiplied, so bytes lying between two entries are part
    // of the span too.
    return int(Stride * count);
}

// A snapshot byte, zero past its end.
std::uint8_t snap_byte(const std::vector<std::uint8_t>& snapshot, int o) {
    // With an empty or short snapshot, a nonzero record byte past its end counts as changed and a
    // zero one does not.
    return std::size_t(o) < snapshot.size() ? snapshot[std::size_t(o)] : 0;
}

// Some byte of record bytes [first, first + count) differs from the snapshot.
bool changed(const RecordReader& r, const std::vector<std::uint8_t>& snapshot, int first, int count) {
    // Raw bytes are compared, not the doubles, because the live values may hold fractions that the
    // record's integers cannot show.
    for (int o = first; o < first + count; ++o)
        if (r.b(o) != snap_byte(snapshot, o)) return true;
    return false;
}

}  // namespace

// Fills only what the record holds. The per-wheel arrays get entries 0 .. 3, and whatever else
// `out` contains, wheel counts included, stays as the caller left it.
void load_car_state(const World& world, int record, CarState& out) {
    const RecordReader r{world.memory, ds_record_at<CarRecord>(record)};
    // The word 0xFFF0 loads as 65520 in an unsigned row and as -16 in a signed one.
    for (const CarWordField& row : kCarWordFields)
        out.*row.field = row.isUnsigned ? double(r.w(row.offset)) : double(r.s(row.offset));
    // The current gear byte 0xFF loads as -1; in another row it would be 255.
    for (const CarByteField& row : kCarByteFields)
        out.*row.field =
            row.offset == kSignedByteOffset ? double(std::int8_t(r.b(row.offset))) : double(r.b(row.offset));
    for (int k = 0; k < 4; ++k) out.wheelSurface[std::size_t(k)] = r.get(kWheelSurface[k]);
    for (int i = 0; i < 3; ++i) out.carAngles[std::size_t(i)] = r.get(kAngles[i]);
    for (int i = 0; i < 3; ++i) out.carPosition[std::size_t(i)] = r.get(kPosition[i]);
    for (int k = 0; k < 4; ++k) {
        const std::size_t e = std::size_t(k);
        out.wheelWord76[e] = r.get(kWheelWord76[k]);
        out.wheelWord84[e] = r.get(kWheelWord84[k]);
        out.wheelWord100[e] = r.get(kWheelWord100[k]);
        out.wheelWord108[e] = r.get(kWheelWord108[k]);
    }
    // The record keeps eight points in one table: 0 .. 3 go to wheelVec116 and 4 .. 7 to
    // wheelVec140.
    const auto vector = [&](int k) {
        const auto v = kWheelVectors[k];
        return Vec3{double(r.get(v[point3::kX])), double(r.get(v[point3::kY])), double(r.get(v[point3::kZ]))};
    };
    for (int k = 0; k < 4; ++k) {
        out.wheelVec116[std::size_t(k)] = vector(k);
        out.wheelVec140[std::size_t(k)] = vector(k + 4);
    }
    out.recordByte200 = r.get(kHitMarker);
}

// Takes over only what was written to the record since the snapshot, whose byte 0 must be the
// record's byte 0. A live speed of 1000.4 is stored as 1000; while those bytes match the snapshot
// the live 1000.4 survives, and once they read 1200 the live value becomes 1200.0.
void sync_car_state(const World& world, int record, CarState& live, const std::vector<std::uint8_t>& snapshot) {
    const RecordReader r{world.memory, ds_record_at<CarRecord>(record)};
    CarState fresh;
    load_car_state(world, record, fresh);

    // A change in either byte replaces the whole value, its fraction included.
    for (const CarWordField& row : kCarWordFields)
        if (changed(r, snapshot, row.offset, 2)) live.*row.field = fresh.*row.field;
    for (const CarByteField& row : kCarByteFields)
        if (changed(r, snapshot, row.offset, 1)) live.*row.field = fresh.*row.field;
    // The three coordinates go together: a change on one axis also drops the fractions of the
    // other two.
    if (changed(r, snapshot, kPosition.offset, span_of(kPosition, 3))) live.carPosition = fresh.carPosition;
    if (changed(r, snapshot, kAngles.offset, span_of(kAngles, 3))) live.carAngles = fresh.carAngles;

    // A changed per-wheel group is taken whole: entries 4 .. 7 become the
    // fresh state's zeros and the count goes back to the record's 4 wheels.
    if (changed(r, snapshot, kWheelWord76.offset, span_of(kWheelWord76, 4))) {
        live.wheelWord76 = fresh.wheelWord76;
        live.wheelArrayCounts[0] = 4;
    }
    if (changed(r, snapshot, kWheelWord84.offset, span_of(kWheelWord84, 4))) {
        live.wheelWord84 = fresh.wheelWord84;
        live.wheelArrayCounts[1] = 4;
    }
    if (changed(r, snapshot, kWheelWord100.offset, span_of(kWheelWord100, 4))) {
        live.wheelWord100 = fresh.wheelWord100;
        live.wheelArrayCounts[2] = 4;
    }
    if (changed(r, snapshot, kWheelWord108.offset, span_of(kWheelWord108, 4))) {
        live.wheelWord108 = fresh.wheelWord108;
        live.wheelArrayCounts[3] = 4;
    }
    // The surfaces are counted by wheelCount itself, not by an entry of wheelArrayCounts.
    if (changed(r, snapshot, kWheelSurface.offset, span_of(kWheelSurface, 4))) {
        live.wheelSurface = fresh.wheelSurface;
        live.wheelCount = 4;
    }
    if (changed(r, snapshot, kWheelVectors.offset, span_of(kWheelVectors, 4))) {
        live.wheelVec116 = fresh.wheelVec116;
        live.wheelArrayCounts[4] = 4;
    }
    // The second half of the point table is compared on its own, so a change in points 0 .. 3
    // leaves wheelVec140 alone. No count is reset with it.
    if (changed(r, snapshot, kWheelVectors[4].offset, span_of(kWheelVectors, 4))) live.wheelVec140 = fresh.wheelVec140;
    if (changed(r, snapshot, kHitMarker.offset, 1)) live.recordByte200 = fresh.recordByte200;
}

}  // namespace rivlox
