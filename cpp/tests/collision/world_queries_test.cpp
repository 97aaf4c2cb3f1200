#include "records/world_queries.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "classic/classic_track_fixture.hpp"
#include "collider_fixture.hpp"
#include "records/custom_scene.hpp"
#include "records/terrain_grid.hpp"
#include "rivlox/json.hpp"
#include "scene/scene_load.hpp"

namespace rivlox {
namespace {

using test::put;

constexpr Vec3 kUp{0, 1, 0};

int tile_centre(int i) { return 1024 * i + 512; }

// The jitter bit the classic query adds to flat ground of kind 4.
int jitter(int x, int z) { return ((z ^ x) >> 8) & 1; }

struct Probe {
    bool found = false;
    ProbeHit ground, wall;
};

// query_contact at a point given in coarse units.
Probe probe(World& world, double x, double y, double z, const Vec3& up = kUp) {
    Probe r;
    // Stale records must come back cleared.
    r.ground.hit = r.wall.hit = 1;
    r.ground.surface = r.wall.surface = 77;
    r.found = query_contact(world, Vec3{x * 64, y * 64, z * 64}, {0, 0, 0}, up, true, nullptr, r.ground, r.wall);
    return r;
}

TEST(QueryContact, OnlyInsideTheTrackMarginFindsTheClassicGround) {
    auto world = test::track_world();
    struct Case {
        double x, z;
        bool found;
    };
    const Case cases[] = {
        {59.99, 512, false}, {60, 512, true},    {30659, 512, true},         {30659.01, 512, false},
        {512, 59.99, false}, {512, 30659, true}, {std::nan(""), 512, false},
    };
    for (const Case& k : cases) {
        const Probe r = probe(*world, k.x, 10, k.z);
        EXPECT_EQ(r.found, k.found) << k.x << " " << k.z;
        EXPECT_EQ(r.ground.hit, k.found ? 1 : 0);
        EXPECT_EQ(r.wall.hit, 0);
        if (!k.found) {
            EXPECT_EQ(r.ground.surface, 0);
            EXPECT_EQ(r.wall.surface, 0);
        }
    }
    // Flat ground: straight up, at the tile's ground height, under the point.
    const Probe r = probe(*world, 1000.5, 10, 700.25);
    EXPECT_EQ(r.ground.fromCollider, 0);
    EXPECT_EQ(r.ground.normal.y, 1.0);
    EXPECT_EQ(r.ground.point.x, 1000.5 * 64);
    EXPECT_EQ(r.ground.point.z, 700.25 * 64);
    EXPECT_EQ(r.ground.point.y, jitter(1000, 700) * 64);
    EXPECT_EQ(r.ground.surface, 4);
}

// A tile whose terrain makes the surface query answer element 16 (an outer
// hill corner) at (centre, centre + 100).
struct ElementTile {
    std::unique_ptr<World> world = test::track_world();
    int c = tile_centre(2);
    ElementTile() { test::set_terrain(world->memory, 2, 2, 11); }
    void plane(int y, int nx, int ny, int nz) {
        test::set_record_word(world->memory, 16, 6, y);
        test::set_record_word(world->memory, 16, 10, nx);
        test::set_record_word(world->memory, 16, 12, ny);
        test::set_record_word(world->memory, 16, 14, nz);
    }
    Probe at(double y) { return probe(*world, c, y, c + 100); }
};

TEST(QueryContact, ElementPlaneZeroNormalAndFallThrough) {
    ElementTile t;
    // A sloped plane: unit normal, point from the record plus the tile origin.
    t.plane(100, 0, 6000, -4000);
    Probe r = t.at(250);
    ASSERT_TRUE(r.found);
    const double len = std::sqrt(6000.0 * 6000.0 + 4000.0 * 4000.0);
    EXPECT_DOUBLE_EQ(r.ground.normal.y, 6000 / len);
    EXPECT_DOUBLE_EQ(r.ground.normal.z, -4000 / len);
    EXPECT_EQ(r.ground.point.x, double(t.c) * 64);
    EXPECT_EQ(r.ground.point.y, 100.0 * 64);  // ground kind 4 at this point adds no jitter
    EXPECT_EQ(r.ground.point.z, double(t.c) * 64);

    // An all-zero normal finds nothing.
    t.plane(100, 0, 0, 0);
    r = t.at(150);
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.ground.hit, 0);
    EXPECT_EQ(r.wall.hit, 0);

