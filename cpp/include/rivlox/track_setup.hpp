#pragma once
// The classic start from the track and resource files.
//
// `track_setup` takes a start snapshot (the base memory image, at least
// 0x110000 bytes) and the raw classic files - the track `.TRK`, the player
// car's `CAR<id>.RES` and, with an opponent, `OPP<n>.RES` and the opponent
// car's resource - and writes them into a copy of the image where the classic
// game keeps them: the race set-up block, the track buffers, the cars'
// simulation blocks, names and tables. It then checks the track, computes the
// opponent's route and initialises the game state. The result is the start
// image of a session.
//
// The race set-up block (the 26 bytes of ds::kRaceSetup) becomes the header of a
// classic replay. Its track name field is bytes 13 to 21: `track_setup`
// writes at most 8 name bytes (13 to 20) and always a zero at 21, so the
// name in an image is a zero-terminated text that fits the replay header's
// 9-byte field with its terminator; a replay reader that accepts 9 name bytes
// reads the same name back.
//
// Every buffer of the base image that the set-up copies into or clears is
// checked against the image size before anything is written: a damaged or
// hostile image is rejected with -1 and a message. (A single element at a far
// pointer, addressed with a 16-bit index, always lies inside an image of at
// least 0x110000 bytes.) All image accesses are bounds-checked, so no image
// makes the set-up read or write outside it. The work happens on a copy; `out`
// is replaced only on success, so any failure leaves it as it was.

#include <cstdint>
#include <string>
#include <vector>

#include "rivlox/memory_map.hpp"

namespace rivlox {

struct TrackSetupInput {
    std::vector<std::uint8_t> track;        // the .TRK bytes (at least 1802; further bytes ignored)
    std::string track_name = "CUSTOM";      // the first 8 bytes go into the set-up block
    std::vector<std::uint8_t> car_res;      // the player car's .RES
    std::string car_id;                     // exactly 4 characters
    bool manual = false;                    // the player drives with a manual gearbox
    int opponent = 0;                       // 1 to 6: an opponent; anything else: none
    std::vector<std::uint8_t> opp_res;      // OPP<n>.RES
    std::vector<std::uint8_t> opp_car_res;  // the opponent car's .RES
    std::string opp_car_id;                 // exactly 4 characters with an opponent
    int opp_value = 0;                      // passed through into set-up byte 11
    bool opp_manual = false;                // the opponent drives with a manual gearbox
};

inline constexpr std::size_t kTrackFileSize = 1802;
inline constexpr std::size_t kSimBlockSize = SimBlock::kSize;
inline constexpr std::size_t kSpeedItemSize = 16;
// The opponent route table holds the route's path indices and the two
// closing words: at most 900 indices + 3 words.
inline constexpr std::size_t kRouteTableWords = 903;

// Builds the start image. Returns 0 on success (message emptied); -1 for a
// rejected input (message says why); the track check's status (1 .. 11) when
// the track fails it (message "track_setup: " + its text); 2 when the memory
// manager or the game-state initialisation fails (message: the `Fatal` text).
// `out` may be `start` itself. `message` may be null.
int track_setup(const Image& start, const TrackSetupInput& input, Image& out, std::string* message);

// Copies the opponent's target speeds (16 bytes of the "sped" item at
// `spedOffset` of `oppRes`) to ds::kTargetSpeeds and computes the opponent's route
// over the path the track check built: the cheapest route from the start
// back to the start, each piece costing 1 + the byte of "sped" at its element
// code; the first of equally cheap routes wins. The route is written to the
// far pointer ds::kOpponentRoute as words, followed by 0, 0, 1.
void setup_opponent_data(Image& mem, const std::vector<std::uint8_t>& oppRes, int spedOffset);

}  // namespace rivlox
