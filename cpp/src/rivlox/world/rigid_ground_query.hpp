#pragma once
// The rigid world's ground query refers to the World that holds it, so it
// must be bound to that World; a copy binds it again to itself.

namespace rivlox {

struct World;

// Installs the rigid world's ground query (tile_colliders_in_box) bound to `world`.
void bind_rigid_ground_query(World& world);

}  // namespace rivlox
