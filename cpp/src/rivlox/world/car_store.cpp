// The write-back of a car state into its classic record.
#include <cmath>
#include <cstddef>

#include "world/car_mirror.hpp"
#include "models/car_spec.hpp"
#include "world/car_state.hpp"
#include "rivlox/det_math.hpp"
#include "rivlox/image.hpp"
#include "math/vec_math.hpp"
#include "world/world.hpp"

namespace rivlox {

namespace {

using namespace car_record;

struct RecordWriter {
    Image& mem;
    DsRecord<CarRecord> record;

    // A field of the tables, by its offset: the value cut to the field's width.
    void b(int o, std::uint32_t v) const { ds_set(mem, ds_bytes_of(record)[o], std::uint8_t(v & 0xFF)); }
    void w(int o, std::uint32_t v) const {
        b(o, v & 0xFF);
        b(o + 1, (v >> 8) & 0xFF);
    }
    template <class T>
    void put(DsField<CarRecord, T> field, std::uint32_t v) const {
        ds_set(mem, record[field], T(v));
    }
    // A float value as a classic word: ECMAScript rounding, then ToUint32.
    void rounded(int o, double v) const { w(o, js_to_uint32(js_round(v))); }
    template <class T>
    void rounded(DsField<CarRecord, T> field, double v) const {
        put(field, js_to_uint32(js_round(v)));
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

void store_car_state(World& world, int record, const CarState& car) {
    const RecordWriter r{world.memory, ds_record_at<CarRecord>(record)};
    const VehicleDef* body = car.customBody ? custom_body_of(world, car) : nullptr;

    for (const CarWordField& row : kCarWordFields) {
        double v = car.*row.field;
        if (row.isUnsigned) v = js_max(0.0, js_min(65535.0, v));
        r.rounded(row.offset, v);
    }
    for (const CarByteField& row : kCarByteFields) r.b(row.offset, js_to_uint32(js_round(car.*row.field)));
    for (int i = 0; i < 3; ++i) r.rounded(kAngles[i], car.carAngles[std::size_t(i)]);
    for (int k = 0; k < 4; ++k) r.put(kWheelSurface[k], js_to_uint32(car.wheelSurface[wheel_slot(body, k)]));
    for (int i = 0; i < 3; ++i) r.put(kPosition[i], js_to_uint32(std::floor(car.carPosition[std::size_t(i)])));
    for (int k = 0; k < 4; ++k) {
        const std::size_t e = wheel_slot(body, k);
        r.rounded(kWheelWord76[k], car.wheelWord76[e]);
        r.rounded(kWheelWord84[k], car.wheelWord84[e]);
        r.rounded(kWheelWord100[k], car.wheelWord100[e]);
        r.rounded(kWheelWord108[k], car.wheelWord108[e]);
    }
    const auto put_vector = [&](int k, const Vec3& v) {
        r.rounded(kWheelVectors[k][point3::kX], v.x);
        r.rounded(kWheelVectors[k][point3::kY], v.y);
        r.rounded(kWheelVectors[k][point3::kZ], v.z);
    };
    for (int k = 0; k < 4; ++k) put_vector(k, car.wheelVec116[wheel_slot(body, k)]);
    for (int k = 0; k < 4; ++k) put_vector(k + 4, car.wheelVec140[std::size_t(k)]);
    r.put(kHitMarker, js_to_uint32(car.recordByte200));
}

}  // namespace rivlox
