#pragma once
// The write-back of the exact element buffers a World saved.

namespace rivlox {

struct World;

// Writes the saved exact element buffers back into the element table when
// its segment word (of the far pointer ds::kElementRecords) is not 0.
void restore_exact_buffers(World& world);

}  // namespace rivlox
