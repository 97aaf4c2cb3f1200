#pragma once
// Private to the classic start: the buffers of the base image that the set-up
// fills or clears, and the check of those buffers against the image size.

#include <cstdint>
#include <string>

#include "rivlox/image.hpp"

namespace rivlox::setup_layout {

// A buffer reached through the far pointer at a data-segment offset.
struct FarBuffer {
    std::uint32_t pointer;  // DS offset of the far pointer
    std::uint32_t bytes;
};

// Buffers cleared before the track check: its outputs.
inline constexpr FarBuffer kRegions[] = {
    {0x9D60, 128},  // second checkpoint word, 64 words
    {0x9D44, 128},  // checkpoint height bonus, 64 words
    {0xA644, 96},   // jump headings, 48 words
    {0x926C, 384},  // checkpoint points, 64 x 6 bytes
    {0x72C0, 288},  // jump take-off points, 48 x 6 bytes
    {0x9264, 901},  // path element codes
    {0x9D66, 901},  // path connections
    {0x9ECC, 901},  // path columns
    {0xA26A, 901},  // path rows
    {0xAC6C, 48},   // jump types
};

// Checks every buffer of the base image that the set-up, the track check and
// the game-state initialisation copy into or clear as a block. Returns an
// empty text when all of them lie inside the image, else the message for the
// first that does not.
std::string check_base_image(const Image& mem, bool withOpponent);

}  // namespace rivlox::setup_layout
