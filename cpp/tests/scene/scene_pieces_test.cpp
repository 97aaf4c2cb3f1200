// The placed pieces of a scene: rotation and tile keys, mesh cells, grids
// and surfaces, the element slots written at load, and what is left out.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "records/world.hpp"
#include "rivlox/json.hpp"
#include "rivlox/memory_map.hpp"
#include "scene/scene_load.hpp"
#include "support/world_step_fixture.hpp"

namespace {

using namespace rivlox;

// Returns how many surfaces were written into element slots. Meshes, lazy surfaces and pieces that
// are passed over add nothing to it.
std::int32_t load(World& w, const std::string& text) {
    return load_custom_scene(w, std::make_shared<const Json>(parse_json(text)));
}

// A scene of the given pieces and placed list.
std::string scene(const std::string& pieces, const std::string& placed) {
    // Both arguments are pasted in as raw JSON, so a caller with several pieces or placements
    // supplies the commas between them.
    return R"({"pieces":{)" + pieces + R"(},"placed":[)" + placed + "]}";
}

// One surface that is not lazy, so each placement of this piece takes one element slot. The plane
// has no "p", which the load accepts without noting a problem.
const char* const kPlate = R"("deska":{"collision":{"surfaces":[{"poly":[[0,0],[1,0],[0,1]],"plane":{"n":[0,1,0]}}]}})";

// n surfaces written at load, of one piece.
std::string plate_with_surfaces(int n) {
    std::string surfaces;
    // Surface i has its plane point at x = i, which makes each record distinguishable. The
    // polygons are left empty because a slot is taken without any corners.
    for (int i = 0; i < n; ++i)
        surfaces +=
            std::string(i ? "," : "") + R"({"poly":[],"plane":{"p":[)" + std::to_string(i) + R"(,0,0],"n":[0,1,0]}})";
    return R"("deska":{"collision":{"surfaces":[)" + surfaces + "]}}";
}

TEST(ScenePieces, RotationIsTheLowTwoBitsOfToUint32) {
    // The number is truncated, wrapped modulo 2^32 and cut to its low two bits. So -1 wraps to
    // 4294967295 and gives 3, -4294967295 wraps to 1, and 1e300 is a multiple of 2^32 and gives 0.
    // A text reads 0 even when it holds digits.
    const std::pair<const char*, std::int32_t> cases[] = {{"5", 1},     {"-1", 3},    {"2.7", 2},        {"true", 1},
                                                          {"\"2\"", 0}, {"1e300", 0}, {"-4294967295", 1}};
    for (const auto& [rot, expected] : cases) {
        auto w = world_step_test::zero_world();
        load(*w, scene(kPlate, std::string(R"({"id":"deska","te":0,"ts":0,"rot":)") + rot + "}"));
        ASSERT_TRUE(w->customScene) << rot;
        EXPECT_EQ(w->customScene->pieces.at(0).rotation, expected) << rot;
    }
}

TEST(ScenePieces, TileKeysCountColumnsAndRowsFromTheNorth) {
    struct Case {
        const char* te;
        const char* ts;
        std::int32_t key;
    };
    // The key is te + 30 * (29 - ts), so row 29 comes first: (3, 27) gives 3 + 30 * 2 = 63 and (0,
    // 0) gives 870. Fractions are cut off, true reads 1 and null reads 0, hence 871 for the last
    // case.
    const Case cases[] = {
        {"0", "0", 870}, {"29", "29", 29}, {"3", "27", 63}, {"3.9", "27.9", 63}, {"true", "null", 871}};
    for (const Case& c : cases) {
        auto w = world_step_test::zero_world();
        load(*w, scene(kPlate, std::string(R"({"id":"deska","te":)") + c.te + R"(,"ts":)" + c.ts + "}"));
        ASSERT_TRUE(w->customScene) << c.te << " " << c.ts;
        ASSERT_EQ(w->customScene->tiles.size(), 1u) << c.te << " " << c.ts;
        EXPECT_EQ(w->customScene->tiles.begin()->first, c.key) << c.te << " " << c.ts;
        EXPECT_EQ(w->sceneProblemCount, 0);
    }
    EXPECT_EQ(tile_key_of(3, 27), 63);
    // tile_key_of does no range check. Column 30 of the row with ts 29 gets key 30, which is also
    // the key of (0, 28), so the load has to test the range before it asks for a key.
    EXPECT_EQ(tile_key_of(30, 29), 30) << "what an unchecked column would alias";
}

// Two kinds of entry are dropped here. A tile outside 0..29 is noted as a problem, while an id
// that is not a text, or a piece whose "collision" is missing or null, is skipped silently.
TEST(ScenePieces, EntriesOffTheGridOrWithoutAPieceArePassedOver) {
    auto w = world_step_test::zero_world();
    // Column 30 would alias tile (0, 1); a row of -1 the tile (5, 30).
    const std::int32_t written = load(*w, scene(std::string(kPlate) + R"(,"nic":{},"prazdny":{"collision":null})",
                                                R"({"id":"deska","te":30,"ts":29},{"id":"deska","te":5,"ts":-1},
                                                   {"id":"nic","te":1,"ts":1},{"id":"prazdny","te":1,"ts":1},
                                                   {"id":7,"te":1,"ts":1},{"id":"deska","te":2,"ts":2})"));
    EXPECT_EQ(written, 1) << "the pieces passed over take no slot";
    ASSERT_TRUE(w->customScene);
    EXPECT_EQ(w->customScene->pieces.size(), 1u);
    EXPECT_EQ(w->customScene->tiles.count(tile_key_of(2, 2)), 1u);
    EXPECT_EQ(w->sceneProblemCount, 2) << "only the tiles off the grid are problems";
    EXPECT_EQ(w->firstSceneProblem, "custom: díl deska mimo dlaždice 0..29 vynechán");
}

TEST(ScenePieces, ALaterPieceOnTheSameTileWinsTheTileAndBothAreKept) {
    auto w = world_step_test::zero_world();
    load(*w, scene(kPlate, R"({"id":"deska","te":4,"ts":4,"rot":1},{"id":"deska","te":4,"ts":4,"rot":2})"));
    ASSERT_EQ(w->customScene->pieces.size(), 2u);
    // The map holds an index into pieces, so 1 means the second placement. The first stays in the
    // list but can no longer be reached through its tile.
    EXPECT_EQ(w->customScene->tiles.at(tile_key_of(4, 4)), 1);
    // Slots belong to placements, not to piece definitions: the same "deska" placed twice takes
    // slots 0 and 1, with ids 0x6000 and 0x6001.
    EXPECT_EQ(w->customScene->pieces[0].surfaces.at(0).element_id, 0x6000);
    EXPECT_EQ(w->customScene->pieces[1].surfaces.at(0).element_id, 0x6001);
}

// A mesh from x -512 to 512 and z 0 to 63 of two triangles: one spanning
// x -512 .. -449, one -512 .. -448.
const char* const kStripMesh = R"("pas":{"collision":{"phys":{
    "v":[-512,0,0, -449,0,0, -512,0,63, -448,0,0, 512,0,63],
    "t":[0,1,2, 0,3,2]%s},"grids":[{"x":[0,1],"z":[0,1],"nx":1,"nz":1,"h":[0,0,0,0]}]}})";

