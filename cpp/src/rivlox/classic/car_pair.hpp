#pragma once
// The classic game's car-contact routines on the memory image: whether two
// car boxes touch, the push of a car-against-car hit, the crash debris, and
// the car events that change a car's race state.
//
// Car records are the 208-byte `CarRecord`s ds::kPlayerRecord and
// ds::kOpponentRecord. Shape descriptors (half extents along x and z,
// height, reach) are four words: a car's in its simulation block
// (sim_block::kShape), the obstacles' ds::kSceneryShape, kElementPostShape and
// kElementPointShape.

#include <cstdint>

#include "records/classic_geometry.hpp"

namespace rivlox {

struct World;

// Car event kinds.
inline constexpr int kCarEventCrash = 1;
inline constexpr int kCarEventStop = 2;
inline constexpr int kCarEventFinish = 3;
inline constexpr int kCarEventRaceState = 4;
inline constexpr int kCarEventFall = 5;

// Whether the two shapes, placed by their placements, touch: a reach test on
// each axis and on the classic distance, then the corners of each box
// against the other box.
bool cars_overlap(const World& world, DsRecord<ShapeDesc> shapeA, const ClassicPlacement& a, DsRecord<ShapeDesc> shapeB,
                  const ClassicPlacement& b);

// The push of a hit of car A on car B (record offsets): both hit markers set,
// A slowed by the closing speed, both cars' travel directions turned towards
// the other's heading. True when the closing speed is above 30.
bool collide_cars(World& world, int recordA, int recordB);

// Debris of a crash: owner 0 / 1 are the cars (18 pieces round the heading),
// 2 and up the scenery objects (8 pieces in a fan).
void spawn_crash_debris(World& world, int owner, int heading, int height);

// A car event of the given kind for car 0 (player) or 1 (opponent); nothing
// happens once the car's race-state byte is set.
void car_event(World& world, int kind, int car);

// Appends the crash event of a car to the World's step events when the
// replay and sound switches ask for it.
void queue_crash_event(World& world, int car);

// The World's classic random generator (ds::kRandomBytes).
int classic_random(World& world);

}  // namespace rivlox
