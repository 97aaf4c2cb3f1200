#pragma once
// A test-only fingerprint of a World beyond its memory image: every double,
// counter and record the steps carry from frame to frame (the cars' states,
// the contact, trailer and bike blocks, the rigid world, the probes, the
// event history, the trailer hitch). Rewind and keyframe tests compare it
// with the straight race's, so a divergence in the floating-point state shows
// in the frame it happens, before it reaches the image hash.

#include <cstdint>

namespace rivlox {
struct World;
struct CarState;
}  // namespace rivlox

namespace rivlox::test {

// 64-bit FNV-1a over the state in a fixed order; doubles by their bits, so
// -0 and 0, and NaNs of different payloads, differ.
std::uint64_t deep_state_hash(const World& world);
std::uint64_t deep_state_hash(const CarState& car);

}  // namespace rivlox::test
