// Fuzz target of the custom pieces' colliders built from a layer: hostile
// layer texts (huge or repeated triangles, wide spans, many placed tiles,
// rotations, solids and curved surfaces of the wrong kind) through the scene
// load, the build of every placed piece's collider and a contact query over
// each tile. Besides memory safety it checks what the builders promise on
// any input: no collider's grid holds more than kMaxColliderEntries entries
// or lists a triangle it does not have, the colliders of all tiles together
// stay within the scene's triangle cap, and whatever the query finds has a
// unit normal.
//
// Input: the layer JSON text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string_view>

#include "records/world.hpp"
#include "records/world_queries.hpp"
#include "rivlox/json.hpp"
#include "scene/scene_load.hpp"

namespace {

using namespace rivlox;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

void check_collider(const TrackCollider& c) {
    check(c.cells.size() == std::size_t(c.nx) * std::size_t(c.nz));
    std::size_t entries = 0;
    for (const std::vector<std::int32_t>& cell : c.cells) {
        entries += cell.size();
        for (const std::int32_t t : cell) check(t >= 0 && t < c.count);
    }
    check(entries <= kMaxColliderEntries);
}

// A unit normal, or none at all (a NaN from non-finite geometry).
void check_unit(const Vec3& n) {
    const double len = std::sqrt((n.x * n.x + n.y * n.y) + n.z * n.z);
    check(!(std::fabs(len - 1) > 1e-6) || std::isnan(len));
}

const Image& empty_image() {
    static const Image image(kMinImageSize, 0);
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::shared_ptr<const Json> layer;
    try {
        layer = std::make_shared<const Json>(parse_json(std::string_view(reinterpret_cast<const char*>(data), size)));
    } catch (const std::exception&) {
        return 0;
    }
    World world(empty_image().data(), empty_image().size(), PhysConfig{});
    load_custom_scene(world, layer);
    build_piece_colliders(world);

    std::size_t triangles = 0;
    for (const auto& [key, collider] : world.pieceColliders) {
        (void)key;
        check_collider(collider);
        triangles += std::size_t(collider.count);
    }
    check(triangles == world.pieceColliderTriangles && triangles <= (std::size_t(1) << 20));
    check(world.pieceColliders.empty() || world.customScene);

    // Each placed tile probed from above its centre.
    if (world.customScene)
        for (const auto& [key, piece] : world.customScene->tiles) {
            (void)piece;
            if (key < 0 || key >= 900) continue;
            const double x = double(key % 30) * 1024 + 512, z = double(key / 30) * 1024 + 512;
            ProbeHit ground, wall;
            if (query_contact(world, Vec3{x * 64, 100 * 64, z * 64}, {0, 0, 0}, Vec3{0, 1, 0}, true, nullptr, ground,
                              wall))
                check_unit(ground.normal);
        }
    return 0;
}
