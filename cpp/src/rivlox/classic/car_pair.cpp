// Car against car: the box overlap test and the push of a hit.
#include "classic/car_pair.hpp"

#include "classic/classic_trig.hpp"
#include "records/world.hpp"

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

bool cars_overlap(const World& world, DsRecord<ShapeDesc> shapeA, const ClassicPlacement& a, DsRecord<ShapeDesc> shapeB,
                  const ClassicPlacement& b) {
    const Image& mem = world.memory;
    const std::uint32_t reach =
        std::uint16_t(ds_get(mem, shapeA[shape_desc::kReach]) + ds_get(mem, shapeB[shape_desc::kReach]));
    if (axis_gap(a.x, b.x) > reach) return false;
    if (axis_gap(a.z, b.z) > reach) return false;
    if (axis_gap(a.y, b.y) > reach) return false;
    const std::uint16_t inner = classic_distance(mem, wrap16(std::int64_t(a.x) - b.x), wrap16(std::int64_t(a.y) - b.y));
    const std::uint16_t r = classic_distance(mem, inner, wrap16(std::int64_t(a.z) - b.z));
    if (r > reach) return false;
    if (car_box_overlap(mem, car_box_vs_point(mem, shapeA, a), shapeB, b)) return true;
    return car_box_overlap(mem, car_box_vs_point(mem, shapeB, b), shapeA, a);
}

bool collide_cars(World& world, int recordA, int recordB) {
    Image& mem = world.memory;
    const DsRecord<CarRecord> ra = ds_record_at<CarRecord>(recordA), rb = ds_record_at<CarRecord>(recordB);
    // Hit markers.
    ds_set(mem, ra[car_record::kHitMarker], 1);
    ds_set(mem, rb[car_record::kHitMarker], 1);
    // Travel vectors from the whole-unit speeds (the high bytes of car_speed2).
    const int sA = ds_get(mem, ra[car_record::kSpeed2]) >> 8, sB = ds_get(mem, rb[car_record::kSpeed2]) >> 8;
    const int hA = ds_get(mem, ra[car_record::kHeading]), hB = ds_get(mem, rb[car_record::kHeading]);
    const int vAx = fx_mul(classic_sin(mem, hA), sA), vAz = fx_mul(classic_sin(mem, hA + 256), sA);
    const int vBx = fx_mul(classic_sin(mem, hB), sB), vBz = fx_mul(classic_sin(mem, hB + 256), sB);
    // Closing speed, at least 10.
    const int c = classic_distance(mem, wrap16(vBx - vAx), wrap16(vBz - vAz));
    const int cc = c > 10 ? c : 10;
    // The cost in speed of the hit.
    const std::uint16_t d = std::uint16_t(wrap16(std::int64_t(cc) * 768) >> 2);
    const std::uint16_t speedA = ds_get(mem, ra[car_record::kSpeed2]);
    ds_set(mem, ra[car_record::kSpeed2], speedA < d ? 0 : std::uint16_t(speedA - d));
    // Travel directions against the body.
    ds_set(mem, ra[car_record::kWheelAngle], std::int16_t(fold_angle(hB - hA)));
    ds_set(mem, rb[car_record::kWheelAngle], std::int16_t(fold_angle(hA - hB)));
    // Both speed words agree.
    ds_set(mem, ra[car_record::kSpeed], ds_get(mem, ra[car_record::kSpeed2]));
    ds_set(mem, rb[car_record::kSpeed], ds_get(mem, rb[car_record::kSpeed2]));
    return cc > 30;
}

int classic_random(World& world) { return classic_random(world.memory); }

}  // namespace rivlox
