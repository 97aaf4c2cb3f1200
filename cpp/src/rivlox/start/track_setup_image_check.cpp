// Rejects a base image whose buffers run past its end, before the set-up
// writes anything.
//
// A single byte or word at a far pointer always lies inside a start image:
// its address is at most 0xFFFF x 16 + 0xFFFF = 0x10FFEF, and an image has at
// least 0x110000 bytes. The same holds for every table element the classic
// routines address with a 16-bit index, for the track check's work memory and
// for the records the race start clears. What can run past the end is a block
// copied or cleared upward from a far pointer, so each of those is checked.
#include <cstdio>

#include "start/game_state.hpp"
#include "rivlox/track_check.hpp"
#include "rivlox/track_setup.hpp"
#include "start/track_setup_layout.hpp"

namespace rivlox::setup_layout {

namespace {

// Further buffers that the set-up and the track check write or read.
constexpr FarBuffer kBuffers[] = {
    {ds::kElementGrid, kTrackFileSize},
    {ds::kTrackBufferB, kTrackFileSize + ds::kTrackTailA.kBytes + ds::kTrackTailB.kBytes},
    {ds::kPlayerSpeedTable, 128},
    {ds::kSuccessors, 2 * kMaxPathPieces},
    {ds::kAlternatives, 2 * kMaxPathPieces},
    {ds::kTileJumps, kMaxPathPieces},
};
constexpr FarBuffer kOpponentBuffers[] = {
    {ds::kOpponentSpeedTable, 128},
    {ds::kOpponentRoute, 2 * kRouteTableWords},
};

std::string pointer_message(DsVar<FarPtr> pointer) {
    char text[96];
    std::snprintf(text, sizeof text, "základní paměť: ukazatel DS:0x%04X míří mimo paměť", unsigned(pointer.offset));
    return text;
}

bool buffer_inside(const Image& mem, const FarBuffer& b) {
    return in_image(mem, ds_get(mem, b.pointer).linear(), b.bytes);
}

}  // namespace

std::string check_base_image(const Image& mem, bool withOpponent) {
    for (const FarBuffer& b : kRegions)
        if (!buffer_inside(mem, b)) return pointer_message(b.pointer);
    for (const FarBuffer& b : kBuffers)
        if (!buffer_inside(mem, b)) return pointer_message(b.pointer);
    if (withOpponent)
        for (const FarBuffer& b : kOpponentBuffers)
            if (!buffer_inside(mem, b)) return pointer_message(b.pointer);
    return {};
}

}  // namespace rivlox::setup_layout
