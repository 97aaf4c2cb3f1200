// The custom-track scene as a whole: what each section fills, what a second
// load replaces, and the custom element record the pieces write.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collision/shape_mesh.hpp"
#include "records/world.hpp"
#include "rivlox/json.hpp"
#include "rivlox/memory_map.hpp"
#include "rivlox/session.hpp"
#include "scene/plane_record.hpp"
#include "scene/scene_load.hpp"
#include "support/world_step_fixture.hpp"

namespace {

using namespace rivlox;

// Parses the text and hands the scene over as a shared pointer, since the World keeps the JSON and
// placed pieces point into it. The result is the number of surfaces written into element slots, so
// a scene that places nothing returns 0.
std::int32_t load(World& w, const std::string& text) {
    return load_custom_scene(w, std::make_shared<const Json>(parse_json(text)));
}

// A piece with one surface written at load time, placed on one tile.
const char* const kOnePlacedPiece = R"(
    "pieces":{"deska":{"collision":{"surfaces":[{"poly":[[-512,-512],[512,-512],[512,512],[-512,512]],
                                                "plane":{"p":[0,0,0],"n":[0,1,0]}}]}}},
    "placed":[{"id":"deska","te":3,"ts":4}])";

// Loading must not stop early when there is nothing to place. A missing "placed", an object, an
// empty array and a number all count as no pieces: customScene stays null, no problem is noted,
// and bodies, boxes, chassis, bikes and vehicle bodies are filled all the same.
TEST(SceneLoad, WithoutPlacedPiecesTheOtherSectionsAreStillRead) {
    const char* const placedCases[] = {"", R"(,"placed":{})", R"(,"placed":[])", R"(,"placed":7)"};
    for (const char* placed : placedCases) {
        auto w = world_step_test::zero_world();
        const std::string text = std::string(R"({"objBodies":[{"type":"box","half":[1,1,1]}],
            "cars":{"ZUBR":{"boxes":[{"min":[-1,0,-2],"max":[1,1,2]}]}},
            "chassis":{"ZUBR":[1200,1,2,3]},"bikes":{"OREL":{}},"veh":{"TRIK":{"N":3}})") +
                                 placed + "}";
        EXPECT_EQ(load(*w, text), 0) << placed;
        EXPECT_FALSE(w->customScene) << placed;
        EXPECT_EQ(w->sceneBodies.size(), 1u) << placed;
        EXPECT_EQ(w->carBoxes.count("ZUBR"), 1u) << placed;
        EXPECT_EQ(w->chassisParams.count("ZUBR"), 1u) << placed;
        EXPECT_EQ(w->jsonBikes.count("OREL"), 1u) << placed;
        EXPECT_EQ(w->customBodies.count("TRIK"), 1u) << placed;
        EXPECT_EQ(w->sceneProblemCount, 0) << placed;
    }
}

// An entry is kept when it is an array of at least four values, and values after the fourth are
// ignored. Inside a kept entry whatever is not a number becomes 0, so [1200,true,500,600] gives
// 1200, 0, 500, 600. This differs from the terrain heights, where true reads 1.
TEST(SceneLoad, ChassisEntriesNeedFourValuesAndCountOnlyNumbers) {
    struct Case {
        const char* entry;
        bool kept;
        std::array<double, 4> values;
    };
    const Case cases[] = {
        {"[1200,true,500,600]", true, {1200, 0, 500, 600}},
        {"[1200,0,0]", false, {}},
        {"[1,2,3,4,5]", true, {1, 2, 3, 4}},
        {R"(["1200",null,{},[7]])", true, {0, 0, 0, 0}},
        {"{\"mass\":1200}", false, {}},
        {"1200", false, {}},
    };
    for (const Case& c : cases) {
        // A fresh world for each case, so an entry found below cannot be left over from the case
        // before.
        auto w = world_step_test::zero_world();
        load(*w, std::string(R"({"chassis":{"ZUBR":)") + c.entry + "}}");
        // Stops the test on a wrong count, because at() below would throw for a car that has no
        // entry.
        ASSERT_EQ(w->chassisParams.count("ZUBR"), c.kept ? 1u : 0u) << c.entry;
        if (c.kept) {
            EXPECT_EQ(w->chassisParams.at("ZUBR"), c.values) << c.entry;
        }
    }
}

