#pragma once
// What the race runner prints: race time, per-frame lines, the summary of a
// race and the line of a reference check.

#include <cstdint>
#include <string>

#include "rivlox/reference_file.hpp"
#include "rivlox/replay_file.hpp"
#include "rivlox/replay_run.hpp"
#include "rivlox/session.hpp"

namespace race {

// Race time of a number of frames of 0.05 s: "%d:%05.2f" of the whole
// minutes and the remaining seconds (1234 frames give "1:01.70").
std::string race_time(std::int32_t frames);

// A hash as eight hexadecimal digits.
std::string hex_hash(std::uint32_t hash);

// One line of the per-frame report, after frame `frame` was stepped with
// `input`: time, input, world position, speed, gear, rpm, hash and the
// opponent.
std::string frame_line(rivlox::Session& session, std::int32_t frame, std::uint8_t input, std::uint32_t hash);

// The summary after a race of `frames` frames: race time, the player's
// world position, speed, gear and rpm, the last frame hash, the end hash and, with
// an opponent, its state and who leads.
std::string race_summary(rivlox::Session& session, std::int32_t frames, std::uint32_t lastHash, std::uint32_t endHash);

// The reference check's line:
// "N (source, label): MATCH|DIFFERS - n frames, t ms, end (x y z) v mph"
// followed, for a difference, by what differs (the first differing frame,
// the number of hashes, or the end hash), and by the features the run does
// not reproduce when there are any.
std::string reference_line(const std::string& name, const std::string& source, const std::string& label,
                           const Reference& reference, const Comparison& comparison, const rivlox::ReplayRun& run,
                           double milliseconds);

// The replay run's warnings ("a; b; ", each ending in "; ") as a list "a; b".
std::string warning_list(const std::string& warnings);

// "<file> ends early: it holds M of the N frames its header names" for a
// replay with fewer input bytes than its frame count, else empty.
std::string ended_early(const std::string& file, const rivlox::Replay& replay);

}  // namespace race
