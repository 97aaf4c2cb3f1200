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
// lies at the far pointer DS:0x95D2 plus (word DS:0xA5D0 + 2 row) + col, the
// terrain byte at the far pointer DS:0x9D4C plus (word DS:0x8C3C + 2 row) + col
// (element offsets wrap at 16 bits inside their segment). Headings: 0 north
// (row - 1), 0x100 east (column + 1), 0x200 south, 0x300 west.
//
// Each element code e has a 14-byte description at DS:0x2098 + 14e: word 0 is
// the DS offset R of its connection table, byte 11 its flags (bit 0: the row
// coordinate table is DS:0x817C instead of DS:0xAA16; bit 1: the column table
// is DS:0x7558 instead of DS:0xA662). Byte R holds the number of connections;
// connection j is the 14 bytes at R + 14j (see `connection` below).

#include <cstdint>

#include "rivlox/image.hpp"

namespace rivlox {

enum class TrackCheckStatus : int {
    Ok = 0,                 // "v pořádku"
    NoStart = 1,            // "trať bez startu"
    InternalError = 2,      // "vnitřní chyba / málo paměti"
    SeveralStarts = 3,      // "víc startů"
    LevelMismatch = 4,      // "nenavazující dílce"
    WrongWay = 5,           // "protisměr"
    TooManyPieces = 6,      // "moc dílců"
    NoFinish = 7,           // "trasa neprojde do cíle"
    TooManyBranches = 8,    // "moc odboček"
    ShortRunUp = 9,         // "krátký rozjezd před skokem"
    LongJump = 10,          // "dlouhý skok"
    TerrainMismatch = 11,   // "nenavazující krajina"
};

// Data-segment places the check reads and writes.
namespace track_check_ds {
// inputs
inline constexpr std::uint32_t kElementGrid = 0x95D2;     // far pointer (track buffer A)
inline constexpr std::uint32_t kElementRows = 0xA5D0;     // 30 words: row offsets of the element grid
inline constexpr std::uint32_t kTerrainGrid = 0x9D4C;     // far pointer
inline constexpr std::uint32_t kTerrainRows = 0x8C3C;     // 30 words: row offsets of the terrain grid
inline constexpr std::uint32_t kWestEdges = 0x2FBA;       // byte per terrain code
inline constexpr std::uint32_t kEastEdges = 0x2FCE;
inline constexpr std::uint32_t kNorthEdges = 0x2FE2;
inline constexpr std::uint32_t kSouthEdges = 0x2FF6;
inline constexpr std::uint32_t kElementAttributes = 0x2098;  // 14 bytes per element code
inline constexpr std::uint32_t kAttributeSize = 14;
inline constexpr std::uint32_t kColumnX = 0xA662;         // 30 words: x of a column
inline constexpr std::uint32_t kColumnX2 = 0x7558;        // 30 words: x of a two-column element
inline constexpr std::uint32_t kRowZ = 0xAA16;            // 30 words: z of a row
inline constexpr std::uint32_t kRowZ2 = 0x817C;           // 30 words: z of a two-row element
inline constexpr std::uint32_t kJumpTypesSide0 = 0x2FAE;  // byte per jump code
inline constexpr std::uint32_t kJumpTypesSide1 = 0x2FB4;
inline constexpr std::uint32_t kWorkName = 0x2FA8;        // zero-terminated block name
// outputs
inline constexpr std::uint32_t kPathColumns = 0x9ECC;     // far pointer: byte per path index
inline constexpr std::uint32_t kPathRows = 0xA26A;        // far pointer: byte per path index
inline constexpr std::uint32_t kPathElements = 0x9264;    // far pointer: byte per path index
inline constexpr std::uint32_t kPathConnections = 0x9D66; // far pointer: side x 16 + connection
inline constexpr std::uint32_t kSuccessors = 0x75B2;      // far pointer: word per path index
inline constexpr std::uint32_t kAlternatives = 0x8178;    // far pointer: word per path index
inline constexpr std::uint32_t kJumpPoints = 0x72C0;      // far pointer: x, y, z words per jump
inline constexpr std::uint32_t kJumpHeadings = 0xA644;    // far pointer: word per jump
inline constexpr std::uint32_t kJumpTypes = 0xAC6C;       // far pointer: byte per jump
inline constexpr std::uint32_t kCheckpointPoints = 0x926C;  // far pointer: x, y, z words per checkpoint
inline constexpr std::uint32_t kCheckpointHeights = 0x9D44; // far pointer: word per checkpoint
inline constexpr std::uint32_t kCheckpointSecond = 0x9D60;  // far pointer: word per checkpoint
inline constexpr std::uint32_t kTileJumps = 0xA6E6;       // far pointer: 901 bytes, jump number by tile
inline constexpr std::uint32_t kPathLength = 0xA660;      // word
inline constexpr std::uint32_t kJumpCount = 0x9EC5;       // byte
inline constexpr std::uint32_t kCheckpointCount = 0xA9FE; // byte
inline constexpr std::uint32_t kStartColumn = 0x922A;     // byte
inline constexpr std::uint32_t kStartOnHill = 0x922B;     // byte: 1 when the start tile is terrain 6
inline constexpr std::uint32_t kStartRow = 0x922E;        // byte
inline constexpr std::uint32_t kStartHeading = 0x9DA6;    // word
inline constexpr std::uint32_t kEndColumn = 0xA620;       // byte: where the check ended
inline constexpr std::uint32_t kEndRow = 0xA6A6;          // byte
}  // namespace track_check_ds

// Limits of the path.
inline constexpr int kMaxPathPieces = 901;
inline constexpr int kMaxJumps = 48;
inline constexpr int kMaxCheckpoints = 64;
inline constexpr int kMaxWaitingBranches = 64;
// Work memory taken from the memory manager: 64 branch records of 14 bytes.
inline constexpr std::uint16_t kTrackCheckParagraphs = 57;

// One connection of an element, as stored at R + 14j.
namespace connection {
inline constexpr std::uint32_t kSide0 = 1;        // side code of end 0 (1 N, 2 S, 3 E, 4 W, 5..12 multi-tile)
inline constexpr std::uint32_t kSide1 = 2;        // side code of end 1
inline constexpr std::uint32_t kLevel0 = 3;       // level at end 0 (1: airborne)
inline constexpr std::uint32_t kLevel1 = 4;
inline constexpr std::uint32_t kGeometryIndex = 5;  // also the opponent's number of aim points
inline constexpr std::uint32_t kRotation = 6;     // word: 0, 0x100, 0x200, 0x300
inline constexpr std::uint32_t kGeometry = 8;     // word: DS offset of the geometry list
inline constexpr std::uint32_t kGeometryAlt = 10; // word: DS offset of the list for end 1, 0 for none
inline constexpr std::uint32_t kJumpCode = 12;    // 0 none, 0xFF landing without record, else a landing
inline constexpr std::uint32_t kSpeedIndex = 13;  // the opponent's target-speed index
inline constexpr std::uint32_t kSize = 14;
}  // namespace connection

// Checks the track in the image and builds its path. A `Fatal` of the memory
// manager passes to the caller. Every stop writes the tile where the check
// ended to DS:0xA620 / DS:0xA6A6 (-1 written as 0, 30 as 29).
TrackCheckStatus validate_track(Image& mem);

// The Czech text of a status code; codes outside 0 .. 11 give "chybný vstup".
const char* track_status_text(int code);

}  // namespace rivlox
