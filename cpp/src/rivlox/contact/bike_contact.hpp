#pragma once
// The bike model's ground contact refers to the World that holds the bike
// model, so it must be bound to that World; a copy binds it again to itself.

namespace rivlox {

struct World;

// Installs into the World's bike model, when it has one, the ground-contact
// callback bound to `world`; nothing without a bike model.
void custom_bike_hook(World& world);

}  // namespace rivlox