TEST(SceneLoad, VehicleBodiesReadEveryKeyAsItStands) {
    auto w = world_step_test::zero_world();
    // Three bodies for three rules: A has no keys at all, B has a fractional wheel count and a
    // wheel flag of 2, and C gives its count as a text. None of them is refused.
    load(*w, R"({"veh":{"A":{},"B":{"N":4.9,"wheels":[{"steer":2}]},"C":{"N":"4"}}})");
    ASSERT_EQ(w->customBodies.count("A"), 1u);
    const VehicleDef& a = w->customBodies.at("A");
    EXPECT_EQ(a.N, 0);
    EXPECT_TRUE(a.slots.empty() && a.wheels.empty() && a.wf.empty() && a.wx.empty());
    // Missing keys read 0, not the record's defaults.
    EXPECT_EQ(a.L, 0);
    EXPECT_EQ(a.gyr, 0);
    EXPECT_EQ(a.kg, 0);
    EXPECT_EQ(a.mu, 0);
    EXPECT_EQ(a.h, 0);
    EXPECT_EQ(a.scale, 0);
    const VehicleDef& b = w->customBodies.at("B");
    EXPECT_EQ(b.N, 4) << "4.9 truncates to 4";
    // Has to hold before wheels[0] is read, since indexing an empty vector is undefined.
    ASSERT_EQ(b.wheels.size(), 1u);
    EXPECT_EQ(b.wheels[0].steer, 1);
    EXPECT_EQ(b.wheels[0].slot, 0) << "a wheel without \"slot\" gets slot 0";
    EXPECT_EQ(w->customBodies.at("C").N, 0) << "a text reads 0";
}

// Hulls and boxes treat emptiness differently. A hull without "pts" stays in the list as an empty
// point list, so hull positions do not shift, while an empty "boxes" array creates no entry for
// the car. A "hulls" that is an object instead of an array is passed over, and none of this counts
// as a problem.
TEST(SceneLoad, CarHullsKeepEmptyPointListsAndBoxesNeedAnEntry) {
    auto w = world_step_test::zero_world();
    load(*w, R"({"cars":{"ZUBR":{"hulls":[{}]},"SRNA":{"boxes":[],"hulls":[{"pts":[[1,2,3],[4,5,6]]}]},
                         "LOSA":{"hulls":{}}}})");
    ASSERT_EQ(w->carHulls.count("ZUBR"), 1u);
    ASSERT_EQ(w->carHulls.at("ZUBR").size(), 1u);
    EXPECT_TRUE(w->carHulls.at("ZUBR")[0].empty());
    EXPECT_EQ(w->carBoxes.count("SRNA"), 0u);
    ASSERT_EQ(w->carHulls.at("SRNA").size(), 1u);
    // The second point of the first hull is [4,5,6], so its z is 6.
    EXPECT_EQ(w->carHulls.at("SRNA")[0][1].z, 6);
    EXPECT_EQ(w->carHulls.count("LOSA"), 0u);
    EXPECT_EQ(w->sceneProblemCount, 0);
}

// Two kinds of section are at work here. Bodies, chassis, vehicle bodies and placed pieces are
// rebuilt on each load, so leaving them out empties them. Terrain and meshes change when the scene
// names them, so leaving them out keeps what the previous load set.
TEST(SceneLoad, ASecondLoadReplacesTheSectionsButKeepsTerrainAndMeshesItDoesNotName) {
    auto w = world_step_test::zero_world();
    load(*w, std::string(R"({"objBodies":[{"type":"box"},{"type":"box"}],"terrain":{"w":1,"h":1,"H":[0,0,0,0]},
        "meshes":{"rampa":{"v":[0,0,0,1,0,0,0,0,1],"t":[0,1,2]}},"chassis":{"ZUBR":[1,2,3,4]},
        "veh":{"ZUBR":{}},)") +
                 kOnePlacedPiece + "}");
    ASSERT_TRUE(w->customScene);
    ASSERT_TRUE(w->terrainGrid);
    // Set by hand, as if the rigid world had already been built from the first scene; the next
    // load has to clear it, or the old bodies would stay in use.
    w->rigidBuilt = true;
    EXPECT_EQ(load(*w, R"({"objBodies":[{"type":"sphere"}],"chassis":{"SRNA":[5,6,7,8]}})"), 0);
    EXPECT_EQ(w->sceneBodies.size(), 1u);
    EXPECT_EQ(w->chassisParams.count("ZUBR"), 0u);
    EXPECT_EQ(w->chassisParams.count("SRNA"), 1u);
    EXPECT_TRUE(w->customBodies.empty());
    EXPECT_FALSE(w->customScene);
    EXPECT_FALSE(w->rigidBuilt) << "the rigid world is set up again from the new scene";
    EXPECT_TRUE(w->terrainGrid) << "a scene without \"terrain\" keeps the terrain";
    EXPECT_EQ(w->meshRegistry->count("rampa"), 1u) << "a scene without \"meshes\" keeps the meshes";
    // Naming a section with nothing in it is how a scene removes it: a terrain without heights
    // drops the grid, and an empty "meshes" leaves the registry without "rampa".
    load(*w, R"({"terrain":{},"meshes":{}})");
    EXPECT_FALSE(w->terrainGrid);
    EXPECT_EQ(w->meshRegistry->count("rampa"), 0u);
}

