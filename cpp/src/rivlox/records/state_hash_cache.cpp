// The incremental state hash: FNV-1a resumed at the first changed block.
#include "records/state_hash_cache.hpp"

#include <algorithm>
#include <cstring>

#include "rivlox/state_hash.hpp"

namespace rivlox {

namespace {

constexpr std::size_t kBlock = StateHashCache::kBlockSize;

// The first of the memo's first `blocks` blocks whose bytes differ from the
// data, or `blocks` when none does.
std::size_t first_changed_block(const StateHashCache& cache, const std::uint8_t* data, std::size_t blocks) {
    for (std::size_t k = 0; k < blocks; ++k)
        if (std::memcmp(cache.bytes.data() + k * kBlock, data + k * kBlock, kBlock) != 0) return k;
    return blocks;
}

}  // namespace

std::uint32_t cached_fnv1a(StateHashCache& cache, const std::uint8_t* data, std::size_t length) {
    if (cache.states.empty()) cache.states.push_back(kFnvOffsetBasis);
    const std::size_t held = cache.states.size() - 1;
    const std::size_t wanted = length / kBlock;

    // Up to the first changed block the held states are the data's own.
    const std::size_t resume = first_changed_block(cache, data, std::min(held, wanted));
    std::uint32_t hash = cache.states[resume];
    cache.lastResume = resume;

    // From there every block is hashed again and taken into the memo. The
    // memo ends with the range: held blocks past it were hashed on from the
    // bytes just replaced.
    if (resume < wanted) {
        cache.bytes.resize(wanted * kBlock);
        cache.states.resize(wanted + 1);
        for (std::size_t k = resume; k < wanted; ++k) {
            std::memcpy(cache.bytes.data() + k * kBlock, data + k * kBlock, kBlock);
            hash = fnv1a(data + k * kBlock, kBlock, hash);
            cache.states[k + 1] = hash;
        }
    }

    // The partial last block is not held.
    return fnv1a(data + wanted * kBlock, length - wanted * kBlock, hash);
}

}  // namespace rivlox