    // More than 768 fine units below the plane: element 0's flat ground.
    t.plane(100, 0, 8192, 0);
    r = t.at(100 - 767.0 / 64);
    EXPECT_EQ(r.ground.point.y, 100.0 * 64);
    r = t.at(100 - 769.0 / 64);
    EXPECT_EQ(r.ground.point.y, 0.0);
    EXPECT_EQ(r.ground.normal.y, 1.0);
    EXPECT_EQ(r.ground.point.z, double(t.c + 100) * 64);
}

TEST(QueryContact, ClassicWallInsideItsHeightRange) {
    PhysConfig config;
    config.coll = 5;  // the wall range -12 .. 36
    auto world = test::track_world(config);
    Image& mem = world->memory;
    test::set_attributes(mem, 11, 0, 0, 0, 11);
    test::set_element(mem, 4, 4, 11);
    test::set_flat_record(mem, 4, 0);
    test::set_edge(mem, 188, 100, 30, -40);
    const int c = tile_centre(4);
    struct Case {
        double y;
        bool wall;
    };
    for (const Case k : {Case{0, true}, Case{35.9, true}, Case{36, false}, Case{-11.9, true}, Case{-12.5, false}}) {
        ProbeHit ground, wall;
        query_contact(*world, Vec3{c * 64.0, k.y * 64, c * 64.0}, {c - 200, 0, c}, kUp, false, nullptr, ground, wall);
        EXPECT_EQ(wall.hit, k.wall ? 1 : 0) << k.y;
        if (!k.wall) continue;
        EXPECT_EQ(wall.twoSided, 1);
        EXPECT_EQ(wall.surface, 0);
        EXPECT_EQ(wall.point.y, k.y * 64);
        EXPECT_EQ(wall.point.x, double(ds_get(mem, ds::kEdgePointX)) * 64);
        EXPECT_EQ(wall.point.z, double(ds_get(mem, ds::kEdgePointZ)) * 64);
        EXPECT_EQ(wall.normal.y, 0.0);
        EXPECT_NEAR(std::hypot(wall.normal.x, wall.normal.z), 1.0, 1e-15);
    }
}

// A flat floor at y = 0 over [0, 2048] x [0, 2048].
TrackCollider flat_floor() {
    std::vector<MeshTriangle> tris;
    collider_test::add_quad(tris, 0, 0, 2048, 2048, collider_test::flat, false, 3);
    return TrackCollider(tris, 32.0, {});
}

TEST(ColliderContact, GroundFromUpwardContactsWallOnlyWhenPenetrating) {
    auto world = test::track_world();
    const TrackCollider floor = flat_floor();
    struct Case {
        double upY;   // up.y; the contact's normal is straight up
        double y;     // probe point height
        bool ground;  // expected records
        bool wall;
    };
    const Case cases[] = {
        {0.45, -1.0, true, false},    // exactly 0.45 counts as ground
        {0.4499, -1.0, false, true},  // below it a penetrating contact is a wall
        {0.4499, 3.0, false, false},  // and one that only lies near is nothing
        {1.0, 3.0, true, false},      // a gap below the wheel is still ground
    };
    for (const Case& k : cases) {
        const Vec3 up{std::sqrt(1 - k.upY * k.upY), k.upY, 0};
        ProbeHit ground, wall;
        const std::int32_t before = world->colliderQueries;
        collider_contact(*world, floor, 500, k.y, 500, up, true, nullptr, ground, wall);
        EXPECT_EQ(world->colliderQueries, before + 1);
        EXPECT_EQ(ground.hit, k.ground ? 1 : 0) << k.upY << " " << k.y;
        EXPECT_EQ(wall.hit, k.wall ? 1 : 0) << k.upY << " " << k.y;
        if (k.ground) {
            EXPECT_EQ(ground.fromCollider, 1);
            EXPECT_EQ(ground.surface, 3);
            if (k.upY == 1.0) {
                EXPECT_NEAR(ground.point.x, 500.0 * 64, 1e-6);  // straight below, fine units
            }
        }
        if (k.wall) {
            EXPECT_EQ(wall.twoSided, 0);
            EXPECT_EQ(wall.surface, 3);
        }
    }
}

// A scene with one piece (its collision object given) on tile (3, 4).
void add_piece(World& world, const char* collision) {
    auto scene = std::make_unique<CustomScene>();
    CustomPiece piece;
    if (collision) piece.collision = std::make_shared<const Json>(parse_json(collision));
    scene->pieces.push_back(piece);
    scene->tiles[3 + 4 * 30] = 0;
    scene->tiles[5 + 4 * 30] = 7;  // a piece index the scene does not have
    world.customScene = DeepPtr<CustomScene>(std::move(scene));
}

TEST(CollisionWorldAt, BuildsAPieceColliderOncePerTile) {
    auto world = test::track_world();
    add_piece(*world, "{}");
    const TrackCollider* first = collision_world_at(*world, tile_centre(3), tile_centre(4));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(collision_world_at(*world, 3 * 1024 + 1, 4 * 1024 + 1023.5), first);
    EXPECT_EQ(world->pieceColliders.size(), 1u);
    EXPECT_EQ(world->pieceColliders.count("123:3584,4608"), 1u);
    // Empty tiles, a dangling piece index and tiles off the grid have none.
    EXPECT_EQ(collision_world_at(*world, tile_centre(4), tile_centre(4)), nullptr);
    EXPECT_EQ(collision_world_at(*world, tile_centre(5), tile_centre(4)), nullptr);
    EXPECT_EQ(collision_world_at(*world, -0.5, tile_centre(4)), nullptr);
    EXPECT_EQ(collision_world_at(*world, tile_centre(3), 30720), nullptr);
    EXPECT_EQ(world->pieceColliders.size(), 1u);
}

TEST(CollisionWorldAt, BrokenPhysicsDataIsNotedOnceAsASceneProblem) {
    auto world = test::track_world();
    add_piece(*world, R"({"phys":{"v":[0,0,0,0,0,64,64,0,0],"t":[0,1,2,0,1,7]}})");
    build_piece_colliders(*world);
    const TrackCollider* c = collision_world_at(*world, tile_centre(3), tile_centre(4));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->count, 1);  // the triangle naming vertex 7 is left out
    EXPECT_EQ(world->sceneProblemCount, 1);
    EXPECT_EQ(world->firstSceneProblem, "custom: chybná fyzikální data dílu");
    // Queries later in the race find it cached and note nothing more.
    collision_world_at(*world, tile_centre(3), tile_centre(4));
    EXPECT_EQ(world->sceneProblemCount, 1);
}

