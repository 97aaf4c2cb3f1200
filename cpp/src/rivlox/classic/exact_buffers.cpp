// Writing the saved exact element buffers back into the element table.
#include "classic/exact_buffers.hpp"

#include <array>
#include <cstdint>
#include <vector>

#include "classic/classic_surface.hpp"
#include "records/world.hpp"
#include "rivlox/image.hpp"

namespace rivlox {

namespace {

// Where each exact buffer belongs in the element table, from its linear base.
constexpr std::array<std::uint32_t, 5> kExactBufferOffsets = {0x17E8, 0x1E48, 0x3B8, 0x2A80, 0xD48};

}  // namespace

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
