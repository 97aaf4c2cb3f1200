// The small readers of a scene load: the terrain grid, surface names and the
// record of scene problems.
#include <string>

#include <gtest/gtest.h>

#include "records/world.hpp"
#include "rivlox/json.hpp"
#include "scene/scene_load.hpp"
#include "support/world_step_fixture.hpp"

namespace {

using namespace rivlox;

TEST(SceneTerrain, ReadsEveryMemberAndDropsTheGridWithoutHeights) {
    auto w = world_step_test::zero_world();
    // Whole-number members are truncated, so "h" 1.9 reads 1, while heights keep their fractions
    // and take true as 1. A surface that is not a number reads 0.
    read_terrain(*w, parse_json(R"({"w":2,"h":1.9,"res":4,"nx":9,"cw":8,"zFlip":30720,"H":[1,2.5,true],
                                    "S":[2,"x"],"occ":[0,257,-1]})"));
    ASSERT_TRUE(w->terrainGrid);
    const TerrainGrid& g = *w->terrainGrid;
    EXPECT_EQ(g.w, 2);
    EXPECT_EQ(g.h, 1);
    EXPECT_EQ(g.cs, 0) << "a terrain without \"cs\" has squares of size 0";
    EXPECT_EQ(g.zFlip, 30720);
    EXPECT_EQ(g.heights, (std::vector<double>{1, 2.5, 1}));
    EXPECT_EQ(g.surfaces, (std::vector<std::int32_t>{2, 0}));
    EXPECT_EQ(g.occupied, (std::vector<std::uint8_t>{0, 1, 255})) << "each the low 8 bits";

    read_terrain(*w, parse_json(R"({"H":[0],"occ":5})"));
    ASSERT_TRUE(w->terrainGrid);
    EXPECT_TRUE(w->terrainGrid->occupied.empty()) << "\"occ\" that is no array gives no cell flags";

    // A cell entry put in by hand. Colliders belong to the grid they were made from, so a read
    // that drops the grid has to empty them too.
    w->terrainColliders[3] = TerrainCell{};
    read_terrain(*w, parse_json(R"({"H":{}})"));
    EXPECT_FALSE(w->terrainGrid);
    EXPECT_TRUE(w->terrainColliders.empty());
}

TEST(SceneSurfaces, NamesAreExactAndCaseSensitive) {
    // Two names share id 1, and 0 stands for no match. There is no trimming and no case folding,
    // so "road " with its trailing space fails like "Road".
    const std::pair<const char*, int> cases[] = {{"road", 1},  {"asphalt", 1}, {"dirt", 2}, {"ice", 3},  {"grass", 4},
                                                 {"water", 5}, {"Road", 0},    {"", 0},     {"road ", 0}};
    for (const auto& [name, id] : cases) EXPECT_EQ(surface_id_or_zero(name), id) << name;
}

TEST(SceneProblems, TheFirstTextStaysAndEveryProblemCounts) {
    auto w = world_step_test::zero_world();
    note_scene_problem(*w, "první");
    note_scene_problem(*w, "druhý");
    // A null text is accepted: it raises the count and leaves the first text alone.
    note_scene_problem(*w, nullptr);
    EXPECT_EQ(w->sceneProblemCount, 3);
    EXPECT_EQ(w->firstSceneProblem, "první");
}

}  // namespace
