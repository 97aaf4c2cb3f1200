#pragma once
// The memo behind the incremental state hash.
//
// FNV-1a cannot skip bytes, but it can resume: the state after byte k is all
// the hash needs to go on from byte k. A frame changes a few dozen bytes of
// the 246 KiB the frame hash covers, all of them in the upper part (the car
// records and what the car routines keep beside them), so the memo keeps the
// state at every 4 KiB boundary of the last hashed range and a copy of that
// range's whole blocks. The next hash compares the copy with the image block
// by block, resumes from the state at the first block that differs and
// hashes on from there. Every block is compared, never trusted, so whatever
// wrote to the image (a step, a rewind, a test) the value is the full hash's.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rivlox {

struct StateHashCache {
    // Small enough that the block holding the first change adds little, large
    // enough that the boundary states and the compare loop stay cheap.
    static constexpr std::size_t kBlockSize = 4096;

    // The bytes of the held blocks as they were hashed: bytes [0, n * kBlockSize).
    std::vector<std::uint8_t> bytes;
    // states[k] is FNV-1a of bytes [0, k * kBlockSize): n + 1 entries once
    // used, states[0] being the offset basis.
    std::vector<std::uint32_t> states;
    // The block the last hash resumed from (0: hashed from the start), for
    // the benchmarks and the tests that watch how far the memo carries.
    std::size_t lastResume = 0;
};

// FNV-1a of data[0, length), the same value as fnv1a(data, length). The
// memo is brought up to the range's whole blocks; a partial last block is
// hashed on every call. When the range is shorter than what the memo holds
// and a block inside it changed, the memo drops the blocks past the range,
// whose states rested on the old bytes.
std::uint32_t cached_fnv1a(StateHashCache& cache, const std::uint8_t* data, std::size_t length);

}  // namespace rivlox
