#pragma once
// The classic game's track routines on the memory image: which surface,
// obstacle or wall edge of a track element lies under a point, where a track
// element's 34-byte record lies, and the obstacle points and posts of a tile.
//
// The track is 30 x 30 tiles of 1024 classic units. All arithmetic is the
// classic 16-bit arithmetic: words little-endian and sign-extended, sums
// wrapping at 16 bits, data-segment offsets wrapping before the segment base
// is added. The results of the surface query are data-segment variables (the
// names below); the classic car logic reads them right after each query.

#include <cstdint>
#include <optional>
#include <vector>

#include "classic/classic_geometry.hpp"
#include "rivlox/image.hpp"

namespace rivlox {

struct World;

// Results of the surface query, data-segment offsets.
namespace surface_ds {
inline constexpr std::uint32_t kSurfaceCode = 0x9656;    // word: element record id under the point (0 base ground)
inline constexpr std::uint32_t kGroundKind = 0x95D7;     // byte: surface id of the ground (default 4)
inline constexpr std::uint32_t kElementFlag = 0x95D6;    // byte
inline constexpr std::uint32_t kEdgeIndex = 0x8B1E;      // word: wall edge, 0xFFFF none
inline constexpr std::uint32_t kFirstLimit = 0x931C;     // word: upper bound of the wall's height range
inline constexpr std::uint32_t kSecondLimit = 0x9218;    // word: lower bound of the wall's height range
inline constexpr std::uint32_t kEdgeEnable = 0x81BC;     // byte: ground continuity
inline constexpr std::uint32_t kGroundHeight = 0x927C;   // word: y origin of the tile
inline constexpr std::uint32_t kTileCentreX = 0x9270;    // word
inline constexpr std::uint32_t kTileCentreZ = 0x9286;    // word
inline constexpr std::uint32_t kSurfaceRecord = 0x95F4;  // far pointer to the element record
inline constexpr std::uint32_t kEdgeAngle = 0xA626;      // word
inline constexpr std::uint32_t kEdgePointX = 0x75B0;     // word
inline constexpr std::uint32_t kEdgePointZ = 0x75BC;     // word
}  // namespace surface_ds

// Track tables, data-segment offsets.
namespace track_ds {
inline constexpr std::uint32_t kElementMap = 0x95D2;       // far pointer: one byte per tile
inline constexpr std::uint32_t kTerrainMap = 0x9D4C;       // far pointer: one byte per tile
inline constexpr std::uint32_t kRowsByZ = 0x8C3C;          // element rows by tile z (surface query)
inline constexpr std::uint32_t kRowsByRow = 0xA5D0;        // terrain rows by tile z; element rows by row
inline constexpr std::uint32_t kElementAttributes = 0x2098; // 14 bytes per element
inline constexpr std::uint32_t kElementRecords = 0x9D52;   // far pointer to the 34-byte element records
inline constexpr std::uint32_t kEdgeRecords = 0xACF0;      // far pointer to the 6-byte wall edge records
inline constexpr std::uint32_t kTileCentreX = 0xA662;      // word per column
inline constexpr std::uint32_t kTileCentreZ = 0x750E;      // word per tile z
inline constexpr std::uint32_t kRowCentreZ = 0xAA16;       // word per row
inline constexpr std::uint32_t kRaisedGround = 0x017A;     // height of terrain kind 6
inline constexpr std::uint32_t kQuerySwitch = 0x9119;      // byte: 2 = no track queries
}  // namespace track_ds

// Linear image address of the 34-byte record of an element id (taken as
// signed 16-bit). 0x5FFF gives 1502 whatever the scene; with a custom scene,
// ids from 0x6000 lie in the custom record area from image byte 0x600;
// otherwise the far pointer at DS:0x9D52 plus id x 34.
std::int64_t element_record_address(const World& world, int id);

// The classic surface query at P, Q being the other end of the moving
// segment. Only the low 16 bits of each coordinate are used. Results in the
// data-segment variables of surface_ds.
void surface_at_point(World& world, const ClassicPoint& p, const ClassicPoint& q);

// The obstacle points of the element at tile (column, row): one inner list
// {x, y, z} per obstacle point, or an empty inner list for an orientation the
// element cannot have. Rows count as the classic car logic passes them
// (row = 29 - tile z).
std::vector<std::vector<std::int32_t>> element_obstacle_points(const World& world, int column, int row);

// The same list under the name the car collisions use.
std::vector<std::vector<std::int32_t>> element_at_tile(const World& world, int column, int row);

// The two obstacle posts of the special piece at the start tile (bytes
// DS:0x922A / DS:0x922E), or none for any other tile.
std::optional<std::vector<std::vector<std::int32_t>>> element_obstacle_boxes(const World& world, int column, int row);

// Whether the car (shape descriptor offset and placement) touches one of the
// posts of element_obstacle_boxes, each tested as the shape at DS:0x5F2.
bool car_hits_element_obstacle(World& world, int column, int row, int carShape, const ClassicPlacement& car);

// Raises the wall height range of the queried point to -12 .. 36 when
// PhysConfig "coll" is 5 or more.
void mark_surface_hit(World& world);

}  // namespace rivlox
