// Car against car: the box overlap test and the push of a hit.
#include "classic/car_pair.hpp"

#include "classic/classic_trig.hpp"
#include "world/world.hpp"

namespace rivlox {

namespace {

// |a - b| as the larger minus the smaller, a 16-bit difference read unsigned.
std::uint32_t axis_gap(std::int32_t a, std::int32_t b) {
    const int sa = wrap16(a), sb = wrap16(b);
    return std::uint16_t(sa > sb ? sa - sb : sb - sa);
}

// A classic angle difference folded into -511 .. 511.
int fold_angle(int v) {
    v = wrap16(v);
    if (v >= 512) v -= 1024;
    if (v <= -512) v += 1024;
    return v;
}

}  // namespace

bool cars_overlap(const World& world, int shapeA, const ClassicPlacement& a, int shapeB,
                  const ClassicPlacement& b) {
    const Image& mem = world.memory;
    const std::uint32_t reach =
        std::uint16_t(ds_word(mem, std::uint32_t(shapeA + 6)) + ds_word(mem, std::uint32_t(shapeB + 6)));
    if (axis_gap(a.x, b.x) > reach) return false;
    if (axis_gap(a.z, b.z) > reach) return false;
    if (axis_gap(a.y, b.y) > reach) return false;
    const std::uint16_t inner = classic_distance(mem, wrap16(std::int64_t(a.x) - b.x), wrap16(std::int64_t(a.y) - b.y));
    const std::uint16_t r = classic_distance(mem, inner, wrap16(std::int64_t(a.z) - b.z));
    if (r > reach) return false;
    if (car_box_overlap(mem, car_box_vs_point(mem, std::uint32_t(shapeA), a), std::uint32_t(shapeB), b)) return true;
    return car_box_overlap(mem, car_box_vs_point(mem, std::uint32_t(shapeB), b), std::uint32_t(shapeA), a);
}

bool collide_cars(World& world, int recordA, int recordB) {
    Image& mem = world.memory;
    const std::uint32_t ra = std::uint32_t(recordA), rb = std::uint32_t(recordB);
    // 1. Hit markers.
    set_ds_byte(mem, ra + 200, 1);
    set_ds_byte(mem, rb + 200, 1);
    // 2. Travel vectors from the whole-unit speeds.
    const int sA = ds_byte(mem, ra + 45), sB = ds_byte(mem, rb + 45);
    const int hA = ds_sword(mem, ra + 24), hB = ds_sword(mem, rb + 24);
    const int vAx = fx_mul(classic_sin(mem, hA), sA), vAz = fx_mul(classic_sin(mem, hA + 256), sA);
    const int vBx = fx_mul(classic_sin(mem, hB), sB), vBz = fx_mul(classic_sin(mem, hB + 256), sB);
    // 3. Closing speed, at least 10.
    const int c = classic_distance(mem, wrap16(vBx - vAx), wrap16(vBz - vAz));
    const int cc = c > 10 ? c : 10;
    // 4. The cost in speed of the hit.
    const std::uint16_t d = std::uint16_t(wrap16(std::int64_t(cc) * 768) >> 2);
    const std::uint16_t speedA = ds_word(mem, ra + 44);
    set_ds_word(mem, ra + 44, speedA < d ? 0 : std::uint16_t(speedA - d));
    // 5. Travel directions against the body.
    set_ds_word(mem, ra + 54, std::uint16_t(fold_angle(hB - hA)));
    set_ds_word(mem, rb + 54, std::uint16_t(fold_angle(hA - hB)));
    // 6. Both speed words agree.
    set_ds_word(mem, ra + 42, ds_word(mem, ra + 44));
    set_ds_word(mem, rb + 42, ds_word(mem, rb + 44));
    return cc > 30;
}

int classic_random(World& world) { return classic_random(world.memory); }

}  // namespace rivlox
