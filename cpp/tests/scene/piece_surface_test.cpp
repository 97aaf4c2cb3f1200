// The classic surface query on custom pieces: the piece frame, the mesh,
// grid and polygon parts, the query's results and the ring of element slots.
#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "classic/classic_surface.hpp"
#include "records/world.hpp"
#include "rivlox/json.hpp"
#include "rivlox/memory_map.hpp"
#include "scene/piece_surface.hpp"
#include "scene/scene_load.hpp"
#include "support/world_step_fixture.hpp"

namespace {

using namespace rivlox;

// The tile origin the classic query leaves for the piece.
constexpr std::int32_t kOx = 3584, kOz = 4608;

struct Query {
    std::int32_t element;
    std::int32_t surface;
    FarPtr record;
    std::int32_t height;
};

class PieceSurface : public ::testing::Test {
protected:
    std::unique_ptr<World> w = world_step_test::zero_world();

    void load(const std::string& collision, int rot = 0) {
        load_custom_scene(*w, std::make_shared<const Json>(parse_json(
                                  R"({"pieces":{"d":{"collision":)" + collision +
                                  R"(}},"placed":[{"id":"d","te":3,"ts":25,"rot":)" + std::to_string(rot) + "}]}")));
        ASSERT_TRUE(w->customScene);
    }
    // The query at a point of the piece frame given as the tile point (ox + dx, oz + dz).
    Query at(std::int32_t dx, std::int32_t y, std::int32_t dz, std::int16_t heightBefore = 0) {
        Image& m = w->memory;
        ds_set(m, ds::kTileCentreX, std::int16_t(kOx));
        ds_set(m, ds::kTileCentreZ, std::int16_t(kOz));
        ds_set(m, ds::kSurfaceCode, 0);
        ds_set(m, ds::kGroundKind, 4);
        ds_set(m, ds::kGroundHeight, heightBefore);
        custom_piece_surface(*w, 0, ClassicPoint{kOx + dx, y, kOz + dz});
        return Query{std::uint16_t(ds_get(m, ds::kSurfaceCode)), ds_get(m, ds::kGroundKind),
                     ds_get(m, ds::kSurfaceRecord), ds_get(m, ds::kGroundHeight)};
    }
    std::int16_t record_word(std::int32_t element, int word) const {
        return lin_sword(w->memory, custom_elements::record_address(element - 0x6000) + 2u * std::uint32_t(word));
    }
};

// A lazy quarter-plane surface: x 0 .. 100 and z 0 .. 100 of the piece frame.
const char* const kQuadrant =
    R"({"lazy":1,"surfaces":[{"poly":[[0,0],[100,0],[100,100],[0,100]],"surf":"grass","plane":{"p":[1,0,2],"n":[0,1,0]}}]})";

TEST_F(PieceSurface, TheTilePointIsTurnedIntoThePieceFrame) {
    // The tile point (ox + 10, oz + 20) in the piece frame: a square of side
    // 2 round the expected point holds it, the one round its mirror does not.
    struct Case {
        int rot;
        double u, v;
    };
    const Case cases[] = {{0, 10, 20}, {1, -20, 10}, {2, -10, -20}, {3, 20, -10}, {4, 10, 20}};
    const auto square = [](double u, double v, const char* surf) {
        const auto num = [](double a) { return std::to_string(int(a)); };
        return std::string(R"({"poly":[[)") + num(u - 1) + "," + num(v - 1) + "],[" + num(u + 1) + "," + num(v - 1) +
               "],[" + num(u + 1) + "," + num(v + 1) + "],[" + num(u - 1) + "," + num(v + 1) + R"(]],"surf":")" + surf +
               R"(","plane":{"n":[0,1,0]}})";
    };
    for (const Case& c : cases) {
        w = world_step_test::zero_world();
        load(R"({"surfaces":[)" + square(-c.u, -c.v, "ice") + "," + square(c.u, c.v, "dirt") + "]}", c.rot);
        EXPECT_EQ(at(10, 0, 20).surface, 2) << "rot " << c.rot;
    }
}

