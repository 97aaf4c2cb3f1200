#pragma once
// The classic track check and path builder, and the texts of its statuses.
//
// `validate_track` runs on a memory image into which the track has been
// copied. It checks that neighbouring terrain tiles fit, finds the single
// start piece, follows the track from the start through the element grid,
// exploring every branch, and writes the path of pieces (with successor and
// alternative-successor links), the jumps and the checkpoints into the image.
//
// Grids: 30 x 30 tiles, one byte per tile. The element byte of tile (row, col)
// lies at the far pointer ds::kElementGrid plus ds::kGridRowsByRow[row] + col,
// the terrain byte at ds::kTerrainGrid plus ds::kGridRowsByZ[row] + col
// (element offsets wrap at 16 bits inside their segment). Headings: 0 north
// (row - 1), 0x100 east (column + 1), 0x200 south, 0x300 west.
//
// Each element code e has its `ElementAttributes` in ds::kElementAttributes:
// the DS offset R of its connection table, and its flags (bit 0: the row
// coordinate table is ds::kRowZ2 instead of ds::kRowZ; bit 1: the column table
// is ds::kColumnX2 instead of ds::kColumnX). Byte R holds the number of
// connections; connection j is the `Connection` record at R + 14j. The places
// the check reads and writes are in rivlox/memory_map.hpp.

#include <cstdint>

#include "rivlox/memory_map.hpp"

namespace rivlox {

enum class TrackCheckStatus : int {
    Ok = 0,                // "v pořádku"
    NoStart = 1,           // "trať bez startu"
    InternalError = 2,     // "vnitřní chyba / málo paměti"
    SeveralStarts = 3,     // "víc startů"
    LevelMismatch = 4,     // "nenavazující dílce"
    WrongWay = 5,          // "protisměr"
    TooManyPieces = 6,     // "moc dílců"
    NoFinish = 7,          // "trasa neprojde do cíle"
    TooManyBranches = 8,   // "moc odboček"
    ShortRunUp = 9,        // "krátký rozjezd před skokem"
    LongJump = 10,         // "dlouhý skok"
    TerrainMismatch = 11,  // "nenavazující krajina"
};

// Limits of the path.
inline constexpr int kMaxPathPieces = 901;
inline constexpr int kMaxJumps = 48;
inline constexpr int kMaxCheckpoints = 64;
inline constexpr int kMaxWaitingBranches = 64;
// Work memory taken from the memory manager: 64 branch records of 14 bytes.
inline constexpr std::uint16_t kTrackCheckParagraphs = 57;

// Checks the track in the image and builds its path. A `Fatal` of the memory
// manager passes to the caller. Every stop writes the tile where the check
// ended to ds::kEndColumn / ds::kEndRow (-1 written as 0, 30 as 29).
TrackCheckStatus validate_track(Image& mem);

// The Czech text of a status code; codes outside 0 .. 11 give "chybný vstup".
const char* track_status_text(int code);

}  // namespace rivlox
