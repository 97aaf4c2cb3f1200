#pragma once
// Replacing a World's rigid world by a fresh one.

namespace rivlox {

struct World;

// Replaces the rigid world by a fresh one so that the bodies are set up again
// on the next body step.
void reset_rigid_world(World& world);

}  // namespace rivlox
