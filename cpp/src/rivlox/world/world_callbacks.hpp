#pragma once
// The two callbacks a World holds that refer to a World: the rigid world's
// ground query and the bike model's ground contact. Each must be bound to the
// World that holds it; a copy binds them again to itself.

namespace rivlox {

struct World;

// Installs the rigid world's ground query (tile_colliders_in_box) bound to `world`.
void bind_rigid_ground_query(World& world);
// Installs into the World's bike model, when it has one, the ground-contact
// callback bound to `world`; nothing without a bike model.
void custom_bike_hook(World& world);

}  // namespace rivlox
