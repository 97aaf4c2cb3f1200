#pragma once
// The input script: a race written down as frame ranges and the inputs held
// in them. The format is described at the top of input_script.cpp and in
// data/replays/README.md.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace race {

// Input bits of one frame, as a classic replay stores them.
inline constexpr std::uint8_t kThrottle = 0x01;
inline constexpr std::uint8_t kBrake = 0x02;
inline constexpr std::uint8_t kRight = 0x04;
inline constexpr std::uint8_t kLeft = 0x08;
inline constexpr std::uint8_t kShiftUp = 0x10;
inline constexpr std::uint8_t kShiftDown = 0x20;
inline constexpr std::uint8_t kHandbrake = 0x40;

// A race is at most as long as a classic replay can hold.
inline constexpr std::int32_t kMaxScriptFrames = 0xFFFF;

// Turns a script into one input byte per frame. False with `error` =
// "line N: <reason>" for the first line that is not understood, or for a
// script that names no frame at all.
bool parse_input_script(std::string_view text, std::vector<std::uint8_t>& inputs, std::string& error);

// The names of the bits set in an input byte ("throttle+left"), "none" for 0.
std::string input_names(std::uint8_t input);

}  // namespace race
