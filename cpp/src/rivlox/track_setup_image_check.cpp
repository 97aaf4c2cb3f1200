// Rejects a base image whose far pointers or row tables lead outside it,
// before the set-up writes anything.
#include <cstdio>

#include "rivlox/game_state.hpp"
#include "rivlox/memory_manager.hpp"
#include "rivlox/track_check.hpp"
#include "rivlox/track_setup.hpp"
#include "track_setup_layout.hpp"

namespace rivlox::setup_layout {

namespace {

// Further buffers that the set-up and the track check write or read.
constexpr FarBuffer kBuffers[] = {
    {setup_ds::kTrackBufferA, kTrackFileSize},
    {setup_ds::kTrackBufferB, kTrackFileSize + 2 * 81},
    {setup_ds::kPlayerSpeedTable, 128},
    {track_check_ds::kSuccessors, 2 * kMaxPathPieces},
    {track_check_ds::kAlternatives, 2 * kMaxPathPieces},
    {track_check_ds::kTileJumps, kMaxPathPieces},
};
constexpr FarBuffer kOpponentBuffers[] = {
    {setup_ds::kOpponentSpeedTable, 128},
    {game_state_ds::kOpponentRoute, 2 * kRouteTableWords},
};

std::string pointer_message(std::uint32_t pointer) {
    char text[96];
    std::snprintf(text, sizeof text, "základní paměť: ukazatel DS:0x%04X míří mimo paměť", unsigned(pointer));
    return text;
}

std::string rows_message(std::uint32_t rows) {
    char text[96];
    std::snprintf(text, sizeof text, "základní paměť: řádky mřížky DS:0x%04X míří mimo paměť", unsigned(rows));
    return text;
}

bool buffer_inside(const Image& mem, const FarBuffer& b) {
    return in_image(mem, ds_farptr(mem, b.pointer).linear(), b.bytes);
}

// Every tile of a 30 x 30 grid at a far pointer, through its row offsets.
bool grid_inside(const Image& mem, std::uint32_t pointer, std::uint32_t rows) {
    const FarPtr p = ds_farptr(mem, pointer);
    for (int r = 0; r < 30; ++r) {
        const std::uint32_t rowOffset = ds_word(mem, rows + 2u * std::uint32_t(r));
        for (std::uint32_t c = 0; c < 30; ++c)
            if (p.element(rowOffset + c) >= mem.size()) return false;
    }
    return true;
}

// The game-state start clears one byte in each of 20 (or 110) records.
bool object_flags_inside(const Image& mem) {
    const FarPtr p = ds_farptr(mem, game_state_ds::kObjectBlocks);
    const int n = (p.segment == 0xD000 && p.offset == 0) ? 110 : 20;
    for (int i = 0; i < n; ++i) {
        const std::uint32_t o = std::uint32_t(p.offset) + 1012u + 1120u * std::uint32_t(i);
        const std::uint16_t segment = std::uint16_t(p.segment + (o >> 16) * 0x1000u);
        if (FarPtr{std::uint16_t(o), segment}.linear() >= mem.size()) return false;
    }
    return true;
}

// The track check's work memory goes right after the memory manager's top block.
bool work_memory_inside(const Image& mem) {
    const std::uint16_t top = ds_word(mem, mmgr_ds::kTopSlot);
    const std::uint16_t start =
        std::uint16_t(ds_word(mem, top + mmgr_ds::kSlotSegment) + ds_word(mem, top + mmgr_ds::kSlotParagraphs));
    return in_image(mem, std::uint64_t(start) * 16u, std::uint64_t(kTrackCheckParagraphs) * 16u);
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
    if (!grid_inside(mem, track_check_ds::kElementGrid, track_check_ds::kElementRows))
        return rows_message(track_check_ds::kElementRows);
    if (!grid_inside(mem, track_check_ds::kTerrainGrid, track_check_ds::kTerrainRows))
        return rows_message(track_check_ds::kTerrainRows);
    if (!object_flags_inside(mem)) return pointer_message(game_state_ds::kObjectBlocks);
    if (!work_memory_inside(mem)) return "základní paměť: pracovní paměť kontroly tratě leží mimo paměť";
    return {};
}

}  // namespace rivlox::setup_layout