std::string strip_mesh(const std::string& extra) {
    std::string text = kStripMesh;
    // The "%s" is a plain marker replaced by hand, not a format string. It follows the index list,
    // so extra has to be empty or start with a comma.
    text.replace(text.find("%s"), 2, extra);
    return text;
}

// Cells are 64 wide and start at the smallest vertex. The first triangle reaches x -449, which is
// 63 from the start and stays in cell 0; the second reaches -448, exactly 64, and is listed in
// cell 1 as well. Vertex 4 belongs to no triangle but stretches the bounds to 512, so there are
// 1024 / 64 + 1 = 17 columns.
TEST(ScenePieces, AMeshListsEachTriangleInTheCellsItsBoxCovers) {
    auto w = world_step_test::zero_world();
    // Returns 0 because a mesh is looked up through its cells and takes no element slot.
    EXPECT_EQ(load(*w, scene(strip_mesh(R"(,"s":[2,3],"f":[0,4])"), R"({"id":"pas","te":0,"ts":0})")), 0);
    const CustomPiece& p = w->customScene->pieces.at(0);
    EXPECT_TRUE(p.has_mesh);
    EXPECT_TRUE(p.grids.empty()) << "a mesh piece reads no grids";
    EXPECT_EQ(p.cells_min_x, -512);
    EXPECT_EQ(p.cells_min_z, 0);
    EXPECT_EQ(p.cells_nx, 17);
    EXPECT_EQ(p.cells_nz, 1);
    ASSERT_EQ(p.cells.size(), 17u);
    EXPECT_EQ(p.cells[0], (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(p.cells[1], (std::vector<std::int32_t>{1}));
    EXPECT_TRUE(p.cells[2].empty());
    EXPECT_EQ(p.mesh_surfaces, (std::vector<std::int32_t>{2, 3}));
}

TEST(ScenePieces, TriangleFlagsLeaveTrianglesOutOnlyWithOneFlagPerTriangle) {
    struct Case {
        const char* flags;
        std::vector<std::int32_t> cell0;
    };
    // Flags 1 and 2 each take a triangle out of the cells, while 4 and 8 do not. A list whose
    // length differs from the triangle count is ignored whole, so the single flag 3 leaves both
    // triangles in.
    const Case cases[] = {{R"(,"f":[1,0])", {1}},
                          {R"(,"f":[0,2])", {0}},
                          {R"(,"f":[4,8])", {0, 1}},
                          {R"(,"f":[3])", {0, 1}},
                          {"", {0, 1}}};
    for (const Case& c : cases) {
        auto w = world_step_test::zero_world();
        load(*w, scene(strip_mesh(c.flags), R"({"id":"pas","te":0,"ts":0})"));
        // Cell 0 is enough to tell, as both triangles touch it when neither is left out.
        EXPECT_EQ(w->customScene->pieces.at(0).cells.at(0), c.cell0) << c.flags;
    }
}

// A "phys" with vertices but no triangles does not make a mesh, so the grids are read after all.
// The grid has 2 by 1 cells, with heights at the corners, which takes 3 * 2 = 6 values.
TEST(ScenePieces, AMeshWithoutTrianglesIsAGridPiece) {
    auto w = world_step_test::zero_world();
    load(*w, scene(R"("g":{"collision":{"phys":{"v":[0,0,0],"t":[]},
        "grids":[{"x":[-512,512],"z":[-512,512],"nx":2,"nz":1,"h":[0,1,2,3,4,5],"surf":"dirt"}],
        "surfaces":[{"poly":[[0,0],[1,1]],"surf":"Road"}]}})",
                   R"({"id":"g","te":0,"ts":0})"));
    const CustomPiece& p = w->customScene->pieces.at(0);
    EXPECT_FALSE(p.has_mesh);
    ASSERT_EQ(p.grids.size(), 1u);
    EXPECT_EQ(p.grids[0].nx, 2);
    EXPECT_EQ(p.grids[0].surface, 2);
    EXPECT_EQ(p.grids[0].heights.size(), 6u);
    ASSERT_EQ(p.surfaces.size(), 1u);
    // Here an unknown name falls back to 1, unlike surface_id_or_zero, which answers 0 for the
    // same text.
    EXPECT_EQ(p.surfaces[0].surface, 1) << "\"Road\" is no surface name: road";
}

