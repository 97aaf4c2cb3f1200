#pragma once
// A recorded race as two files.
//
// The classic replay file `.RPL` holds what the classic game stores itself:
// the 26-byte race set-up block as a header, the 1802-byte track and one
// input byte per frame (bit 0 throttle, 1 brake, 2 right, 3 left, 4 shift up,
// 5 shift down, 6 handbrake). The replay extension `.RPX` holds what the
// classic file has no room for: the `physActive` mask, the race-mode settings
// packed into four settings bytes, the extra computer cars and a fixed
// sequence of optional tagged sections (0xDF down to 0xD1) for the settings the
// settings bytes cannot carry, among them the analog sub-step inputs.
// A replay without an `.RPX` is a plain classic replay.
//
// Everything here is a pure function on byte buffers and records; nothing
// touches files. Every multi-byte number is little-endian. Saved replays must
// keep reading back bit for bit, so every width, order, rounding and default
// is part of the format.
//
// Readers never read past the bytes they are given. `parse_rpl` fails only on
// a file too short for header and track; `parse_rpx` never fails: missing or
// malformed parts keep their defaults, and whatever it cannot read is kept in
// `trailing` and written back by `write_rpx`.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "rivlox/memory_map.hpp"
#include "rivlox/mode_settings.hpp"