TEST_F(PieceSurface, AFoundPartNamesItsRecordAndAMissLeavesTheClassicTable) {
    load(kQuadrant, 1);
    ds_set(w->memory, ds::kElementRecords, FarPtr{0x1234, 0x5678});
    const Query hit = at(10, 0, -20);
    EXPECT_EQ(hit.element, 0x6000);
    EXPECT_EQ(hit.surface, 4);
    EXPECT_EQ(hit.record, (FarPtr{0, 0x0060}));
    // The lazy record is the plane turned by the piece's quarter: (1, 0, 2) -> (2, 0, -1).
    EXPECT_EQ(record_word(hit.element, 2), 2);
    EXPECT_EQ(record_word(hit.element, 4), -1);
    EXPECT_EQ(w->customScene->pieces[0].piece_key, "d@3584,4608");

    const Query miss = at(500, 0, 500);
    EXPECT_EQ(miss.element, 0);
    EXPECT_EQ(miss.surface, 4);
    EXPECT_EQ(miss.record, (FarPtr{0x1234, 0x5678}));
}

TEST_F(PieceSurface, TheTileHeightRisesByTheParityOnGrassElseByTwo) {
    load(R"({"surfaces":[{"poly":[[0,0],[100,0],[100,100],[0,100]],"surf":"grass","plane":{"n":[0,1,0]}},
                         {"poly":[[-100,0],[0,0],[0,100],[-100,100]],"plane":{"n":[0,1,0]}}]})");
    // Tile points X = 3594, Z = 4628: (Z ^ X) >> 8 & 1 = 1; X = 3584 + 300 off every surface.
    EXPECT_EQ(at(10, 0, 20, 5).height, 5 + (((kOz + 20) ^ (kOx + 10)) >> 8 & 1));
    EXPECT_EQ(at(-10, 0, 20, 5).height, 7);
    EXPECT_EQ(at(300, 0, 20, 5).height, 5 + (((kOz + 20) ^ (kOx + 300)) >> 8 & 1));
}

TEST_F(PieceSurface, SurfacesOutsideTheirYRangeAreSkipped) {
    load(R"({"surfaces":[{"poly":[[0,0],[100,0],[0,100]],"y":[0,50],"surf":"dirt","plane":{"n":[0,1,0]}},
                         {"poly":[[0,0],[100,0],[0,100]],"surf":"ice","plane":{"n":[0,1,0]}}]})");
    EXPECT_EQ(at(10, 50, 10).surface, 2);
    EXPECT_EQ(at(10, 51, 10).surface, 3);
    EXPECT_EQ(at(10, -1, 10).surface, 3);
}

// A grid of two by one cells over x -100 .. 100, z 0 .. 100; heights rise
// by 1 along x and 10 along z.
const char* const kGrid =
    R"({"grids":[{"x":[-100,100],"z":[0,100],"nx":2,"nz":1,"h":[0,1,2,10,11,12],"surf":"dirt"}]})";

TEST_F(PieceSurface, GridTrianglesSplitOnTheDiagonalAndTheFarEdgeUsesTheLastCell) {
    load(kGrid);
    const std::string key = w->customScene->pieces.empty() ? "" : "d@3584,4608:0:";
    struct Case {
        const char* what;
        std::int32_t x, z;
        const char* keySuffix;
    };
    const Case cases[] = {
        {"lower triangle of cell 0", -90, 10, "00"},
        {"on the diagonal: lower", -50, 50, "00"},
        {"upper triangle of cell 0", -10, 90, "01"},
        {"x = x1 is in the last column", 100, 99, "21"},
        {"the left edge", -100, 0, "00"},
    };
    for (const Case& c : cases) {
        const Query q = at(c.x, 0, c.z);
        ASSERT_NE(q.element, 0) << c.what;
        EXPECT_EQ(q.surface, 2) << c.what;
        const auto it = w->customScene->key_slots.find(key + c.keySuffix);
        ASSERT_NE(it, w->customScene->key_slots.end()) << c.what;
        EXPECT_EQ(q.element, 0x6000 + it->second) << c.what;
    }
    EXPECT_EQ(at(101, 0, 50).element, 0);
    EXPECT_EQ(at(0, 0, -1).element, 0);
    // The lower triangle of cell 0 passes through (-100, 10, 100) with the
    // upward normal of heights rising 1 per 100 along x and 10 per 100 along z.
    const std::int32_t lower = 0x6000 + w->customScene->key_slots.at(key + "00");
    EXPECT_EQ(record_word(lower, 2), -100);
    EXPECT_EQ(record_word(lower, 3), 10);
    EXPECT_EQ(record_word(lower, 4), 100);
    EXPECT_LT(record_word(lower, 5), 0);
    EXPECT_GT(record_word(lower, 6), 8000);
    EXPECT_LT(record_word(lower, 7), 0);
}