TEST(ScenePieces, BadMeshesAndGridsAreLeftOutWithAProblem) {
    struct Case {
        const char* what;
        const char* collision;
        std::size_t grids;
        std::size_t cellEntries;
        const char* problem;
    };
    // Bad parts are left out one by one and the piece is still placed. Eight vertex numbers make
    // two whole vertices, so index 2 is already outside. A grid needs at least one cell each way,
    // some width, and (nx + 1) * (nz + 1) heights: 1 by 1 needs four, so three are refused.
    const Case cases[] = {
        {"a triangle naming vertex 9", R"({"phys":{"v":[0,0,0,1,0,0,0,0,1],"t":[0,1,2,0,1,9]}})", 0, 1,
         "custom: díl d: trojúhelník mimo vrcholy vynechán"},
        {"a negative index", R"({"phys":{"v":[0,0,0,1,0,0,0,0,1],"t":[0,-1,2]}})", 0, 0,
         "custom: díl d: trojúhelník mimo vrcholy vynechán"},
        {"a vertex list of a partial triple", R"({"phys":{"v":[0,0,0,1,0,0,0,0],"t":[0,1,2]}})", 0, 0,
         "custom: díl d: trojúhelník mimo vrcholy vynechán"},
        {"bounds of 1e12", R"({"phys":{"v":[0,0,0,1e12,0,0,0,0,1e12],"t":[0,1,2]}})", 0, 0,
         "custom: díl d: síť příliš velká, bez buněk"},
        {"a grid without cells", R"({"grids":[{"x":[0,1],"z":[0,1],"nx":0,"nz":1,"h":[0,0]}]})", 0, 0,
         "custom: díl d: mřížka výšek neplatná, vynechána"},
        {"a grid short of heights", R"({"grids":[{"x":[0,1],"z":[0,1],"nx":1,"nz":1,"h":[0,0,0]}]})", 0, 0,
         "custom: díl d: mřížka výšek neplatná, vynechána"},
        {"a grid of no width", R"({"grids":[{"x":[1,1],"z":[0,1],"nx":1,"nz":1,"h":[0,0,0,0]}]})", 0, 0,
         "custom: díl d: mřížka výšek neplatná, vynechána"},
        {"a grid of 1e9 cells", R"({"grids":[{"x":[0,1],"z":[0,1],"nx":1e9,"nz":1,"h":[]}]})", 0, 0,
         "custom: díl d: mřížka výšek neplatná, vynechána"},
        {"a good grid", R"({"grids":[{"x":[0,1],"z":[0,1],"nx":1,"nz":1,"h":[0,0,0,0]}]})", 1, 0, nullptr},
    };
    for (const Case& c : cases) {
        auto w = world_step_test::zero_world();
        load(*w, scene(std::string(R"("d":{"collision":)") + c.collision + "}", R"({"id":"d","te":0,"ts":0})"));
        ASSERT_TRUE(w->customScene) << c.what;
        const CustomPiece& p = w->customScene->pieces.at(0);
        std::size_t entries = 0;
        // Counts listings over all cells, not triangles. The small triangles here fit in one cell,
        // so one kept triangle gives 1.
        for (const auto& cell : p.cells) entries += cell.size();
        EXPECT_EQ(p.grids.size(), c.grids) << c.what;
        EXPECT_EQ(entries, c.cellEntries) << c.what;
        EXPECT_EQ(w->sceneProblemCount, c.problem ? 1 : 0) << c.what;
        // The good grid has a null text, which must not reach the string comparison.
        if (c.problem) {
            EXPECT_EQ(w->firstSceneProblem, c.problem) << c.what;
        }
    }
}

