// Per-run services of a World: the scene reset, the rigid-world reset and
// the write-back of the exact element buffers.
#include "world/world_services.hpp"

#include <array>
#include <cstdint>

#include "classic/classic_surface.hpp"
#include "rivlox/image.hpp"
#include "world/world.hpp"
#include "world/world_step.hpp"

namespace rivlox {

namespace {

// Where each exact buffer belongs in the element table, from its linear base.
constexpr std::array<std::uint32_t, 5> kExactBufferOffsets = {0x17E8, 0x1E48, 0x3B8, 0x2A80, 0xD48};

}  // namespace

void reset_scene(World& world) {
    world.playerLoaded = false;
    world.playerSnapshot.clear();
    reset_opponent_driver(world);
    world.probeValuesA.fill(0.0);
    world.probeValuesB.fill(0.0);
    world.probeCounts = {4, 4};
    world.impactHoldOff.fill(0.0);
    reset_rigid_world(world);
    world.bodyStepAccumulator = 0;
}

void reset_rigid_world(World& world) {
    world.rigidWorld = RigidWorld{};
    world.rigidBuilt = false;
    world.rigidActive = false;
    world.rigidOverflowsNoted = 0;
}

void restore_exact_buffers(World& world) {
    const FarPtr records = ds_get(world.memory, ds::kElementRecords);
    if (records.segment == 0) return;
    const std::uint64_t base = std::uint64_t(records.segment) * 16 + records.offset;
    for (std::size_t i = 0; i < kExactBufferOffsets.size(); ++i) {
        const std::vector<std::uint8_t>& buffer = world.exactBuffers[i];
        if (buffer.empty()) continue;
        // A table near the end of the image keeps the bytes that fit; the rest are dropped.
        lin_write(world.memory, base + kExactBufferOffsets[i], buffer.data(), buffer.size());
    }
    // The scratch plane of the mesh path holds only within the step that
    // wrote it, like the rewritten records: no query reads it before writing
    // it again, and the frame hash sees the record as it was.
    if (!world.exactScratch.empty())
        lin_write(world.memory, std::uint64_t(element_record_address(world, 0x5FFF)), world.exactScratch.data(),
                  world.exactScratch.size());
}

}  // namespace rivlox
