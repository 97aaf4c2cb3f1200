// Rejects a base image whose buffers run past its end or into one another,
// before the set-up writes anything.
//
// A single byte or word at a far pointer always lies inside a start image:
// its address is at most 0xFFFF x 16 + 0xFFFF = 0x10FFEF, and an image has at
// least 0x110000 bytes. The same holds for every table element the classic
// routines address with a 16-bit index, for the track check's work memory and
// for the records the race start clears. What can run past the end is a block
// copied or cleared upward from a far pointer, so each of those is checked.
//
// Those blocks must also lie apart: a damaged pointer that lets the player's
// table or a cleared region fall into a track buffer overwrites the track
// after it was copied, and the race then runs on a track that no replay of
// it holds.
#include <cstdio>
#include <iterator>
#include <vector>

#include "rivlox/track_check.hpp"
#include "rivlox/track_setup.hpp"
#include "start/game_state.hpp"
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

std::string overlap_message(DsVar<FarPtr> first, DsVar<FarPtr> second) {
    char text[112];
    std::snprintf(text, sizeof text, "základní paměť: bloky ukazatelů DS:0x%04X a DS:0x%04X se překrývají",
                  unsigned(first.offset), unsigned(second.offset));
    return text;
}

bool buffer_inside(const Image& mem, const FarBuffer& b) {
    return in_image(mem, ds_get(mem, b.pointer).linear(), b.bytes);
}

bool buffers_overlap(const Image& mem, const FarBuffer& a, const FarBuffer& b) {
    const std::uint64_t startA = ds_get(mem, a.pointer).linear();
    const std::uint64_t startB = ds_get(mem, b.pointer).linear();
    return startA < startB + b.bytes && startB < startA + a.bytes;
}

}  // namespace

std::string check_base_image(const Image& mem, bool withOpponent) {
    std::vector<FarBuffer> buffers(std::begin(kRegions), std::end(kRegions));
    buffers.insert(buffers.end(), std::begin(kBuffers), std::end(kBuffers));
    if (withOpponent) buffers.insert(buffers.end(), std::begin(kOpponentBuffers), std::end(kOpponentBuffers));
    for (const FarBuffer& b : buffers)
        if (!buffer_inside(mem, b)) return pointer_message(b.pointer);
    // Pairs in table order, so the message names the same pair on every run.
    for (std::size_t i = 0; i < buffers.size(); ++i)
        for (std::size_t j = i + 1; j < buffers.size(); ++j)
            if (buffers_overlap(mem, buffers[i], buffers[j]))
                return overlap_message(buffers[i].pointer, buffers[j].pointer);
    return {};
}

}  // namespace rivlox::setup_layout