// A layer of one piece "m": a triangle `half` * 2 units a side, repeated n
// times, placed on tile (14, 16). Each copy's box covers the whole grid.
std::string repeated_triangle_layer(int n, int half) {
    const std::string h = std::to_string(half), m = "-" + h;
    std::string t;
    for (int i = 0; i < n; ++i) t += i ? ",0,1,2" : "0,1,2";
    return R"({"pieces":{"m":{"collision":{"phys":{"v":[)" + m + ",0," + m + "," + h + ",0," + m + "," + h + ",0," + h +
           R"(],"t":[)" + t + R"(]}}}},"placed":[{"id":"m","te":14,"ts":13}]})";
}

TEST(CollisionWorldAt, APieceWhoseGridPassesTheEntryCapRacesWithoutCollisionAndIsNamed) {
    // 500 and 2,000 copies of the 16384-unit triangle once took gigabytes
    // and many seconds to build; the scene load notes first that the piece's
    // surface mesh is too wide for its cells. A 4096-unit copy enters 129 x 129
    // cells, so 126 copies fit under the cap and 127 pass it, while their
    // surface mesh still fits its own.
    struct Case {
        int copies, half;
        bool refused;
        std::int32_t loadProblems;
    };
    const Case cases[] = {
        {1, 8192, false, 1}, {500, 8192, true, 1}, {2000, 8192, true, 1}, {126, 2048, false, 0}, {127, 2048, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.copies << " copies of " << c.half * 2);
        auto world = test::track_world();
        load_custom_scene(*world, std::make_shared<const Json>(parse_json(repeated_triangle_layer(c.copies, c.half))));
        const std::int32_t loaded = world->sceneProblemCount;
        EXPECT_EQ(loaded, c.loadProblems) << world->firstSceneProblem;
        build_piece_colliders(*world);
        const TrackCollider* collider = collision_world_at(*world, tile_centre(14), tile_centre(16));
        ASSERT_NE(collider, nullptr);
        ASSERT_EQ(world->pieceColliders.size(), 1u);
        if (!c.refused) {
            EXPECT_EQ(collider->count, c.copies);
            EXPECT_GT(collider->nx * collider->nz, 128 * 128) << "the triangle spans the whole grid";
            EXPECT_EQ(world->sceneProblemCount, loaded);
            continue;
        }
        EXPECT_EQ(collider->count, 0);
        EXPECT_EQ(world->pieceColliderTriangles, 0u);
        EXPECT_EQ(world->sceneProblemCount, loaded + 1);
        if (loaded == 0) {
            EXPECT_EQ(world->firstSceneProblem, "custom: kolizní mřížka dílu m příliš velká, díl bez kolize");
        }
        // Later queries find the empty collider cached and note nothing more.
        collision_world_at(*world, tile_centre(14), tile_centre(16));
        EXPECT_EQ(world->sceneProblemCount, loaded + 1);
    }
}

