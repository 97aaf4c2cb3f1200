// The state hash: 32-bit FNV-1a over memory-image bytes.
#include "rivlox/state_hash.hpp"

#include "records/state_hash_cache.hpp"
#include "records/world.hpp"

namespace rivlox {

std::uint32_t fnv1a(const std::uint8_t* data, std::size_t length, std::uint32_t hash) {
    // Thirty-two bytes a round, each taken in turn as below: the frame hash
    // runs over tens of KiB a frame, and the loop test costs as much as the step.
    std::size_t i = 0;
    const auto eight = [&](std::size_t at) {
        hash = (hash ^ data[at]) * kFnvPrime;
        hash = (hash ^ data[at + 1]) * kFnvPrime;
        hash = (hash ^ data[at + 2]) * kFnvPrime;
        hash = (hash ^ data[at + 3]) * kFnvPrime;
        hash = (hash ^ data[at + 4]) * kFnvPrime;
        hash = (hash ^ data[at + 5]) * kFnvPrime;
        hash = (hash ^ data[at + 6]) * kFnvPrime;
        hash = (hash ^ data[at + 7]) * kFnvPrime;
    };
    for (; i + 32 <= length; i += 32) {
        eight(i);
        eight(i + 8);
        eight(i + 16);
        eight(i + 24);
    }
    for (; i + 8 <= length; i += 8) eight(i);
    for (; i < length; ++i) {
        hash ^= data[i];
        hash *= kFnvPrime;
    }
    return hash;
}

std::uint32_t state_hash(const World& world, std::uint64_t begin, std::uint64_t end) {
    const std::uint64_t size = world.memory.size();
    if (end > size) end = size;
    if (begin >= end) return kFnvOffsetBasis;
    return fnv1a(world.memory.data() + begin, std::size_t(end - begin));
}

std::uint32_t incremental_state_hash(World& world, std::uint64_t begin, std::uint64_t end) {
    // The memo holds ranges from byte 0 only.
    if (begin != 0) return state_hash(world, begin, end);
    const std::uint64_t size = world.memory.size();
    if (end > size) end = size;
    return cached_fnv1a(world.hashCache, world.memory.data(), std::size_t(end));
}

}  // namespace rivlox