TEST(SceneLoad, PlacedPiecesStartTheSlotRingAfterTheirRecords) {
    auto w = world_step_test::zero_world();
    EXPECT_EQ(load(*w, std::string("{") + kOnePlacedPiece + "}"), 1);
    ASSERT_TRUE(w->customScene);
    // The one surface took slot 0, so the slots for lazy surfaces begin at 1. The next slot to
    // hand out starts at the same place, which keeps lazy surfaces from overwriting the record
    // written at load.
    EXPECT_EQ(w->customScene->first_lazy_slot, 1);
    EXPECT_EQ(w->customScene->next_lazy_slot, 1);
    // The piece's collision object is the one inside the World's scene JSON.
    ASSERT_EQ(w->customScene->pieces.size(), 1u);
    // Compares addresses, not contents, so a loader that copied the collision object would fail
    // here even with equal data.
    EXPECT_EQ(w->customScene->pieces[0].collision.get(), &w->sceneJson->get("pieces").get("deska").get("collision"));
}

// The record words of write_plane_record, read back.
std::array<std::uint16_t, 17> record_words(const Image& m, std::uint32_t offset) {
    std::array<std::uint16_t, 17> words{};
    // Word i sits at offset + 2 * i, so the 17 words cover 34 bytes and the last one starts at
    // offset + 32.
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = lin_word(m, offset + 2 * i);
    return words;
}

// The expected words run in this order: two angles at 1024 units to a full turn, the three point
// coordinates, the normal scaled by 8192, then nine frame values scaled by 16384. The direction is
// brought to unit length first, which is why {0, 2, 0} still gives 8192. Negative values appear in
// two's complement, so 0xFFFD is -3 and 0xC000 is -16384.
TEST(PlaneRecord, WritesAnglesPointNormalAndFrameAsRoundedWords) {
    struct Case {
        const char* what;
        Vec3 p, d;
        std::array<std::uint16_t, 17> words;
    };
    const Case cases[] = {
        // -3.5 rounds up to -3; the -0 products of the frame give 0.
        {"flat",
         {100.4, -3.5, 7},
         {0, 2, 0},
         {0, 0, 100, 0xFFFD, 7, 0, 8192, 0, 16384, 0, 0, 0, 16384, 0, 0, 0, 16384}},
        // A quarter turn towards +x: a = pi/2 (a quarter of 1024), b = -0.
        {"wall facing +x", {0, 0, 0}, {5, 0, 0}, {256, 0, 0, 0, 0, 8192, 0, 0, 0, 0xC000, 0, 16384, 0, 0, 0, 0, 16384}},
        // Tilted towards -z: b = pi/4 = 128 units; 8192 / sqrt 2 = 5792.6 -> 5793.
        {"slope towards -z",
         {1, 2, 3},
         {0, 1, -1},
         {0, 128, 1, 2, 3, 0, 5793, 0xE95F, 16384, 0, 0, 0, 11585, 0xD2BF, 0, 11585, 11585}},
        // No direction: every ratio is NaN, and NaN words are 0.
        {"zero direction", {1, 2, 3}, {0, 0, 0}, {0, 0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Filled with 0xAA so that a write one byte before or after the 34-byte record shows up in
        // the two checks below.
        Image m(0x2000, 0xAA);
        write_plane_record(m, 0x600, c.p, c.d);
        EXPECT_EQ(record_words(m, 0x600), c.words) << c.what;
        EXPECT_EQ(m[0x5FF], 0xAA) << c.what;
        EXPECT_EQ(m[0x600 + 34], 0xAA) << c.what;
    }
}

TEST(PlaneRecord, ARecordPastTheImageIsDropped) {
    Image m(0x610, 0);
    // The image ends 16 bytes after 0x600, while a record needs 34. The words that fit are still
    // written, the rest are left out, and the image does not grow.
    write_plane_record(m, 0x600, {1, 1, 1}, {0, 1, 0});
    EXPECT_EQ(m.size(), 0x610u);
    // Offset 4 holds the x of the point, which lies inside the image and so carries the 1.
    EXPECT_EQ(lin_word(m, 0x604), 1);
}

TEST(PlaneRecord, QuarterTurns) {
    struct Case {
        std::int32_t turns;
        double a, b;
    };
    // One turn maps (a, b) to (b, -a), so (1, 2) becomes (2, -1), and two turns negate both.
    // Counts of 4 and -1 leave the pair alone instead of wrapping, so a caller has to reduce the
    // count to 0..3 first, as the scene load does with "rot".
    const Case cases[] = {{0, 1, 2}, {1, 2, -1}, {2, -1, -2}, {3, -2, 1}, {4, 1, 2}, {-1, 1, 2}};
    for (const Case& c : cases) {
        double a = 0, b = 0;
        rotate_quarter_turns(c.turns, 1, 2, a, b);
        EXPECT_EQ(a, c.a) << c.turns;
        EXPECT_EQ(b, c.b) << c.turns;
        // The piece rotation acts on x and z in the same way and passes y through, so the 9 must
        // come back unchanged.
        const Vec3 t = turn_by_piece_rotation(c.turns, Vec3{1, 9, 2});
        EXPECT_EQ(t.x, c.a) << c.turns;
        EXPECT_EQ(t.y, 9) << c.turns;
        EXPECT_EQ(t.z, c.b) << c.turns;
    }
}

TEST(SceneLoad, SceneProblemsReachTheSessionWarnings) {
    Session s;
    std::string error;
    const Image start = world_step_test::sample_start("VELKA", "ZUBR");
    // Two problems: a body of nine wheels (read first) and a tile off the grid.
    ASSERT_TRUE(s.start(start, R"({"veh":{"ZUBR":{"N":9}},"pieces":{"deska":{"collision":{}}},
                                   "placed":[{"id":"deska","te":31,"ts":0},{"id":"deska","te":1,"ts":1}]})",
                        "", &error))
        << error;
    EXPECT_EQ(s.warnings, "scéna: custom: vozidlo ZUBR: počet kol mimo 0..8 (problémů: 2); ");
    // A clean layer leaves no warning, and a failed build none either.
    ASSERT_TRUE(s.start(start, "{}", "", &error)) << error;
    EXPECT_EQ(s.warnings, "");
    // Leaves a warning behind on purpose, so that the failing start after it has something to
    // clear.
    ASSERT_TRUE(s.start(start, R"({"veh":{"ZUBR":{"N":9}}})", "", &error));
    EXPECT_FALSE(s.warnings.empty());
    // The text breaks off in mid-object, so parsing fails: the session ends up without a world and
    // reports the reason through error, not through warnings.
    EXPECT_FALSE(s.start(start, R"({"veh":)", "", &error));
    EXPECT_EQ(error.rfind("JSON: ", 0), 0u) << error;
    EXPECT_FALSE(s.world);
    EXPECT_EQ(s.warnings, "");
}

