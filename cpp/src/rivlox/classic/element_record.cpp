// Where a track element's 34-byte record lies in the image.
#include <cstdint>

#include "classic/classic_scene_link.hpp"
#include "classic/classic_surface.hpp"
#include "records/world.hpp"

namespace rivlox {

std::int64_t element_record_address(const World& world, int id) {
    const int sid = std::int16_t(std::uint16_t(id));
    // The special wall record lies at a fixed place of the image.
    if (sid == 0x5FFF) return 1502;
    if (sid >= 0x6000 && classic_has_custom_scene(world)) return std::int64_t(sid) * 34 - 0xCBA00;
    const FarPtr records = ds_get(world.memory, ds::kElementRecords);
    return std::int64_t(records.linear()) + std::int64_t(sid) * 34;
}

}  // namespace rivlox