TEST(CollisionWorldAt, PieceWithoutCollisionFallsBackToTheTerrain) {
    auto world = test::track_world();
    add_piece(*world, nullptr);
    EXPECT_EQ(collision_world_at(*world, tile_centre(3), tile_centre(4)), nullptr);
    add_piece(*world, "null");
    EXPECT_EQ(collision_world_at(*world, tile_centre(3), tile_centre(4)), nullptr);
    EXPECT_TRUE(world->pieceColliders.empty());
}

// A terrain of 2 x 1 cells, 2 squares of 512 per cell side, row 0 at z = 1024.
std::unique_ptr<TerrainGrid> small_terrain() {
    auto g = std::make_unique<TerrainGrid>();
    g->w = 2;
    g->h = 1;
    g->res = 2;
    g->nx = 5;
    g->cw = 4;
    g->cs = 512;
    g->zFlip = 1024;
    g->heights.assign(15, 0.0);
    g->surfaces.assign(8, 2);
    return g;
}

TEST(TerrainCollisionAt, CellsOffTheGridOccupiedOrShortListsHaveNone) {
    auto world = test::track_world();
    EXPECT_EQ(terrain_collision_at(*world, 100, 100), nullptr);
    world->terrainGrid = small_terrain();
    const TrackCollider* cell = terrain_collision_at(*world, 100, 100);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->count, 8);
    EXPECT_EQ(terrain_collision_at(*world, 1023, 1), cell);
    EXPECT_NE(terrain_collision_at(*world, 1024, 1), cell);
    EXPECT_EQ(world->terrainColliders.size(), 2u);
    EXPECT_EQ(world->terrainColliders.count(1), 1u);  // column 1 + row 0 * 1000
    for (const double x : {-0.001, 2048.0}) EXPECT_EQ(terrain_collision_at(*world, x, 100), nullptr) << x;
    EXPECT_EQ(terrain_collision_at(*world, 100, 1024.5), nullptr);  // zFlip - z < 0: row -1
    EXPECT_EQ(terrain_collision_at(*world, 100, -0.5), nullptr);    // row 1 of a one-row terrain

    // An occupied cell never gets a collider.
    world->terrainColliders.clear();
    world->terrainGrid->occupied = {0, 1};
    EXPECT_NE(terrain_collision_at(*world, 100, 100), nullptr);
    EXPECT_EQ(terrain_collision_at(*world, 1100, 100), nullptr);

    // Heights or surfaces too short for a cell: no collider instead of a read
    // past the lists; the cell that fits still gets one.
    world->terrainColliders.clear();
    world->terrainGrid->occupied.clear();
    world->terrainGrid->heights.resize(14);
    EXPECT_NE(terrain_collision_at(*world, 100, 100), nullptr);
    EXPECT_EQ(terrain_collision_at(*world, 1100, 100), nullptr);
    world->terrainGrid->heights.assign(15, 0.0);
    world->terrainGrid->surfaces.resize(7);
    EXPECT_EQ(terrain_collision_at(*world, 1100, 100), nullptr);
    world->terrainGrid->surfaces.assign(8, 2);
    world->terrainGrid->res = 3;  // rows of 5 heights are too short for 3 squares a cell
    world->terrainColliders.clear();
    EXPECT_EQ(terrain_collision_at(*world, 100, 100), nullptr);
}

