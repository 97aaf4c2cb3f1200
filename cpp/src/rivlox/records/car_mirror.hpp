#pragma once
// The mirroring of a car between its 208-byte classic record in the memory
// image and its floating-point `CarState`.
//
// `load_car_state` builds the mirror from a record, `sync_car_state`
// refreshes a live mirror with only the record fields that something else
// changed since the last write-back, and `store_car_state` writes the mirror
// back. All three walk the same two field tables in the same order.

#include <array>
#include <cstdint>
#include <vector>

namespace rivlox {

struct World;
struct CarState;

// One word field of the classic car record.
struct CarWordField {
    const char* name;
    double CarState::*field;
    std::int32_t offset;  // record offset
    std::uint8_t isUnsigned;
};

// One byte field of the classic car record (read unsigned except
// car_current_gear, which is read signed).
struct CarByteField {
    const char* name;
    double CarState::*field;
    std::int32_t offset;
};

extern const std::array<CarWordField, 20> kCarWordFields;
extern const std::array<CarByteField, 13> kCarByteFields;

// Overwrites the mirrored fields of `out` with the values of the record at DS
// offset `record` (ds::kPlayerRecord or ds::kOpponentRecord); every other field of `out`,
// the per-wheel counts included, stays as it was.
void load_car_state(const World& world, int record, CarState& out);

// Refreshes `live` group by group: a group is reloaded from the record only
// when one of its record bytes differs from `snapshot` (the record as it was
// after the last write-back); unchanged groups keep their full precision.
void sync_car_state(const World& world, int record, CarState& live, const std::vector<std::uint8_t>& snapshot);

// Writes a car state back into its classic record: unsigned word fields
// clamped to 0 .. 65535, every value rounded by the ECMAScript rule and
// wrapped to the field's width; the per-wheel values at the car's wheel slots.
// A value that is infinite or NaN is not written: the field keeps the
// record's last value, the car state takes that value back, and the World's
// `nonFiniteWriteBacks` counts it.
void store_car_state(World& world, int record, CarState& car);

}  // namespace rivlox
