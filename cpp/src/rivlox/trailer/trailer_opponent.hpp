#pragma once
// The full-hitch trailer against the classic opponent's car.

namespace rivlox {

struct World;
struct CarState;

// When the race has an opponent and cars collide ("noCars" off): the
// trailer's body box corners inside the opponent's box are pushed out and
// bounce off it as off a 1200 kg car. The trailer only ever slows the
// opponent: its speed words fall to the speed left along its direction of
// travel, and never rise.
void trailer_against_opponent(World& world, CarState& car);

}  // namespace rivlox
