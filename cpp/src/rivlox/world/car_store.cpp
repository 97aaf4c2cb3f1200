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

struct RecordWriter {
    Image& mem;
    int record;

    void b(int o, std::uint32_t v) const { set_ds_byte(mem, std::uint32_t(record + o), std::uint8_t(v & 0xFF)); }
    void w(int o, std::uint32_t v) const { set_ds_word(mem, std::uint32_t(record + o), std::uint16_t(v & 0xFFFF)); }
    // A float value as a classic word: ECMAScript rounding, then ToUint32.
    void rounded(int o, double v) const { w(o, js_to_uint32(js_round(v))); }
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
    const RecordWriter r{world.memory, record};
    const VehicleDef* body = car.customBody ? custom_body_of(world, car) : nullptr;

    for (const CarWordField& row : kCarWordFields) {
        double v = car.*row.field;
        if (row.isUnsigned) v = js_max(0.0, js_min(65535.0, v));
        r.rounded(row.offset, v);
    }
    for (const CarByteField& row : kCarByteFields) r.b(row.offset, js_to_uint32(js_round(car.*row.field)));
    for (int i = 0; i < 3; ++i) r.rounded(24 + 2 * i, car.carAngles[std::size_t(i)]);
    for (int k = 0; k < 4; ++k) r.b(194 + k, js_to_uint32(car.wheelSurface[wheel_slot(body, k)]));
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t u = js_to_uint32(std::floor(car.carPosition[std::size_t(i)]));
        r.w(4 * i, u & 0xFFFF);
        r.w(4 * i + 2, u >> 16);
    }
    for (int k = 0; k < 4; ++k) {
        const std::size_t e = wheel_slot(body, k);
        r.rounded(76 + 2 * k, car.wheelWord76[e]);
        r.rounded(84 + 2 * k, car.wheelWord84[e]);
        r.rounded(100 + 2 * k, car.wheelWord100[e]);
        r.rounded(108 + 2 * k, car.wheelWord108[e]);
    }
    for (int k = 0; k < 4; ++k) {
        const Vec3& v = car.wheelVec116[wheel_slot(body, k)];
        r.rounded(116 + 6 * k, v.x);
        r.rounded(118 + 6 * k, v.y);
        r.rounded(120 + 6 * k, v.z);
    }
    for (int k = 0; k < 4; ++k) {
        const Vec3& v = car.wheelVec140[std::size_t(k)];
        r.rounded(140 + 6 * k, v.x);
        r.rounded(142 + 6 * k, v.y);
        r.rounded(144 + 6 * k, v.z);
    }
    r.b(200, js_to_uint32(car.recordByte200));
}

}  // namespace rivlox
