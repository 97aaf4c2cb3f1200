/*
 * Builds a fixed list of named extension records that tests write, read back and compare. Later
 * records are mostly copies of earlier ones with more fields set, so a change to an early record
 * carries over into those built from it. Tests loop over the list or pick a record by position,
 * which makes its order part of the contract. Each record has to be one the writer accepts and the
 * reader gives back equal.
 */
#pragma once
// Extension records shared by the replay tests: one per shape the file can
// take, from the bare mask to every section with trailing bytes.

#include <string>
#include <vector>

#include "rivlox/replay_file.hpp"

namespace rivlox::replay_test {

struct NamedExt {
    std::string name;
    ReplayExt ext;
};

// Add new records at the end: a test takes index 5 and expects the record with every section.
inline std::vector<NamedExt> varied_extension_records() {
    std::vector<NamedExt> records;

    records.push_back({"mask only", ReplayExt{}});
    records.back().ext.phys_active = 212;

    ReplayExt partial;
    partial.phys_active = 7;
    // The extended block must stay off here, as it needs all four settings bytes.
    partial.settings = {0x03, 0x14};
    records.push_back({"two settings bytes", partial});

    ReplayExt plain;
    plain.phys_active = 255;
    plain.settings = {0xFF, 0x54, 0x04, 0xF5};
    records.push_back({"four settings bytes", plain});

    ReplayExt emptyBlock = plain;
    emptyBlock.has_cars = true;
    records.push_back({"extended block, nothing in it", emptyBlock});

    ReplayExt cars = emptyBlock;
    cars.cars = {{1, 'Y', 'K', 'R', '1', 3, 7, 0}, {6, 'A', 0, 0, 0, 0, 0, 0}, {255, 1, 2, 3, 4, 255, 254, 0}};
    records.push_back({"extra cars", cars});

    ReplayExt all = cars;
    all.main_diff = 5;
    all.plan_y0 = 0xABCDEF;
    all.has_sub_map = true;
    // The first values are deliberately unsorted, so a round trip also shows that the entry order
    // is kept.
    all.sub_map = {{2, 1, 1}, {65535, 255, 0}, {1, 0, 0}};
    all.has_analog = true;
    // Two records: the second changes only the throttle.
    all.analog = {0x05, 0x00, 0x02, 0x1F, 0x00, 0x80, 0x10, 0x27, 0x00,
                  0x00, 0x01, 0x00, 0x06, 0x00, 0x00, 0x12, 0xFF, 0xFF};
    all.steer_k = 32;
    all.has_tuning = true;
    // The largest value is 0x11 * 15 = 255, so sixteen distinct bytes fit without wrapping.
    for (int i = 0; i < 16; ++i) all.tuning[i] = std::uint8_t(0x11 * i);
    all.trailer = 65535;
    all.has_damage = true;
    all.damage = {0x0D, 3};
    all.collision = 5;
    all.has_flags = true;
    all.flags = {0x3F};
    all.has_chash = true;
    all.chash = 0xDEADBEEF;
    all.gravity = 981;
    all.has_bike_phys = true;
    all.bike_phys_mode = 2;
    all.bike_phys_flags = 0x9C;
    all.has_bike_rec = true;
    all.bike_rec = {{0, 0}, {40, -127}, {65535, 127}};
    records.push_back({"every section", all});

    // Presence is separate from content: the has_ flags announce empty payloads, and 0 is a real
    // value where -1 would mean absent.
    ReplayExt empties = emptyBlock;
    empties.has_sub_map = true;
    empties.has_analog = true;
    empties.has_damage = true;
    empties.has_flags = true;
    empties.has_bike_rec = true;
    empties.main_diff = 0;
    empties.steer_k = 0;
    empties.trailer = 0;
    empties.collision = 0;
    empties.gravity = 0;
    empties.plan_y0 = 0;
    records.push_back({"sections with empty payloads and zero values", empties});

    ReplayExt bike = emptyBlock;
    bike.has_bike_phys = true;
    bike.bike_phys_mode = 1;
    bike.has_bike_rec = true;
    bike.bike_rec = {{3, 100}, {9, -1}};
    records.push_back({"bike controls only", bike});

    // Damage, then an out-of-order 0xDF and an unknown tag: the rest is kept.
    ReplayExt tail = emptyBlock;
    tail.has_damage = true;
    tail.damage = {0x05};
    // The first byte must be one the reader refuses at this point. A valid later section here
    // would be read as such, and the record would no longer compare equal.
    tail.trailing = {0xDF, 0x07, 0x42, 0x00, 0x01};
    records.push_back({"trailing bytes after the sections", tail});

    ReplayExt unknown = cars;
    // The unknown 0xC0 stops reading, so the well-formed 0xDF section behind it stays in trailing.
    unknown.trailing = {0xC0, 0xDF, 0x01};
    records.push_back({"unknown tag first", unknown});

    return records;
}

}  // namespace rivlox::replay_test