// A scene mesh whose triangle names a vertex it lacks keeps its sound
// triangles and is noted once, however many triangles it loses; a sound mesh
// beside it is not noted.
TEST(SceneLoad, AMeshTriangleOutsideItsVerticesIsNotedOncePerMesh) {
    Session s;
    std::string error;
    const Image start = world_step_test::sample_start("VELKA", "ZUBR");
    struct Case {
        const char* meshes;
        const char* warnings;
    };
    // In the second case two of three triangles are lost, through index 7 and index -1, yet the
    // count stays 1. In the third case two meshes each lose a triangle, so the count is 2 and the
    // text names the first one, "a".
    const Case cases[] = {
        {R"({"kus":{"v":[0,0,0,1,0,0,0,0,1],"t":[0,1,3]}})",
         "scéna: custom: síť kus: trojúhelník mimo vrcholy vynechán (problémů: 1); "},
        {R"({"kus":{"v":[0,0,0,1,0,0,0,0,1],"t":[0,1,2,0,1,7,-1,0,1]},"dobry":{"v":[0,0,0,1,0,0,0,0,1],"t":[0,1,2]}})",
         "scéna: custom: síť kus: trojúhelník mimo vrcholy vynechán (problémů: 1); "},
        {R"({"a":{"v":[0,0,0],"t":[0,0,1]},"b":{"v":[0,0,0],"t":[2,0,0]}})",
         "scéna: custom: síť a: trojúhelník mimo vrcholy vynechán (problémů: 2); "},
        {R"({"dobry":{"v":[0,0,0,1,0,0,0,0,1],"t":[0,1,2]}})", ""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(s.start(start, std::string(R"({"meshes":)") + c.meshes + "}", "", &error)) << error;
        EXPECT_EQ(s.warnings, c.warnings) << c.meshes;
    }
    // The sound triangle of the first mesh stays.
    ASSERT_TRUE(s.start(start, R"({"meshes":{"kus":{"v":[0,0,0,1,0,0,0,0,1],"t":[0,1,2,0,1,3]}}})", "", &error));
    ASSERT_NE(s.world->meshRegistry, nullptr);
    const auto it = s.world->meshRegistry->find("kus");
    ASSERT_NE(it, s.world->meshRegistry->end());
    // The index list is flat, so dropping a triangle removes its three indices together:
    // [0,1,2,0,1,3] with three vertices leaves [0,1,2].
    EXPECT_EQ(it->second.t, (std::vector<std::int32_t>{0, 1, 2}));
}

}  // namespace
