#pragma once
// Puts the classic game into the state of a race about to start: counters and
// flags, per-frame constants from the frame rate, the camera start position,
// and both cars on the start line with their first target points.
//
// Everything works on the memory image in classic arithmetic (little-endian
// words, 16-bit data-segment offsets). Sines come from the image's sine table
// (`classic_sin`); start positions from the tile coordinate tables and the
// start tile that the track check found.

#include <cstdint>

#include "rivlox/image.hpp"

namespace rivlox {

namespace game_state_ds {
inline constexpr std::uint32_t kPlayerRecord = 0x8E76;    // 208-byte car record
inline constexpr std::uint32_t kOpponentRecord = 0x8F46;
inline constexpr std::uint32_t kPlayerBlock = 0xA6EA;     // 776-byte simulation block
inline constexpr std::uint32_t kOpponentBlock = 0x9ED0;
inline constexpr std::uint32_t kCarRecordSize = 208;
inline constexpr std::uint32_t kFramesPerSecond = 0x9260; // signed word
inline constexpr std::uint32_t kSteeringTable = 0x9278;   // word: DS offset of the steering table
inline constexpr std::uint32_t kRaceFrames = 0xA290;      // word: frames per second x 30
inline constexpr std::uint32_t kFrameTime = 0x922C;       // word: 100 / frames per second
inline constexpr std::uint32_t kObjectBlocks = 0xA2B0;    // far pointer: records of 1120 bytes
inline constexpr std::uint32_t kGroundHeights = 0x0178;   // words: height of normal and raised ground
inline constexpr std::uint32_t kCamera = 0x8E44;          // three words, copied to 0x8E4A, 0x8E50, 0x8E56
inline constexpr std::uint32_t kPlayerTarget = 0x8F1A;    // player record byte 164
inline constexpr std::uint32_t kOpponentTarget = 0x8FEA;  // opponent record byte 164
inline constexpr std::uint32_t kTargetSpeed = 0x911D;     // byte: the opponent's target speed
inline constexpr std::uint32_t kOpponentRoute = 0x81D2;   // far pointer: words of path indices
inline constexpr std::uint32_t kTargetSpeeds = 0x95E0;    // 16 bytes from the opponent file
inline constexpr std::uint32_t kOpponentNumber = 0x923A;  // race set-up byte 6
}  // namespace game_state_ds

inline constexpr const char* kNoFrameRateText = "init_game_state: framespersec 0";

// The start of a race: throws `Fatal` (kNoFrameRateText) when the frame-rate
// word DS:0x9260 is 0, after the first writes are done.
void init_game_state(Image& mem);

// Places a car on the start line: its position from the start tile, the start
// heading and the side angle offset (0x100 the player's side, 0x300 the
// opponent's), then `write_car_start_fields`. `record` and `block` are DS
// offsets of the car record and its simulation block.
void place_start_car(Image& mem, std::uint32_t record, std::uint32_t block, int gearbox, int sideAngle);

// Writes the start fields of a car record: position (already x 64), heading
// and the values taken from the car's simulation block.
void write_car_start_fields(Image& mem, std::uint32_t record, std::uint32_t block, int gearbox, std::int32_t x64,
                            std::int32_t y64, std::int32_t z64, int heading);

// The opponent driver's aim point b of the path piece at path index `entry`,
// written as a target record at DS:target (aim point, both ends of the aim
// segment, the second-list flag), and the target speed into the byte at
// DS:speed unless `speed` is 0. Returns true when b was the piece's last aim
// point. The image routine behind `World::opponent_waypoint`, defined with
// the opponent driver; the race start uses it for both cars' first targets.
//
// The column and row of a path index are read from the track check's path
// tables (far pointers DS:0x9ECC and DS:0xA26A). DS:0x9F6A cannot hold them:
// it lies inside the opponent's simulation block (DS:0x9ED0 .. 0xA1D7), which
// the set-up fills from the car file.
bool opponent_waypoint(Image& mem, int entry, std::uint32_t target, int step, std::uint32_t speed);

}  // namespace rivlox