TEST_F(PieceSurface, AMeshPointTakesTheNearestCoveringTriangle) {
    // Two triangles over the same ground at heights 0 and 100, a third at 50;
    // the first of equal distances wins.
    load(R"({"phys":{"v":[0,0,0, 200,0,0, 0,0,200, 0,100,0, 200,100,0, 0,100,200, 0,50,0, 200,50,0, 0,50,200],
                     "t":[0,1,2, 3,4,5, 6,7,8],"s":[5,0,3]}})");
    const auto triangle_of = [&](const Query& q) {
        for (const auto& [key, slot] : w->customScene->key_slots)
            if (0x6000 + slot == q.element) return key;
        return std::string();
    };
    EXPECT_EQ(triangle_of(at(10, 10, 10)), "d@3584,4608:m0");
    EXPECT_EQ(at(10, 10, 10).surface, 5);
    EXPECT_EQ(triangle_of(at(10, 90, 10)), "d@3584,4608:m1");
    EXPECT_EQ(at(10, 90, 10).surface, 1) << "surface 0 reads as road";
    EXPECT_EQ(triangle_of(at(10, 25, 10)), "d@3584,4608:m0") << "at equal distance the first in the cell";
    EXPECT_EQ(at(10, 60, 10).surface, 3);
    EXPECT_EQ(at(150, 0, 150).element, 0) << "past the hypotenuse";
    EXPECT_EQ(at(-10, 0, 10).element, 0) << "outside the cells";
}

