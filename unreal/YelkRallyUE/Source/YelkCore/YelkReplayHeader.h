// The header of a classic replay (.RPL) as the replay list and the replay
// switches read it: every file of the replay folders passes through here,
// so the reading is bounded by the format's size and a file that is no
// replay is told from one. Internal to the bridge.
#pragma once

#include "YelkRaceSetup.h"

#include <cstddef>
#include <cstdint>

// The largest .RPL the format holds: header, track and 65535 input bytes.
// A larger file is no replay and is not read.
inline constexpr uint64 YelkMaxRplBytes = rivlox::kRplInputsOffset + rivlox::kRplMaxFrames;

// The race and the frame count of the .RPL in Bytes. False when they are no
// replay: shorter than header and track, larger than YelkMaxRplBytes, or a
// header whose track or car is no plain name (an all-zero file parses, but
// names neither).
bool YelkReadReplayHeader(const uint8_t* Bytes, size_t Size, FYelkRaceSetup& OutSetup, int32& OutFrames);