// A lazy surface gets no record at load, so its element id stays 0 and the piece keeps all that is
// needed to write one later. Its plane is stored unturned even though the piece has "rot" 1, so
// the rotation still has to be applied at that point.
TEST(ScenePieces, LazySurfacesKeepTheirPlaneAndBoxAndTakeNoSlot) {
    auto w = world_step_test::zero_world();
    EXPECT_EQ(load(*w, scene(R"("l":{"collision":{"lazy":1,"surfaces":[
        {"poly":[[-10,5],[30,-20],[0,40]],"y":[1,9],"surf":"ice","plane":{"p":[1,2,3],"n":[0,1,0.5]}},
        {"poly":[]}]}})",
                             R"({"id":"l","te":0,"ts":0,"rot":1})")),
              0);
    const CustomPiece& p = w->customScene->pieces.at(0);
    ASSERT_EQ(p.surfaces.size(), 2u);
    const PieceSurface& s = p.surfaces[0];
    EXPECT_TRUE(s.lazy);
    EXPECT_EQ(s.number, 0);
    EXPECT_EQ(s.element_id, 0);
    EXPECT_EQ(s.surface, 3);
    EXPECT_TRUE(s.has_y);
    EXPECT_EQ(s.y1, 9);
    // The box spans the polygon corners (-10,5), (30,-20) and (0,40), with the second coordinate
    // taken as z.
    EXPECT_EQ(s.min_x, -10);
    EXPECT_EQ(s.max_x, 30);
    EXPECT_EQ(s.min_z, -20);
    EXPECT_EQ(s.max_z, 40);
    EXPECT_EQ(s.plane_point.z, 3) << "kept in the piece frame";
    EXPECT_EQ(s.plane_normal.z, 0.5);
    // An empty polygon keeps the box at its starting values.
    EXPECT_EQ(p.surfaces[1].number, 1);
    EXPECT_EQ(p.surfaces[1].min_x, INFINITY);
    EXPECT_EQ(p.surfaces[1].max_x, -INFINITY);
}

