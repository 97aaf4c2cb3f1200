// The write-back of a car state into its classic record.
#include <cmath>
#include <cstddef>

#include "math/vec_math.hpp"
#include "records/car_mirror.hpp"
#include "records/car_spec.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "rivlox/image.hpp"

namespace rivlox {

namespace {

using namespace car_record;

// The record's bytes seen directly when all of them lie in the image without
// wrapping in the segment (every real record does); otherwise every byte goes
// through the wrapping, bounds-checked data-segment access, which gives the
// same bytes where the record is in the image and drops the rest.
std::uint8_t* contiguous_record(Image& mem, DsRecord<CarRecord> record) {
    if (std::uint32_t(record.offset) + CarRecord::kSize > 0x10000u) return nullptr;
    const std::uint32_t start = ds_address(record);
    if (std::uint64_t(start) + CarRecord::kSize > mem.size()) return nullptr;
    return mem.data() + start;
}

struct RecordWriter {
    World& world;
    Image& mem;
    DsRecord<CarRecord> record;
    std::uint8_t* bytes;  // the record's bytes, or null: see contiguous_record

    std::uint8_t byte_at(int o) const {
        if (bytes && unsigned(o) < CarRecord::kSize) return bytes[o];
        return ds_get(mem, ds_bytes_of(record)[o]);
    }
    // A field of the tables, by its offset: the value cut to the field's width.
    void b(int o, std::uint32_t v) const {
        if (bytes && unsigned(o) < CarRecord::kSize) {
            bytes[o] = std::uint8_t(v & 0xFF);
        } else {
            ds_set(mem, ds_bytes_of(record)[o], std::uint8_t(v & 0xFF));
        }
    }
    void w(int o, std::uint32_t v) const {
        if (bytes && o >= 0 && std::int64_t(o) + 2 <= std::int64_t(CarRecord::kSize)) {
            bytes[o] = std::uint8_t(v & 0xFF);
            bytes[o + 1] = std::uint8_t((v >> 8) & 0xFF);
            return;
        }
        b(o, v & 0xFF);
        b(o + 1, (v >> 8) & 0xFF);
    }
    // A typed field, little-endian, low byte first; one bounds test for a
    // field wholly inside a contiguous record.
    template <class T>
    void put(DsField<CarRecord, T> field, std::uint32_t v) const {
        const std::uint32_t u = std::uint32_t(T(v));
        if (bytes && std::uint64_t(field.offset) + kDsSize<T> <= CarRecord::kSize) {
            for (std::uint32_t i = 0; i < kDsSize<T>; ++i) bytes[field.offset + i] = std::uint8_t(u >> (8 * i));
            return;
        }
        for (std::uint32_t i = 0; i < kDsSize<T>; ++i) b(int(field.offset + i), u >> (8 * i));
    }
    // A float value as a classic word: ECMAScript rounding, then ToUint32.
    void rounded(int o, double v) const { w(o, js_round_to_uint32(v)); }
    template <class T>
    void rounded(DsField<CarRecord, T> field, double v) const {
        put(field, js_round_to_uint32(v));
    }

    // What the record holds now, read as the mirror loads it.
    double word_at(int o, bool isUnsigned) const {
        const std::uint16_t u = std::uint16_t(std::uint32_t(byte_at(o)) | (std::uint32_t(byte_at(o + 1)) << 8));
        return isUnsigned ? double(u) : double(std::int16_t(u));
    }
    template <class T>
    double value_of(DsField<CarRecord, T> field) const {
        std::uint32_t u = 0;
        for (std::uint32_t i = 0; i < kDsSize<T>; ++i) u |= std::uint32_t(byte_at(int(field.offset + i))) << (8 * i);
        return double(T(u));
    }

