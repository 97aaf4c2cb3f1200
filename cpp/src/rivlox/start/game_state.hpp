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
#include <optional>

#include "rivlox/memory_map.hpp"

namespace rivlox {

inline constexpr const char* kNoFrameRateText = "init_game_state: framespersec 0";

// The start of a race: throws `Fatal` (kNoFrameRateText) when the frame-rate
// word ds::kFramesPerSecond is 0, after the first writes are done.
void init_game_state(Image& mem);

// Places a car on the start line: its position from the start tile, the start
// heading and the side angle offset (0x100 the player's side, 0x300 the
// opponent's), then `write_car_start_fields`.
void place_start_car(Image& mem, DsRecord<CarRecord> record, DsRecord<SimBlock> block, int gearbox, int sideAngle);

// Writes the start fields of a car record: position (already x 64), heading
// and the values taken from the car's simulation block.
void write_car_start_fields(Image& mem, DsRecord<CarRecord> record, DsRecord<SimBlock> block, int gearbox,
                            std::int32_t x64, std::int32_t y64, std::int32_t z64, int heading);

// The opponent driver's aim point b of the path piece at path index `entry`,
// written into the aim target record `target` (aim point, both ends of the
// aim segment, the second-list flag), and the target speed into the byte
// `speed` when there is one. Returns true when b was the piece's last aim
// point. The image routine behind `World::opponent_waypoint`, defined with
// the opponent driver; the race start uses it for both cars' first targets.
//
// The column and row of a path index are read from the track check's path
// tables (ds::kPathColumns and ds::kPathRows); the far pointer the classic
// game names for the rows cannot hold them: it lies inside the opponent's
// simulation block, which the set-up fills from the car file.
bool opponent_waypoint(Image& mem, int entry, DsRecord<AimTarget> target, int step,
                       std::optional<DsVar<std::uint8_t>> speed);

}  // namespace rivlox
