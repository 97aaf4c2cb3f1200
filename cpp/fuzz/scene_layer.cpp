// Fuzz target of the custom-track scene: hostile layer texts (members of the
// wrong kind, huge counts, deep nesting, bad indices, tiles off the grid,
// grids without heights, slot shortages) through the session's World build
// on a start of the sample ring, then a few frames stepped over whatever
// the scene placed, so the classic surface query on its pieces, the piece
// colliders and the rigid bodies run on it.
//
// Input: byte 0 picks the car model (bit 0 the default model, else the
// classic one; bit 1 the chassis model) and the frames' input (bits 2..7);
// the rest is the layer JSON text.
//
// Besides memory safety it checks the session's promises: a failed build
// leaves no World, no warnings and a message; a build that noted scene
// problems says so in the warnings, one without them has none; every piece
// the tile map names exists and lies on the 30 x 30 grid; the element slots
// stay inside their area.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "records/world.hpp"
#include "rivlox/memory_map.hpp"
#include "rivlox/session.hpp"
#include "rivlox/track_setup.hpp"
#include "sample_data/sample_parts.hpp"

namespace {

using namespace rivlox;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

// The start of the ring in ZUBR, made once from the sample set in memory.
const Image& start_image() {
    static const Image image = [] {
        TrackSetupInput in;
        for (const sample::SampleFile& f : sample::build_tracks())
            if (f.path == "data/tracks/OKRUH.TRK") in.track = f.bytes;
        for (const sample::SampleFile& f : sample::build_car_files())
            if (f.path == "data/cars/CARZUBR.RES") in.car_res = f.bytes;
        in.track_name = "OKRUH";
        in.car_id = "ZUBR";
        Image out;
        std::string message;
        check(track_setup(sample::build_base_image(), in, out, &message) == 0);
        return out;
    }();
    return image;
}

void check_scene(const World& w) {
    if (!w.customScene) return;
    const CustomScene& s = *w.customScene;
    for (const auto& [key, index] : s.tiles) {
        check(key >= 0 && key < 900);
        check(index >= 0 && std::size_t(index) < s.pieces.size());
    }
    check(s.first_lazy_slot >= 0 && s.first_lazy_slot <= custom_elements::kSlotCount);
    check(s.next_lazy_slot >= s.first_lazy_slot && s.next_lazy_slot <= custom_elements::kSlotCount);
    for (const auto& [slot, key] : s.slot_keys) check(slot >= s.first_lazy_slot && slot < custom_elements::kSlotCount);
    for (const CustomPiece& p : s.pieces) {
        check(p.rotation >= 0 && p.rotation <= 3);
        check(p.cells.empty() || p.cells.size() == std::size_t(p.cells_nx) * std::size_t(p.cells_nz));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t mode = data[0];
    const std::string layer(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string settings = (mode & 1) ? R"({"tm":true)" : R"({"tm":false)";
    if (mode & 2) settings += R"(,"chassis":1)";
    settings += "}";

    Session s;
    std::string error;
    const bool ok = s.start(start_image(), layer, settings, &error);
    if (!ok) {
        check(!s.world && !error.empty() && s.warnings.empty());
        return 0;
    }
    check(s.world != nullptr);
    check((s.world->sceneProblemCount == 0) == s.warnings.empty());
    check_scene(*s.world);

    const std::uint8_t input = std::uint8_t(mode >> 2);
    for (int f = 0; f < 8; ++f) s.step_frame(input, 4);
    check_scene(*s.world);
    check(s.world->customElementCount >= 0);
    return 0;
}