    // A value that is infinite or NaN never reaches the record: the field
    // keeps the record's last value, the mirror takes that value back, and
    // the World counts it. The record is read only then.
    template <class ReadRecord>
    void keep_finite(double& v, ReadRecord recordValue) const {
        if (std::isfinite(v)) [[likely]]
            return;
        v = recordValue();
        world.nonFiniteWriteBacks += 1;
    }
    template <class T>
    void keep_finite(double& v, DsField<CarRecord, T> field) const {
        keep_finite(v, [&] { return value_of(field); });
    }
    void keep_finite(Vec3& v, DsField<CarRecord, Point3> point) const {
        keep_finite(v.x, point[point3::kX]);
        keep_finite(v.y, point[point3::kY]);
        keep_finite(v.z, point[point3::kZ]);
    }
};

// Entry of the per-wheel arrays that record wheel j takes: the custom body's
// slot j, or j. A slot outside the 8-entry arrays falls back to j.
std::size_t wheel_slot(const VehicleDef* body, int j) {
    if (body && std::size_t(j) < body->slots.size()) {
        const int slot = body->slots[std::size_t(j)];
        if (slot >= 0 && slot < 8) return std::size_t(slot);
    }
    return std::size_t(j);
}

}  // namespace

void store_car_state(World& world, int record, CarState& car) {
    const DsRecord<CarRecord> place = ds_record_at<CarRecord>(record);
    const RecordWriter r{world, world.memory, place, contiguous_record(world.memory, place)};
    const VehicleDef* body = car.customBody ? custom_body_of(world, car) : nullptr;

    for (const CarWordField& row : kCarWordFields) {
        double& field = car.*row.field;
        r.keep_finite(field, [&] { return r.word_at(row.offset, row.isUnsigned != 0); });
        double v = field;
        if (row.isUnsigned) v = js_max(0.0, js_min(65535.0, v));
        r.rounded(row.offset, v);
    }
    for (const CarByteField& row : kCarByteFields) {
        double& field = car.*row.field;
        r.keep_finite(field, [&] {
            const std::uint8_t byte = r.byte_at(row.offset);
            return row.offset == kCurrentGear.offset ? double(std::int8_t(byte)) : double(byte);
        });
        r.b(row.offset, js_round_to_uint32(field));
    }
    for (int i = 0; i < 3; ++i) {
        double& angle = car.carAngles[std::size_t(i)];
        r.keep_finite(angle, kAngles[i]);
        r.rounded(kAngles[i], angle);
    }
    for (int k = 0; k < 4; ++k) {
        double& surface = car.wheelSurface[wheel_slot(body, k)];
        r.keep_finite(surface, kWheelSurface[k]);
        r.put(kWheelSurface[k], js_to_uint32(surface));
    }
    for (int i = 0; i < 3; ++i) {
        double& at = car.carPosition[std::size_t(i)];
        r.keep_finite(at, kPosition[i]);
        r.put(kPosition[i], js_floor_to_uint32(at));
    }
    for (int k = 0; k < 4; ++k) {
        const std::size_t e = wheel_slot(body, k);
        r.keep_finite(car.wheelWord76[e], kWheelWord76[k]);
        r.keep_finite(car.wheelWord84[e], kWheelWord84[k]);
        r.keep_finite(car.wheelWord100[e], kWheelWord100[k]);
        r.keep_finite(car.wheelWord108[e], kWheelWord108[k]);
        r.rounded(kWheelWord76[k], car.wheelWord76[e]);
        r.rounded(kWheelWord84[k], car.wheelWord84[e]);
        r.rounded(kWheelWord100[k], car.wheelWord100[e]);
        r.rounded(kWheelWord108[k], car.wheelWord108[e]);
    }
    const auto put_vector = [&](int k, Vec3& v) {
        r.keep_finite(v, kWheelVectors[k]);
        r.rounded(kWheelVectors[k][point3::kX], v.x);
        r.rounded(kWheelVectors[k][point3::kY], v.y);
        r.rounded(kWheelVectors[k][point3::kZ], v.z);
    };
    for (int k = 0; k < 4; ++k) put_vector(k, car.wheelVec116[wheel_slot(body, k)]);
    for (int k = 0; k < 4; ++k) put_vector(k + 4, car.wheelVec140[std::size_t(k)]);
    r.keep_finite(car.recordByte200, kHitMarker);
    r.put(kHitMarker, js_to_uint32(car.recordByte200));
}

}  // namespace rivlox