TEST_F(PieceSurface, TheRingReusesTheOldestSlotAndItsOldElementIdNamesTheNewPart) {
    // One surface written at load (slot 0) and 200 lazy ones: the ring has slots 1 .. 179.
    std::string lazy;
    for (int i = 0; i < 200; ++i)
        lazy += std::string(i ? "," : "") + R"({"poly":[[0,0],[1000,0],[0,1000]],"y":[)" + std::to_string(i) + "," +
                std::to_string(i) + R"(],"plane":{"p":[0,)" + std::to_string(i) + R"(,0],"n":[0,1,0]}})";
    load_custom_scene(*w, std::make_shared<const Json>(parse_json(
                              R"({"pieces":{"d":{"collision":{"surfaces":[{"poly":[],"plane":{"n":[0,1,0]}}]}},
                                   "l":{"collision":{"lazy":true,"surfaces":[)" +
                              lazy + R"(]}}},"placed":[{"id":"d","te":0,"ts":0},{"id":"l","te":3,"ts":25}]})")));
    ASSERT_TRUE(w->customScene);
    CustomScene& s = *w->customScene;
    ASSERT_EQ(s.first_lazy_slot, 1);
    const auto query = [&](int y) {
        ds_set(w->memory, ds::kTileCentreX, std::int16_t(kOx));
        ds_set(w->memory, ds::kTileCentreZ, std::int16_t(kOz));
        custom_piece_surface(*w, 1, ClassicPoint{kOx + 5, y, kOz + 5});
        return std::int32_t(std::uint16_t(ds_get(w->memory, ds::kSurfaceCode)));
    };
    for (int y = 0; y < 179; ++y) EXPECT_EQ(query(y), 0x6001 + y);
    EXPECT_EQ(query(0), 0x6001) << "a known key keeps its slot";
    EXPECT_EQ(w->customElementCount, 179);

    // The 180th distinct key wraps to slot 1 and forgets the first key; the
    // first part's old element id now names the new part's record.
    const std::int32_t stale = 0x6001;
    EXPECT_EQ(query(179), stale);
    EXPECT_EQ(s.key_slots.count("l@3584,4608:s0"), 0u);
    EXPECT_EQ(s.slot_keys.at(1), "l@3584,4608:s179");
    EXPECT_EQ(record_word(stale, 3), 179);
    // Asked again, the first part takes the next slot and a new record.
    EXPECT_EQ(query(0), 0x6002);
    EXPECT_EQ(record_word(0x6002, 3), 0);
    EXPECT_EQ(w->customElementCount, 181);
    EXPECT_EQ(record_word(0x6000, 3), 0) << "the slot written at load is never reused";
}

TEST_F(PieceSurface, TheOneHundredEightyFirstKeyReusesSlotZeroWhenTheLoadWroteNone) {
    load(kQuadrant);
    CustomScene& s = *w->customScene;
    for (int i = 0; i < 180; ++i) {
        bool fresh = false;
        EXPECT_EQ(take_element_slot(*w, "k" + std::to_string(i), fresh), i);
        EXPECT_TRUE(fresh);
    }
    bool fresh = false;
    EXPECT_EQ(take_element_slot(*w, "k180", fresh), 0);
    EXPECT_TRUE(fresh);
    EXPECT_EQ(s.key_slots.count("k0"), 0u);
    EXPECT_EQ(take_element_slot(*w, "k1", fresh), 1);
    EXPECT_FALSE(fresh);
}

TEST_F(PieceSurface, WhenTheLoadUsedEverySlotQueriesFindNothingAndNoteItOnce) {
    // 180 written surfaces on one piece, and a lazy piece that needs the ring.
    std::string surfaces;
    for (int i = 0; i < 180; ++i) surfaces += std::string(i ? "," : "") + R"({"poly":[],"plane":{"n":[0,1,0]}})";
    load_custom_scene(*w, std::make_shared<const Json>(parse_json(
                              R"({"pieces":{"d":{"collision":{"surfaces":[)" + surfaces + R"(]}},"q":{"collision":)" +
                              kQuadrant + R"(}},"placed":[{"id":"d","te":0,"ts":0},{"id":"q","te":3,"ts":25}]})")));
    ASSERT_EQ(w->customScene->first_lazy_slot, 180);
    ASSERT_EQ(w->sceneProblemCount, 0);
    const std::uint8_t beyond = lin_byte(w->memory, custom_elements::kRecordsEnd);
    for (int i = 0; i < 3; ++i) {
        ds_set(w->memory, ds::kTileCentreX, std::int16_t(kOx));
        ds_set(w->memory, ds::kTileCentreZ, std::int16_t(kOz));
        custom_piece_surface(*w, 1, ClassicPoint{kOx + 5, 0, kOz + 5});
        EXPECT_EQ(ds_get(w->memory, ds::kSurfaceCode), 0);
        EXPECT_EQ(ds_get(w->memory, ds::kGroundKind), 4);
    }
    EXPECT_EQ(w->sceneProblemCount, 1);
    EXPECT_EQ(w->firstSceneProblem, "custom: málo místa pro roviny");
    EXPECT_EQ(lin_byte(w->memory, custom_elements::kRecordsEnd), beyond);
    EXPECT_EQ(w->customElementCount, 0);
}

TEST_F(PieceSurface, TheClassicQueryHandsCustomTilesToThePieceAndCustomIdsToTheRecordArea) {
    load(kQuadrant);
    Image& m = w->memory;
    ds_set(m, ds::kColumnX[3], std::int16_t(kOx));
    ds_set(m, ds::kTileZ[4], std::int16_t(kOz));
    surface_at_point(*w, ClassicPoint{kOx + 10, 0, kOz + 10}, ClassicPoint{kOx + 10, 0, kOz + 10});
    EXPECT_EQ(std::uint16_t(ds_get(m, ds::kSurfaceCode)), 0x6000);
    EXPECT_EQ(element_record_address(*w, 0x6000), 0x600);
    EXPECT_EQ(element_record_address(*w, 0x6000 + 179), 0x1DC6);
}

}  // namespace
