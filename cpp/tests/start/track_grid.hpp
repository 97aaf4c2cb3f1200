#pragma once
// Hand-made tracks for the track check: a 1802-byte track file written into
// a copy of the base image, as the set-up does.

#include "rivlox/memory_map.hpp"
#include "rivlox/track_check.hpp"
#include "sample_data/track_grid.hpp"
#include "sample_files.hpp"

namespace classic_start_test {

using sample::TrackGrid;

// The base image with the track in its buffer A.
inline rivlox::Image image_with(const TrackGrid& t) {
    rivlox::Image mem = base_image();
    rivlox::lin_write(mem, rivlox::ds_get(mem, rivlox::ds::kElementGrid).linear(), t.bytes().data(), t.bytes().size());
    return mem;
}

// The clockwise 12-piece ring of the sample track OKRUH, started north at (13, 15).
using sample::ring;

}  // namespace classic_start_test
