#pragma once
// Private to the classic start: the buffers of the base image that the set-up
// fills or clears, and the check of those buffers against the image size.

#include <cstdint>
#include <string>

#include "rivlox/memory_map.hpp"

namespace rivlox::setup_layout {

// A buffer reached through a far pointer of the data segment.
struct FarBuffer {
    DsVar<FarPtr> pointer;
    std::uint32_t bytes;
};

// Buffers cleared before the track check: its outputs.
inline constexpr FarBuffer kRegions[] = {
    {ds::kCheckpointSecond, 128},   // second checkpoint word, 64 words
    {ds::kCheckpointHeights, 128},  // checkpoint height bonus, 64 words
    {ds::kJumpHeadings, 96},        // jump headings, 48 words
    {ds::kCheckpointPoints, 384},   // checkpoint points, 64 x 6 bytes
    {ds::kJumpPoints, 288},         // jump take-off points, 48 x 6 bytes
    {ds::kPathElements, 901},       // path element codes
    {ds::kPathConnections, 901},    // path connections
    {ds::kPathColumns, 901},        // path columns
    {ds::kPathRows, 901},           // path rows
    {ds::kJumpTypes, 48},           // jump types
};

// Checks every buffer of the base image that the set-up, the track check and
// the game-state initialisation copy into or clear as a block. Returns an
// empty text when all of them lie inside the image and no two of them share a
// byte, else the message for the first buffer outside the image, or for the
// first pair that overlaps.
std::string check_base_image(const Image& mem, bool withOpponent);

}  // namespace rivlox::setup_layout