TEST(ScenePieces, SurfacesWrittenAtLoadAreTurnedOntoTheTile) {
    auto w = world_step_test::zero_world();
    load(*w,
         scene(R"("d":{"collision":{"surfaces":[{"poly":[[0,0],[1,0],[0,1]],"plane":{"p":[10,5,20],"n":[1,2,0]}}]}})",
               R"({"id":"d","te":0,"ts":0,"rot":1})"));
    // A quarter turn takes (10, 20) to (20, -10) and the normal (1, 0) to (0, -1).
    const Image& m = w->memory;
    // The record holds the turned point alone, without the position of the tile. Offsets 4, 6 and
    // 8 are its x, y and z, and the normal follows at 10, 12 and 14.
    EXPECT_EQ(lin_sword(m, 0x600 + 4), 20);
    EXPECT_EQ(lin_sword(m, 0x600 + 6), 5);
    EXPECT_EQ(lin_sword(m, 0x600 + 8), -10);
    EXPECT_EQ(lin_sword(m, 0x600 + 10), 0);
    // The normal (1, 2, 0) has length sqrt 5, and the turn moves its x share to -z: -8192 / 2.236
    // rounds to -3664.
    EXPECT_EQ(lin_sword(m, 0x600 + 14), std::int16_t(std::lround(-8192 / std::sqrt(5.0))));
    const PieceSurface& s = w->customScene->pieces.at(0).surfaces.at(0);
    EXPECT_EQ(s.polygon.at(1).x, 1) << "the polygon stays in the piece frame";
    EXPECT_EQ(s.surface, 1);
}

TEST(ScenePieces, TheOneHundredEightiethSurfaceTakesTheLastSlotAndTheNextIsAShortage) {
    auto w = world_step_test::zero_world();
    // 179 surfaces on one piece, then a piece of two: the first of them takes
    // slot 179 at 0x1DC6, the second finds no room; the third piece none at all.
    const std::string pieces =
        plate_with_surfaces(179) + "," +
        R"("dva":{"collision":{"surfaces":[{"poly":[],"plane":{"p":[7,0,0],"n":[0,1,0]}},{"poly":[]}]}},)" +
        R"("lazy":{"collision":{"lazy":true,"surfaces":[{"poly":[]}]}},)" +
        R"("jeden":{"collision":{"surfaces":[{"poly":[]}]}})";
    const std::int32_t written = load(*w, scene(pieces, R"({"id":"deska","te":0,"ts":0},{"id":"dva","te":1,"ts":0},
        {"id":"lazy","te":2,"ts":0},{"id":"jeden","te":3,"ts":0})"));
    // 179 surfaces of the first piece plus one of "dva" fill slots 0 to 179.
    EXPECT_EQ(written, 180);
    // Records are 34 bytes apart from 0x600 on: 0x600 + 179 * 34 = 0x1DC6.
    ASSERT_EQ(custom_elements::record_address(179), 0x1DC6u);
    EXPECT_EQ(lin_word(w->memory, 0x1DC6 + 4), 7);
    const CustomScene& s = *w->customScene;
    // Equal to the number of slots, so the records written at load leave none for lazy surfaces.
    EXPECT_EQ(s.first_lazy_slot, 180);
    ASSERT_EQ(s.pieces.size(), 4u) << "pieces short of slots are still placed";
    EXPECT_EQ(s.pieces[1].surfaces.size(), 1u);
    EXPECT_EQ(s.pieces[1].surfaces[0].element_id, 0x6000 + 179);
    EXPECT_EQ(s.pieces[2].surfaces.size(), 1u) << "lazy pieces need no slot";
    EXPECT_TRUE(s.pieces[3].surfaces.empty());
    // "dva" lacks room for its second surface and "jeden" for its single one. The lazy piece
    // between them asks for no slot and adds nothing to the count.
    EXPECT_EQ(w->sceneProblemCount, 2) << "once for each piece short of slots";
    EXPECT_EQ(w->firstSceneProblem, "custom: málo místa pro roviny");
    EXPECT_EQ(lin_word(w->memory, custom_elements::kRecordsEnd), 0) << "nothing is written past the last slot";
}

}  // namespace
