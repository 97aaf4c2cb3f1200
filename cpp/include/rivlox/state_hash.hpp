#pragma once
// The state hash: the 32-bit FNV-1a fingerprint of the memory image that
// replays, rewinds and reference checks compare.

#include <cstddef>
#include <cstdint>
#include <limits>

namespace rivlox {

struct World;

inline constexpr std::uint32_t kFnvOffsetBasis = 0x811C9DC5u;
inline constexpr std::uint32_t kFnvPrime = 16777619u;
// The per-frame fingerprint covers the image up to the end of the data segment.
inline constexpr std::uint64_t kFrameHashEnd = 0x3D870;
// Passed as the end to hash the whole image.
inline constexpr std::uint64_t kWholeImage = std::numeric_limits<std::uint64_t>::max();

// FNV-1a of `length` bytes continuing from `hash`.
std::uint32_t fnv1a(const std::uint8_t* data, std::size_t length, std::uint32_t hash = kFnvOffsetBasis);

// FNV-1a over image bytes [begin, min(end, image size)); the offset basis
// when the range is empty.
std::uint32_t state_hash(const World& world, std::uint64_t begin, std::uint64_t end);

// The same value as state_hash, for callers that hash the same World after
// every frame. The World keeps the hash states at 4 KiB boundaries of the
// last range from byte 0 and a copy of that range's bytes; the next hash
// resumes at the first block whose bytes differ, so a frame costs the
// compare plus the bytes from its first change to the end. A copy of a World
// starts without the memo. Ranges that do not start at 0 are hashed whole.
std::uint32_t incremental_state_hash(World& world, std::uint64_t begin, std::uint64_t end);

}  // namespace rivlox