namespace rivlox {

// --- classic replay file (.RPL) --------------------------------------------

inline constexpr std::size_t kRplHeaderSize = 26;
inline constexpr std::size_t kRplTrackSize = 1802;
// Header and track; the input bytes start here.
inline constexpr std::size_t kRplInputsOffset = kRplHeaderSize + kRplTrackSize;  // 1828
// The header's frame count is 16 bits wide.
inline constexpr std::size_t kRplMaxFrames = 0xFFFF;
// Header bytes: the image's race set-up block ds::kRaceSetup, laid out as
// `RaceSetup`, with bytes 22 to 25 overwritten.
inline constexpr std::size_t kRplCarId = race_setup::kCarId.offset;        // 4 bytes, ends at a zero byte when shorter
inline constexpr std::size_t kRplGearbox = race_setup::kGearbox.offset;    // 0 manual, 1 automatic
inline constexpr std::size_t kRplOpponent = race_setup::kOpponent.offset;  // 0 none, 1 to 6 OPP<n>.RES
inline constexpr std::size_t kRplOpponentCar = race_setup::kOpponentCarId.offset;  // 4 bytes
inline constexpr std::size_t kRplOpponentGearbox = race_setup::kOpponentGearbox.offset;
inline constexpr std::size_t kRplTrackName =
    race_setup::kTrackName.offset;  // 9 bytes, ends at a zero byte when shorter
inline constexpr std::size_t kRplFramesPerSecond = race_setup::kFramesPerSecond.offset;  // always 20 in a written file
inline constexpr std::size_t kRplFrameCount = race_setup::kFrameCount.offset;            // unsigned 16-bit
static_assert(RaceSetup::kSize == kRplHeaderSize);

// The parsed `.RPL`.
struct Replay {
    std::array<std::uint8_t, kRplHeaderSize> header{};  // the header as read
    std::vector<std::uint8_t> track;                    // the 1802 track bytes
    std::vector<std::uint8_t> inputs;                   // one input byte per frame
    std::vector<std::uint8_t> trailing;                 // everything after the inputs; never written back
    friend bool operator==(const Replay&, const Replay&) = default;
};

// Reads an `.RPL`. A file shorter than header and track fails with
// "RPL: kratší než hlavička + trať (1828 B)". Fewer input bytes than the
// header's frame count is a warning: `message` becomes
// "RPL: méně vstupů než počet snímků v hlavičce" and the result is true.
// Otherwise `message` is cleared. `message` may be null.
bool parse_rpl(const std::uint8_t* bytes, std::size_t size, Replay& out, std::string* message = nullptr);

// Builds an `.RPL`: the header from the image's race set-up block (zero bytes
// when the image is too small to hold it), frames per second 20, the frame
// count, the track cut or zero-padded to 1802 bytes, then every input byte.
// More than 65535 input bytes do not fit the 16-bit frame count: the file is
// refused, the result is empty and `error` (when given) becomes
// "RPL: více snímků, než pojme hlavička (65535)".
std::vector<std::uint8_t> write_rpl(const Image& image, const std::vector<std::uint8_t>& track,
                                    const std::vector<std::uint8_t>& inputs, std::string* error = nullptr);

// The player car id of a header (or of a live race set-up block): the
// characters of bytes 0 to 3, stopping at the first zero byte.
std::string rpl_car_id(std::span<const std::uint8_t> header);
// The track name of a header: the characters of bytes 13 to 21, stopping at
// the first zero byte.
std::string rpl_header_name(std::span<const std::uint8_t> header);

// --- replay extension (.RPX) -----------------------------------------------

// Section tags, in the only order in which they are read and written.
enum RpxTag : std::uint8_t {
    kRpxMainDiff = 0xDF,   // 1 byte
    kRpxPlanY0 = 0xDE,     // unsigned 24-bit
    kRpxSubMap = 0xDD,     // count n (24-bit), n entries: u16, byte, byte
    kRpxAnalog = 0xDA,     // length L (24-bit), the analog stream
    kRpxSteerK = 0xDC,     // 1 byte: steerK x 64
    kRpxTuning = 0xDB,     // 16 bytes: the tuning block
    kRpxTrailer = 0xD9,    // unsigned 16-bit: trl
    kRpxDamage = 0xD8,     // length L (1 byte), mode/repair byte, version byte
    kRpxCollision = 0xD7,  // 1 byte: coll
    kRpxFlags = 0xD5,      // length L (1 byte), the flag byte first
    kRpxCHash = 0xD4,      // the byte 4, then 32 bits
    kRpxGravity = 0xD3,    // the byte 2, then u16: grav x 100
    kRpxBikePhys = 0xD2,   // the byte 2, then bike mode and bike flags
    kRpxBikeRec = 0xD1,    // length L = 3n (24-bit), n entries: u16, s8
};

// One extra-car record: opp, the car id (4 bytes, zero-padded), paint,
// bit 0 manual with the difficulty in bits 1 to 7, and a zero byte.
using RpxCarRecord = std::array<std::uint8_t, 8>;

// The parsed `.RPX`. An int field of a section counts as present when it is
// 0 or more; a section with a `has_` flag counts as present when it is set.
struct ReplayExt {
    int phys_active = 0;
    std::vector<std::uint8_t> settings;  // the settings bytes as read, 0 to 4
    bool has_cars = false;               // the extended block (byte 5 on) is present
    std::vector<RpxCarRecord> cars;
    int main_diff = -1;        // 0xDF
    int plan_y0 = -1;          // 0xDE
    bool has_sub_map = false;  // 0xDD
    std::vector<SubMapEntry> sub_map;
    bool has_analog = false;           // 0xDA
    std::vector<std::uint8_t> analog;  // the analog stream
    int steer_k = -1;                  // 0xDC
    bool has_tuning = false;           // 0xDB
    std::array<std::uint8_t, 16> tuning{};
    int trailer = -1;         // 0xD9
    bool has_damage = false;  // 0xD8
    std::vector<std::uint8_t> damage;
    int collision = -1;      // 0xD7
    bool has_flags = false;  // 0xD5
    std::vector<std::uint8_t> flags;
    bool has_chash = false;  // 0xD4
    std::uint32_t chash = 0;
    int gravity = -1;            // 0xD3
    bool has_bike_phys = false;  // 0xD2
    int bike_phys_mode = 0;
    int bike_phys_flags = 0;
    bool has_bike_rec = false;  // 0xD1
    std::vector<BikeControlRecord> bike_rec;
    std::vector<std::uint8_t> trailing;  // unread bytes, written back at the end
    friend bool operator==(const ReplayExt&, const ReplayExt&) = default;
};

// Reads an `.RPX`; never fails. A section that is out of order, unknown or
// malformed ends up, with everything after it, in `trailing`.
ReplayExt parse_rpx(const std::uint8_t* bytes, std::size_t size);

// Writes an `.RPX`: the mask, the settings bytes, the extended block when
// `has_cars`, every present section in the fixed order, then `trailing`.
// Values go in as their low bits. A record whose layout the file cannot hold
// (more than four settings bytes, an extended block without all four, sections
// or trailing bytes without the extended block, more than 255 extra cars, a
// section longer than its length field counts) is refused: the result is empty
// and `error` (when given) names the reason. A written file is never empty.
std::vector<std::uint8_t> write_rpx(const ReplayExt& ext, std::string* error = nullptr);

// --- settings codec --------------------------------------------------------

// The rate code of a physics rate: floor(hz / 10 + 0.5) up to 500 Hz, above
// min(floor((hz - 500) / 50 + 0.5) + 50, 63); a rate outside the code
// (negative or NaN) gives 0, the code never leaves 0 to 63.
int rpx_rate_code(double hz);
// The rate of a code: 10 c Hz for c up to 50, else 50 c - 2000 Hz.
double rpx_rate_hz(int code);

// Packs race-mode settings and the physActive mask into an extension record.
// With the mode off the record holds only the mask.
ReplayExt rpx_from_mode_settings(const ModeSettings& settings, int physActive);

// Unpacks an extension record into race-mode settings, starting from the
// plain values of `ModeSettings`. The mask is the record's `phys_active`.
ModeSettings mode_settings_from_rpx(const ReplayExt& ext);

}  // namespace rivlox
