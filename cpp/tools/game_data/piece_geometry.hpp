#pragma once
// Sizes of the track pieces, in game units (a tile is 1024; Y up).
//
// They follow the classic piece set of the sample data: the road surface is
// the plane the car drives on at the tile's height, the opponent's aim points
// lie 100 either side of the middle, the ramp's side walls stand at 120, its
// deck rises by 160 over one tile, and a plateau tile lies 450 up.
//
// Cross-section of a road piece, from the middle outwards: the road (grey,
// 120 to each side) with white edge lines and a dashed middle line 0.4 above
// it; a kerb 12 wide and 3 high (dark grey); a grass verge 88 wide at kerb
// height; a grass bank down to the ground 1 below the road, 40 wide. The
// section ends 260 from the middle, so pieces of every kind meet at the tile
// edges with the same section.

namespace gamedata::piece {

inline constexpr double kTile = 1024;
inline constexpr double kHill = 450;        // plateau height
inline constexpr double kGroundLevel = -1;  // the game's ground grid lies 1 below the track's zero

inline constexpr double kRoadHalfWidth = 120;  // road across: 240
inline constexpr double kKerbOuter = 132;
inline constexpr double kKerbHeight = 3;
inline constexpr double kVergeOuter = 220;
inline constexpr double kBankOuter = 260;

inline constexpr double kPaintLift = 0.4;
inline constexpr double kEdgeLineInner = 106, kEdgeLineOuter = 114;
inline constexpr double kMiddleLineHalf = 3;
inline constexpr double kDashPeriod = 128, kDashLength = 64;
inline constexpr double kChequer = 20;  // start line squares

inline constexpr double kRampRise = 160;
inline constexpr double kWallOuter = 128;  // ramp walls 120 .. 128 from the middle
inline constexpr double kWallHeight = 10;  // above the deck

inline constexpr double kCornerRadius = 512;  // around the tile corner
inline constexpr double kWideRadius = 1536;   // around the 2 x 2 block's corner

}  // namespace gamedata::piece
