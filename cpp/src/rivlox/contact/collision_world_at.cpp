// The track collider of a tile: a custom piece's, built once per World and
// cached, else the terrain cell's.
#include <cmath>
#include <new>
#include <string>

#include "collision/phys_collider.hpp"
#include "records/world.hpp"
#include "records/world_queries.hpp"
#include "rivlox/det_math.hpp"
#include "scene/scene_load.hpp"

namespace rivlox {

namespace {

// The lift of a piece's surfaces above its data, and its collider's cells.
constexpr double kPieceLift = 2.0;
constexpr double kPieceCellSize = 32.0;
// The scene problem of a piece whose physics data lost triangles or regions
// that named vertices, heights or planes it does not have.
constexpr const char* kBadPhysicsData = "custom: chybná fyzikální data dílu";
// A piece's data past the caps of one collision object (read_phys).
constexpr const char* kPhysicsDataCut = "custom: fyzikální data dílu příliš velká, zkrácena";
// The piece colliders of all tiles together hold at most this many
// triangles (some 140 bytes each); a tile whose collider would pass it gets
// an empty one. A real track needs a few hundred per tile.
constexpr std::size_t kMaxSceneColliderTriangles = std::size_t(1) << 20;
constexpr const char* kCollidersCut = "custom: kolizní data dílů příliš velká, díl bez kolize";

// A piece whose collider's grid would pass kMaxColliderEntries (a few huge
// triangles repeated, say) races without collision; the text names it.
std::string grid_too_large(const CustomPiece& piece) {
    return "custom: kolizní mřížka dílu " + piece.name + " příliš velká, díl bez kolize";
}

// The piece's collider on the track, or an empty one when its grid is refused.
TrackCollider piece_collider(World& world, const CustomPiece& piece, int cx, int cz, PhysReadProblems& problems) {
    try {
        return build_phys_collider(*piece.collision, trunc_to_int32(piece.rotation), Vec3{double(cx), 0.0, double(cz)},
                                   kPieceLift, kPieceCellSize, &problems);
    } catch (const ColliderTooLarge&) {
        note_scene_problem(world, grid_too_large(piece).c_str());
        return TrackCollider{};
    }
}

const CustomPiece* piece_on_tile(const CustomScene& scene, int key) {
    const auto it = scene.tiles.find(key);
    if (it == scene.tiles.end() || it->second < 0 || std::size_t(it->second) >= scene.pieces.size()) return nullptr;
    return &scene.pieces[std::size_t(it->second)];
}

}  // namespace

const TrackCollider* collision_world_at(World& world, double x, double z) {
    if (!world.customScene) return terrain_collision_at(world, x, z);
    // The tile, by ToInt32 of the floor shifted with its sign.
    const int tx = js_floor_to_int32(x) >> 10;
    const int tz = js_floor_to_int32(z) >> 10;
    if (tx < 0 || tx > 29 || tz < 0 || tz > 29) return nullptr;
    const int key = tx + tz * 30;
    const CustomPiece* piece = piece_on_tile(*world.customScene, key);
    if (!piece || !piece->collision || piece->collision->is_null()) return terrain_collision_at(world, x, z);

    // The piece sits at the tile's centre as the classic tables give it.
    const int cx = ds_get(world.memory, ds::kColumnX[tx]);
    const int cz = ds_get(world.memory, ds::kTileZ[tz]);
    std::string cacheKey = std::to_string(key) + ":" + std::to_string(cx) + "," + std::to_string(cz);
    auto it = world.pieceColliders.find(cacheKey);
    if (it == world.pieceColliders.end()) {
        // Built on the first query of the tile; a piece too large for memory
        // has no collider rather than a half-built one.
        try {
            PhysReadProblems problems;
            TrackCollider built = piece_collider(world, *piece, cx, cz, problems);
            if (std::size_t(built.count) > kMaxSceneColliderTriangles - world.pieceColliderTriangles) {
                note_scene_problem(world, kCollidersCut);
                built = TrackCollider{};
            }
            world.pieceColliderTriangles += std::size_t(built.count);
            it = world.pieceColliders.emplace(std::move(cacheKey), std::move(built)).first;
            if (problems.triangles > 0 || problems.regions > 0) note_scene_problem(world, kBadPhysicsData);
            if (problems.cut > 0) note_scene_problem(world, kPhysicsDataCut);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return &it->second;
}

void build_piece_colliders(World& world) {
    if (!world.customScene) return;
    for (const auto& [key, piece] : world.customScene->tiles) {
        (void)piece;
        if (key < 0 || key >= 900) continue;
        collision_world_at(world, double(key % 30) * 1024 + 512, double(key / 30) * 1024 + 512);
    }
}

}  // namespace rivlox
