#pragma once
// The reset of a World's per-run state before a start.

namespace rivlox {

struct World;

// Resets the per-run state before a start: the player mirror, the opponent
// driver, the per-probe values and counts, the impact hold-offs, the rigid
// world and the body-step accumulator. Everything else is kept.
void reset_scene(World& world);

}  // namespace rivlox
