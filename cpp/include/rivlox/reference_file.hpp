#pragma once
// Reference replays: `<N>.RPL`, `<N>.RPX` and the description `<N>.ref.json`
// that tells how the race was started and which state hash followed each
// frame when it was recorded.
//
// `<N>.ref.json` is one JSON object; every member is optional:
//   "source"   text   where the reference was recorded (free text)
//   "start"    text   "core" (any letter case): a core start from the track
//                     file and the car resources; anything else: a snapshot
//                     start from data/start/<track>.mem
//   "track"    text   the track (default "TEST")
//   "car"      text   core start: the player's four-character car id
//   "manual"   number core start: non-zero for the manual gearbox (true is 1)
//   "opp"      object core start: "type" (n above 0 adds OPP<n>.RES) and
//                     "car" (the opponent's car id)
//   "trig"     number the trigonometry variant of the physics settings
//   "hash"     array  the state hash after each frame, in frame order
//   "endHash"  number the hash of the whole memory image after the last frame
// Hashes are unsigned 32-bit values written as JSON numbers; a reader
// truncates a number to a signed 64-bit integer and compares its low 32 bits.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rivlox/race_start.hpp"
#include "rivlox/replay_run.hpp"

namespace race {

struct Reference {
    std::string source;
    bool coreStart = false;
    std::string track = "TEST";
    RaceRequest request;  // the core start (track, car, gearbox, opponent)
    std::int32_t trig = 0;
    bool hasHashes = false;  // "hash" is an array
    // One per element; empty where the element is no number a hash can be.
    std::vector<std::optional<std::uint32_t>> hashes;
    std::optional<std::uint32_t> endHash = 0u;
};

// Reads a reference text with the core's JSON reader. False with `error`
// when the text is no JSON or not an object.
bool parse_reference(const std::string& text, Reference& out, std::string& error);

struct Comparison {
    bool match = false;
    std::int32_t firstDifference = -1;  // frame of the first differing hash, -1 for none
};

// The run matches when it went through, "hash" has one element per frame
// played, every element equals its frame's hash and "endHash" equals the end
// hash. A length mismatch or a failed run gives no first difference.
Comparison compare_with_reference(const Reference& reference, const rivlox::ReplayRun& run);

}  // namespace race
