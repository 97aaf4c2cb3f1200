#include "classic/classic_surface.hpp"

#include <gtest/gtest.h>

#include "classic_track_fixture.hpp"
#include "records/custom_scene.hpp"

namespace rivlox {
namespace {

using test::put;
using test::set_attributes;
using test::set_element;
using test::set_terrain;

int tile_centre(int i) { return 1024 * i + 512; }

TEST(ElementRecordAddress, SpecialWallCustomAreaAndFarPointer) {
    auto world = test::track_world();
    EXPECT_EQ(element_record_address(*world, 0x5FFF), 1502);
    EXPECT_EQ(element_record_address(*world, 3), test::kElementRecordsLinear + 3 * 34);
    EXPECT_EQ(element_record_address(*world, 0x6001), test::kElementRecordsLinear + 0x6001 * 34);
    // Ids are signed 16-bit: 0xFFFF is -1, one record before the table.
    EXPECT_EQ(element_record_address(*world, 0xFFFF), test::kElementRecordsLinear - 34);
    world->customScene = DeepPtr<CustomScene>(std::make_unique<CustomScene>());
    EXPECT_EQ(element_record_address(*world, 0x5FFF), 1502);
    EXPECT_EQ(element_record_address(*world, 0x6000), 1536);
    EXPECT_EQ(element_record_address(*world, 0x6001), 1570);
}

TEST(SurfaceAtPoint, MapEdgesAndTheDefaultsOffTheMap) {
    auto world = test::track_world();
    Image& mem = world->memory;
    // x = 30719 is column 29: the tile centre is stored.
    surface_at_point(*world, ClassicPoint{30719, 0, 512}, ClassicPoint{});
    EXPECT_EQ(test::surface_result(mem).centreX, tile_centre(29));
    // Off the map only the defaults and the finish step apply.
    for (const ClassicPoint p : {ClassicPoint{30720, 5, 512}, ClassicPoint{-1, 5, 512}, ClassicPoint{512, 5, 30720}}) {
        put(mem, ds::kTileCentreX, 0x1234);
        put(mem, ds::kEdgeIndex, 77);
        surface_at_point(*world, p, ClassicPoint{});
        const test::SurfaceResult r = test::surface_result(mem);
        EXPECT_EQ(r.centreX, 0x1234);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.groundKind, 4);
        EXPECT_EQ(r.edgeIndex, -1);
        EXPECT_EQ(r.firstLimit, -12);
        EXPECT_EQ(r.secondLimit, -1000);
        EXPECT_EQ(r.edgeEnable, 1);
        EXPECT_EQ(r.groundHeight, ((p.z ^ p.x) >> 8) & 1);
        EXPECT_EQ(ds_get(mem, ds::kSurfaceRecord), (FarPtr{0, test::kElementRecordsLinear >> 4}));
    }
}

TEST(SurfaceAtPoint, FillerTakesTheMainElementAndMovesTheCentre) {
    auto world = test::track_world();
    Image& mem = world->memory;
    set_attributes(mem, 50, 0, 2, 1, 1);  // spans two rows, class 1, kind 3
    set_element(mem, 5, 11, 50);
    set_element(mem, 5, 10, 254);
    put(mem, ds::kTileZ2[11], 11264);
    surface_at_point(*world, ClassicPoint{tile_centre(5), 0, tile_centre(10)}, ClassicPoint{});
    test::SurfaceResult r = test::surface_result(mem);
    EXPECT_EQ(r.centreZ, 11264);
    EXPECT_EQ(r.centreX, tile_centre(5));
    EXPECT_EQ(r.groundKind, 3);
    EXPECT_EQ(r.groundHeight, 2);  // a ground kind other than 4 lifts by 2
    // On the main tile the centre comes from DS:0x931E + 2 zt.
    put(mem, ds::kTileZ2[11], 11264);
    surface_at_point(*world, ClassicPoint{tile_centre(5), 0, tile_centre(11)}, ClassicPoint{});
    EXPECT_EQ(test::surface_result(mem).centreZ, 11264);
    // A filler whose main tile is empty resolves to element 0 (all zero: class 0, kind 1).
    set_element(mem, 8, 3, 255);
    surface_at_point(*world, ClassicPoint{tile_centre(8), 0, tile_centre(3)}, ClassicPoint{});
    EXPECT_EQ(test::surface_result(mem).groundKind, 1);
}

TEST(SurfaceAtPoint, HillEdgeTerrainSubstitutesElements) {
    auto world = test::track_world();
    Image& mem = world->memory;
    set_attributes(mem, 25, 0, 5, 0, 1);   // kind 6 if it were used
    set_attributes(mem, 191, 0, 8, 0, 1);  // kind 9
    set_attributes(mem, 26, 0, 5, 0, 1);
    set_terrain(mem, 3, 3, 8);
    set_element(mem, 3, 3, 25);
    surface_at_point(*world, ClassicPoint{tile_centre(3), 0, tile_centre(3)}, ClassicPoint{});
    test::SurfaceResult r = test::surface_result(mem);
    EXPECT_EQ(r.groundKind, 9);
    // Hill edges give surface code 3, turned by 768 for kind 8: 3 * 4 + 1.
    EXPECT_EQ(r.code, 13);
    // Element 26 has no substitute: it is handled as no element (element 0's class 0).
    set_element(mem, 3, 3, 26);
    surface_at_point(*world, ClassicPoint{tile_centre(3), 0, tile_centre(3)}, ClassicPoint{});
    EXPECT_EQ(test::surface_result(mem).groundKind, 1);
}

TEST(SurfaceAtPoint, FinishTurnsTheSurfaceCodeByTheOrientation) {
    auto world = test::track_world();
    Image& mem = world->memory;
    // Class 26 (wide ring) orientation 256; the tile centre is placed so that
    // the point is at x' = 476, z' = -924: the ring band W = 0, code 7.
    set_attributes(mem, 60, 256, 5, 0, 26);
    set_element(mem, 5, 5, 60);
    put(mem, ds::kColumnX[5], tile_centre(5) + 924);
    put(mem, ds::kTileZ[5], tile_centre(5) + 476);
    surface_at_point(*world, ClassicPoint{tile_centre(5), 0, tile_centre(5)}, ClassicPoint{});
    const test::SurfaceResult r = test::surface_result(mem);
    EXPECT_EQ(r.code, 31);  // 7 * 4 + 3
    EXPECT_EQ(r.groundKind, 6);
    EXPECT_EQ(ds_get(mem, ds::kSurfaceRecord), (FarPtr{std::uint16_t(31 * 34), test::kElementRecordsLinear >> 4}));
}

TEST(SurfaceAtPoint, BoxClassWallEdgeWithItsRecord) {
    auto world = test::track_world();
    Image& mem = world->memory;
    test::set_edge(mem, 161, 100, 30, -40);
    const int c = tile_centre(8);
    for (const int orientation : {0, 512}) {
        set_attributes(mem, 70, orientation, 0, 0, 65);
        set_element(mem, 8, 8, 70);
        const int s = orientation == 0 ? 1 : -1;
        // The point inside the box, the other end behind it.
        surface_at_point(*world, ClassicPoint{c + s * 10, 0, c + s * 20}, ClassicPoint{c + s * 10, 0, c - s * 200});
        const test::SurfaceResult r = test::surface_result(mem);
        EXPECT_EQ(r.firstLimit, 425);
        EXPECT_EQ(r.edgeIndex, 161);
        EXPECT_EQ(r.edgeAngle, (orientation - 100) & 0x3FF);
        EXPECT_EQ(r.edgeX, c + s * 30);
        EXPECT_EQ(r.edgeZ, c - s * 40);
    }
    // Beside the box (az > half width) nothing is set.
    surface_at_point(*world, ClassicPoint{c, 0, c + 300}, ClassicPoint{c, 0, c - 300});
    EXPECT_EQ(test::surface_result(mem).edgeIndex, -1);
    EXPECT_EQ(test::surface_result(mem).firstLimit, -12);
}

TEST(SurfaceAtPoint, TerrainKinds) {
    auto world = test::track_world();
    Image& mem = world->memory;
    const int c = tile_centre(2);
    struct Case {
        int terrain, dx, dz;
        int groundKind, code, baseHeight;
    };
    put(mem, ds::kGroundHeights[1], 96);
    const Case cases[] = {
        {1, 0, 0, 5, 0, 0},      {2, -100, -100, 5, 0, 0},  // below the diagonal slope
        {2, 100, 100, 4, 0, 0},                             // above it
        {6, 0, 0, 4, 0, 96},                                // raised ground
        {11, 0, 100, 4, 16, 0},                             // corner: code 4, orientation 0
        {15, 100, 0, 4, 20, 0},                             // edge: code 5
        {15, 0, 100, 4, 0, 450},
    };
    for (const Case& k : cases) {
        set_terrain(mem, 2, 2, k.terrain);
        const ClassicPoint p{c + k.dx, 0, c + k.dz};
        surface_at_point(*world, p, ClassicPoint{});
        const test::SurfaceResult r = test::surface_result(mem);
        // Ground kind 4 adds the jitter bit of the point, every other kind 2.
        const int lift = k.groundKind == 4 ? ((p.z ^ p.x) >> 8) & 1 : 2;
        EXPECT_EQ(r.groundKind, k.groundKind) << k.terrain;
        EXPECT_EQ(r.code, k.code) << k.terrain;
        EXPECT_EQ(r.groundHeight, k.baseHeight + lift) << k.terrain;
    }
}

TEST(SurfaceAtPoint, MarkRaisesTheWallRangeFromCollisionLevelFive) {
    for (const int coll : {0, 5}) {
        PhysConfig config;
        config.coll = coll;
        auto world = test::track_world(config);
        Image& mem = world->memory;
        set_attributes(mem, 11, 0, 0, 0, 11);
        set_element(mem, 4, 4, 11);
        const int c = tile_centre(4);
        surface_at_point(*world, ClassicPoint{c, 0, c}, ClassicPoint{c - 200, 0, c});
        const test::SurfaceResult r = test::surface_result(mem);
        EXPECT_EQ(r.code, 4);  // code 1, orientation 0
        EXPECT_EQ(r.edgeIndex, 188);
        EXPECT_EQ(r.firstLimit, coll >= 5 ? 36 : -12);
        EXPECT_EQ(r.secondLimit, coll >= 5 ? -12 : -1000);
    }
}

TEST(SurfaceAtPoint, TubeAndRampClasses) {
    auto world = test::track_world();
    Image& mem = world->memory;
    const int c = tile_centre(6);
    // Class 32, low on the entry side (z' < 0) with n = -x' in 393 .. 631.
    set_attributes(mem, 80, 0, 1, 0, 32);
    set_element(mem, 6, 6, 80);
    surface_at_point(*world, ClassicPoint{c - 400, 10, c - 100}, ClassicPoint{});
    test::SurfaceResult r = test::surface_result(mem);
    EXPECT_EQ(r.elementFlag, 1);
    EXPECT_EQ(r.groundKind, 2);
    EXPECT_EQ(r.code, 79 * 4);
    // Class 24 ramp: code by the band of z', one more above the ramp plane.
    set_attributes(mem, 81, 0, 1, 0, 24);
    set_element(mem, 6, 6, 81);
    put(mem, ds::kSlopeHeights[3], 200);  // ramp height of the band z' > 167
    surface_at_point(*world, ClassicPoint{c, 0, c + 200}, ClassicPoint{c, 0, c + 200});
    EXPECT_EQ(test::surface_result(mem).code, 42 * 4);
    surface_at_point(*world, ClassicPoint{c - 100, 0, c + 200}, ClassicPoint{c - 100, 0, c + 200});
    EXPECT_EQ(test::surface_result(mem).code, 43 * 4);
    surface_at_point(*world, ClassicPoint{c, 0, c - 400}, ClassicPoint{c, 0, c - 400});
    EXPECT_EQ(test::surface_result(mem).code, 35 * 4);
    // Off the ramp (ax > 120) nothing at all.
    surface_at_point(*world, ClassicPoint{c + 200, 0, c}, ClassicPoint{});
    EXPECT_EQ(test::surface_result(mem).code, 0);
    EXPECT_EQ(test::surface_result(mem).groundKind, 4);
}

TEST(SurfaceAtPoint, CustomPieceTileAnswersForItself) {
    auto world = test::track_world();
    Image& mem = world->memory;
    set_attributes(mem, 11, 0, 0, 0, 11);
    set_element(mem, 4, 4, 11);
    auto scene = std::make_unique<CustomScene>();
    scene->tiles[4 * 30 + 4] = 0;
    world->customScene = DeepPtr<CustomScene>(std::move(scene));
    ds_set(mem, ds::kSurfaceRecord, FarPtr{0x4321, 0});
    const int c = tile_centre(4);
    surface_at_point(*world, ClassicPoint{c, 0, c}, ClassicPoint{c - 200, 0, c});
    const test::SurfaceResult r = test::surface_result(mem);
    EXPECT_EQ(r.centreX, c);
    EXPECT_EQ(r.centreZ, c);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.edgeIndex, -1);
    EXPECT_EQ(ds_get(mem, ds::kSurfaceRecord).offset, 0x4321);  // the finish step did not run
}

}  // namespace
}  // namespace rivlox