TEST(TerrainCollisionAt, SquaresSplitAlongTheFlatterDiagonalAndFaceUp) {
    auto world = test::track_world();
    world->terrainGrid = small_terrain();
    TerrainGrid& g = *world->terrainGrid;
    // Square (0, 0): h00 = 3 at (0, 1024), h11 = 0 at (512, 512); the other
    // diagonal is flat, so it splits along P01-P10.
    g.heights[0] = 3;
    // Square (1, 0): both diagonals differ by 1 (within 1e-6): split along P00-P11.
    g.heights[1] = 1;
    g.heights[7] = 1;
    g.heights[2] = 1 - 1e-7;
    g.heights[6] = 0;
    const TrackCollider* cell = terrain_collision_at(*world, 100, 100);
    ASSERT_NE(cell, nullptr);
    const auto has_vertex = [&](int t, double x, double z) {
        for (int k = 0; k < 3; ++k)
            if (cell->vertex(t, k).x == x && cell->vertex(t, k).z == z) return true;
        return false;
    };
    // Square (0, 0): P00 = (0, 1024), P11 = (512, 512); first triangle P00, P01, P10.
    EXPECT_TRUE(has_vertex(0, 0, 512) && has_vertex(0, 512, 1024) && !has_vertex(0, 512, 512));
    // Square (1, 0): P00 = (512, 1024), P11 = (1024, 512) in both triangles.
    EXPECT_TRUE(has_vertex(2, 512, 1024) && has_vertex(2, 1024, 512));
    EXPECT_TRUE(has_vertex(3, 512, 1024) && has_vertex(3, 1024, 512));
    for (int t = 0; t < cell->count; ++t) EXPECT_GT(cell->normal(t).y, 0.0) << t;
    for (int t = 0; t < cell->count; ++t) EXPECT_EQ(cell->surfaces[std::size_t(t)], 2);
}

TEST(QueryContact, CustomPieceColliderAnswersWithCyOn) {
    // A flat piece over tile (3, 4), lifted 2 above its data.
    for (const bool cyOn : {true, false}) {
        auto world = test::track_world();
        world->phys.cyOn = cyOn;
        add_piece(*world, R"({"phys":{"v":[-512,0,-512, 512,0,-512, 512,0,512, -512,0,512],"t":[0,1,2, 0,2,3],
            "s":[2,2]}})");
        const Probe r = probe(*world, tile_centre(3) + 10, 2.5, tile_centre(4) - 10);
        EXPECT_TRUE(r.found);
        EXPECT_EQ(r.ground.fromCollider, cyOn ? 1 : 0);
        if (cyOn) {
            EXPECT_EQ(r.ground.surface, 2);
            EXPECT_NEAR(r.ground.point.y, 2.0 * 64, 1e-6);  // on the lifted surface below the probe
            EXPECT_EQ(world->colliderQueries, 1);
        }
    }
}

TEST(QueryContact, NoFallThroughAcrossTheSeamOfTwoPieces) {
    // Two flat pieces side by side on tiles (3, 4) and (4, 4): a wheel probe
    // rolled across their shared border always finds the ground, straight up,
    // at the lifted height: the border is a seam, not an edge to fall over.
    auto world = test::track_world();
    auto scene = std::make_unique<CustomScene>();
    CustomPiece piece;
    piece.collision = std::make_shared<const Json>(
        parse_json(R"({"phys":{"v":[-512,0,-512, 512,0,-512, 512,0,512, -512,0,512],"t":[0,1,2, 0,2,3]}})"));
    scene->pieces.push_back(piece);
    scene->tiles[3 + 4 * 30] = 0;
    scene->tiles[4 + 4 * 30] = 0;
    world->customScene = DeepPtr<CustomScene>(std::move(scene));
    build_piece_colliders(*world);
    EXPECT_EQ(world->pieceColliders.size(), 2u);
    for (double x = 4096 - 40; x <= 4096 + 40; x += 0.75) {
        for (const double z : {tile_centre(4) - 300.0, double(tile_centre(4)), tile_centre(4) + 511.5}) {
            const Probe r = probe(*world, x, 2.2, z);
            ASSERT_TRUE(r.found) << x << " " << z;
            EXPECT_NEAR(r.ground.point.y, 2.0 * 64, 1e-6) << x;
            EXPECT_NEAR(r.ground.normal.y, 1.0, 1e-9) << x;
            EXPECT_EQ(r.wall.hit, 0) << x;
        }
    }
}

TEST(QueryContact, TerrainAnswersAloneAndCountsItsQueries) {
    auto world = test::track_world();
    world->terrainGrid = small_terrain();
    // Over a cell: the terrain's ground from its collider.
    Probe r = probe(*world, 100, 1, 700);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.ground.fromCollider, 1);
    EXPECT_EQ(r.ground.surface, 2);
    EXPECT_EQ(world->terrainQueries, 1);
    EXPECT_EQ(world->terrainColliders.at(0).stamp, 1);
    // Off every cell (even inside the classic track): nothing, a miss.
    r = probe(*world, 5000, 1, 700);
    EXPECT_FALSE(r.found);
    EXPECT_EQ(world->terrainMisses, 1);
}

}  // namespace
}  // namespace rivlox
