#pragma once
// Per-run services of a World: the scene reset before a start, the reset of
// the rigid world, and the write-back of the exact element buffers.

namespace rivlox {

struct World;

// Resets the per-run state before a start: the player mirror, the opponent
// driver, the per-probe values and counts, the impact hold-offs, the rigid
// world and the body-step accumulator. Everything else is kept.
void reset_scene(World& world);
// Replaces the rigid world by a fresh one so that the bodies are set up again
// on the next body step.
void reset_rigid_world(World& world);
// Writes the saved exact element buffers back into the element table when
// its segment word (of the far pointer ds::kElementRecords) is not 0.
void restore_exact_buffers(World& world);

}  // namespace rivlox
