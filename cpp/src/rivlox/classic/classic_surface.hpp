#pragma once
// The classic game's track routines on the memory image: which surface,
// obstacle or wall edge of a track element lies under a point, where a track
// element's 34-byte record lies, and the obstacle points and posts of a tile.
//
// The track is 30 x 30 tiles of 1024 classic units. All arithmetic is the
// classic 16-bit arithmetic: words little-endian and sign-extended, sums
// wrapping at 16 bits, data-segment offsets wrapping before the segment base
// is added. The results of the surface query are data-segment variables (the
// "results of the surface query" of rivlox/memory_map.hpp); the classic car
// logic reads them right after each query.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "records/classic_geometry.hpp"
#include "rivlox/memory_map.hpp"

namespace rivlox {

struct World;

// Linear image address of the 34-byte record of an element id (taken as
// signed 16-bit). 0x5FFF gives 1502 whatever the scene; with a custom scene,
// ids from 0x6000 lie in the custom record area from image byte 0x600;
// otherwise the far pointer ds::kElementRecords plus id x 34.
std::int64_t element_record_address(const World& world, int id);

// The classic surface query at P, Q being the other end of the moving
// segment. Only the low 16 bits of each coordinate are used. Results in the
// data-segment variables of the surface query.
void surface_at_point(World& world, const ClassicPoint& p, const ClassicPoint& q);

// The obstacle points of the element at tile (column, row): one inner list
// {x, y, z} per obstacle point, or an empty inner list for an orientation the
// element cannot have. Rows count as the classic car logic passes them
// (row = 29 - tile z).
std::vector<std::vector<std::int32_t>> element_obstacle_points(const World& world, int column, int row);

// The same list under the name the car collisions use.
std::vector<std::vector<std::int32_t>> element_at_tile(const World& world, int column, int row);

// The two obstacle posts of the special piece at the start tile
// (ds::kStartColumn / ds::kStartRow), or none for any other tile. Held by
// value: the car collisions ask for them in every sub-step.
std::optional<std::array<ClassicPoint, 2>> element_obstacle_boxes(const World& world, int column, int row);

// Whether the car (shape descriptor and placement) touches one of the posts
// of element_obstacle_boxes, each tested as the shape ds::kElementPostShape.
bool car_hits_element_obstacle(World& world, int column, int row, DsRecord<ShapeDesc> carShape,
                               const ClassicPlacement& car);

// The element that stands for `element` on a hill-edge terrain tile (kinds
// 7 .. 10): its substitute, or 0 when it has none. Other kinds keep it.
int hill_edge_substitute(int terrain, int element);

}  // namespace rivlox
