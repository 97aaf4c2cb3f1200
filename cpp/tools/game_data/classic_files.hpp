#pragma once
// The classic sample files the data set is made from, read from the data
// root: the base memory image, the track files and the car resources.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data_files.hpp"

namespace gamedata {

// A track file's two grids. The file holds the element grid (900 bytes, the
// north row first: tile (column c, row r) at 30 r + c), the scenery byte at
// 900, the terrain grid (900 bytes by tile z, the south row first: tile
// (c, r) at 901 + 30 (29 - r) + c) and one spare byte. Row r lies at tile z
// index 29 - r, so north is +z.
struct TrackGrid {
    std::array<std::uint8_t, 900> elements{};
    std::array<std::uint8_t, 900> terrain{};  // re-indexed as 30 r + c, north row first
    std::uint8_t scenery = 0;

    int element(int col, int row) const { return elements[std::size_t(30 * row + col)]; }
    int ground(int col, int row) const { return terrain[std::size_t(30 * row + col)]; }
};

inline constexpr std::size_t kTrackFileBytes = 1802;
inline constexpr std::size_t kSceneryByte = 900;
inline constexpr std::size_t kTerrainGridAt = 901;

// False when the file is shorter than a track file.
bool read_track_grid(const Bytes& trk, TrackGrid& out);

// What the data set takes from a car resource: the texts of its "gnam" and
// "gsna" items and, from its 776-byte simulation block "simd", the gearbox,
// engine, brake and grip values and the car's box and wheel points.
struct CarFacts {
    std::string name;       // "gnam"
    std::string shortName;  // "gsna"
    int topGear = 0;        // simd byte 0x00
    int massDivisor = 0;    // 0x02: the drive force is scaled by 12.5 / this
    int brake = 0;          // 0x04
    int upshiftRpm = 0;     // 0x0A
    int revLimit = 0;       // 0x0C
    int topGearRatio = 0;   // 0x0E + 2 x top gear: rpm per mph x 256
    int gripScale = 0;      // 0xA4
    int asphaltGrip = 0;    // 0xB6: grip on surface 1
    // The box, in coarse units (16.4 to the metre, the game units of the
    // data set): half width 0xC8, height 0xCA, half length 0xCC.
    int halfWidth = 0, height = 0, halfLength = 0;
    // Wheel 0 (front left) at 0xD2 / 0xD6 and wheel 2 (rear right) at
    // 0xDE / 0xE2, in fine units (64 to a game unit): lateral x, longitudinal z.
    int frontLeftX = 0, frontZ = 0, rearRightX = 0, rearZ = 0;

    // Speed in mph at the rev limit in top gear.
    int top_speed_mph() const { return topGearRatio > 0 ? (revLimit * 256 + topGearRatio / 2) / topGearRatio : 0; }
};

// False, with `why`, when a needed item is missing or too short.
bool read_car_facts(const Bytes& res, CarFacts& out, std::string& why);

}  // namespace gamedata
