#pragma once
// The grip word of the surface under a wheel in the simulation block.

#include <cstdint>

#include "rivlox/det_math.hpp"
#include "rivlox/memory_map.hpp"

namespace rivlox {

// The grip word of the surface under a wheel: the code passes ToUint32 and
// the offset wraps in the data segment.
inline DsVar<std::int16_t> surface_grip_word(int block, double surface) {
    return ds_record_at<SimBlock>(block)[sim_block::kSurfaceGrip[js_to_uint32(surface)]];
}

}  // namespace rivlox
