#include "classic/exact_element.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "classic/classic_services.hpp"
#include "classic/classic_surface.hpp"
#include "classic/element_mesh.hpp"
#include "classic/exact_buffers.hpp"
#include "classic_track_fixture.hpp"
#include "collision/builtin_shapes.hpp"
#include "records/world_queries.hpp"
#include "rivlox/json.hpp"

namespace rivlox {
namespace {

using test::put;

int tile_centre(int i) { return 1024 * i + 512; }

std::int16_t record_word(const World& w, int id, int byte) {
    return lin_sword(w.memory, test::kElementRecordsLinear + 34u * std::uint32_t(id) + std::uint32_t(byte));
}

// A World whose element records all hold flat planes, tile (5, 5) centred
// at its tile centre.
std::unique_ptr<World> exact_world(std::int32_t physActive, std::int32_t coll = 0) {
    PhysConfig config;
    config.physActive = physActive;
    config.coll = coll;
    auto world = test::track_world(config);
    for (int id = 0; id < 540; ++id) test::set_flat_record(world->memory, id, 0);
    put(world->memory, ds::kTileCentreX, tile_centre(5));
    put(world->memory, ds::kTileCentreZ, tile_centre(5));
    put(world->memory, ds::kGroundHeight, 0);
    return world;
}

Vec3 local(double x, double y, double z) { return Vec3{tile_centre(5) + x, y, tile_centre(5) + z}; }

TEST(ExactElementSurface, EachGroupNeedsItsBit) {
    struct Case {
        int id;
        Vec3 p;  // element-local
    };
    const Case cases[] = {
        {184, {0, 100, 200}},   // loop
        {230, {50, 100, 0}},    // half-pipe
        {40, {300, 10, 300}},   // banked turn
        {110, {0, 10, 100}},    // bank
        {330, {300, 10, 400}},  // spiral
    };
    for (const Case& k : cases) {
        for (const std::int32_t bits : {212, 0}) {
            auto world = exact_world(bits);
            const std::int16_t before = record_word(*world, k.id, 12);
            const bool wrote = exact_element_surface(*world, k.id, local(k.p.x, k.p.y, k.p.z));
            EXPECT_EQ(wrote, bits != 0) << k.id;
            if (bits == 0) {
                EXPECT_EQ(record_word(*world, k.id, 12), before) << k.id;
            }
        }
    }
    // "exactAll" stands for every bit.
    PhysConfig all;
    all.exactAll = true;
    auto world = test::track_world(all);
    EXPECT_TRUE(exact_element_surface(*world, 110, local(0, 10, 100)));
    // Ids outside every group, and those saved with the loops but not loops, are left alone.
    for (const int id : {12, 181, 205, 300, 520}) EXPECT_FALSE(exact_element_surface(*world, id, local(0, 0, 0))) << id;
    // Without an element table nothing happens.
    ds_set(world->memory, ds::kElementRecords, FarPtr{0, 0});
    EXPECT_FALSE(exact_element_surface(*world, 110, local(0, 10, 100)));
}

TEST(ExactElementSurface, LoopAngleClampsBetweenThirtyDegreesAndTheTop) {
    struct Case {
        Vec3 p;
        int ny, nz;
    };
    const Case cases[] = {
        {{0, 100, -100}, 7094, -4096},  // the entry side: placed at 30 degrees
        {{0, 520, 1}, 7094, -4096},     // below 30 degrees of the circle
        {{0, 600, 0}, -8192, 0},        // straight above the centre: the top
    };
    for (const Case& k : cases) {
        auto world = exact_world(16);
        ASSERT_TRUE(exact_element_surface(*world, 184, local(k.p.x, k.p.y, k.p.z)));
        EXPECT_EQ(record_word(*world, 184, 10), 0);
        EXPECT_EQ(record_word(*world, 184, 12), k.ny) << k.p.y;
        EXPECT_EQ(record_word(*world, 184, 14), k.nz) << k.p.y;
    }
}

TEST(ExactElementSurface, HalfPipeAxisAndSavedBlocks) {
    auto world = exact_world(64);
    EXPECT_FALSE(exact_element_surface(*world, 228, local(0, 119.5, 0)));  // on the axis: no direction
    // The first call saved the five blocks; a rewritten record comes back after the step.
    EXPECT_EQ(world->exactBuffers[1].size(), 1632u);
    EXPECT_EQ(world->exactBuffers[3].size(), 6800u);
    ASSERT_TRUE(exact_element_surface(*world, 228, local(-60, 119.5, 0)));
    EXPECT_EQ(record_word(*world, 228, 10), 8192);  // the inside wall at -x faces +x
    EXPECT_EQ(record_word(*world, 228, 12), 0);
    restore_exact_buffers(*world);
    EXPECT_EQ(record_word(*world, 228, 10), 0);
    EXPECT_EQ(record_word(*world, 228, 12), 8192);
}

TEST(HelixElementProfile, AnglesClampToTheTurnAndHeightsRunToFourHundredFifty) {
    const double pi = 3.141592653589793;
    struct Case {
        int id;
        double degrees;
        double height;
    };
    const Case cases[] = {
        {424, -10, 0},   // more than half a turn below the first sector: 0 degrees
        {519, 10, 450},  // beyond the last sector: 360 degrees
        {424, 90, 90.0 * 19 / 15},
        {519, 355, 10.0 * 13 / 15 + 437},
    };
    for (const Case& k : cases) {
        double out[6];
        const Vec3 L{500 * std::cos(k.degrees * pi / 180), 0, 500 * std::sin(k.degrees * pi / 180)};
        ASSERT_TRUE(helix_element_profile(k.id, L, out));
        EXPECT_NEAR(out[1], k.height, 1e-6) << k.id << " " << k.degrees;
        EXPECT_NEAR(std::hypot(std::hypot(out[3], out[4]), out[5]), 1.0, 1e-12);
    }
    double out[6];
    EXPECT_FALSE(helix_element_profile(416, Vec3{}, out));
}

TEST(LatticePlane, NearestPointAndTheZeroMinorComponent) {
    const double p[3] = {3.4, 5.6, 7.7};
    const std::int32_t flat[3] = {0, 8192, 0};
    std::int32_t out[3];
    nearest_lattice_point_on_plane(p, flat, out);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 6);
    EXPECT_EQ(out[2], 8);
    // The smaller minor component 0 becomes 1, in the caller's normal too.
    std::int32_t n[3] = {0, 8192, 300};
    project_to_lattice_plane(p, n, out);
    EXPECT_EQ(n[0], 1);
    EXPECT_EQ(n[2], 300);
    // The point found lies on the plane through p within the lattice's reach.
    const double d = (double(n[1]) * p[1] + double(n[0]) * p[0]) + double(n[2]) * p[2];
    const double e = (double(n[1]) * out[1] + double(n[0]) * out[0]) + double(n[2]) * out[2];
    EXPECT_LT(std::fabs(d - e) / 8192, 0.05);
}

// Quarter turns about the height axis: n turns, for every n (negative ones
// and whole turns included), give the bits of n single turns, signed zeros
// and NaN signs kept, and turning back undoes them.
TEST(QuarterTurns, AnyCountGivesTheBitsOfSingleTurns) {
    const auto bits = [](const Vec3& v) {
        return std::array<std::uint64_t, 3>{std::bit_cast<std::uint64_t>(v.x), std::bit_cast<std::uint64_t>(v.y),
                                            std::bit_cast<std::uint64_t>(v.z)};
    };
    const Vec3 vectors[] = {{1.5, -2.25, 3.0}, {-0.0, 0.0, 7.0}, {std::nan(""), 1.0, -INFINITY}};
    for (const Vec3& v : vectors) {
        for (int n = -6; n <= 9; ++n) {
            Vec3 once = v, back = v;
            for (int i = 0; i < (n & 3); ++i) {
                once = Vec3{once.z, once.y, -once.x};
                back = Vec3{-back.z, back.y, back.x};
            }
            EXPECT_EQ(bits(rotate_quarter_turns(v, n)), bits(once)) << n;
            EXPECT_EQ(bits(rotate_quarter_turns_back(v, n)), bits(back)) << n;
            EXPECT_EQ(bits(rotate_quarter_turns_back(rotate_quarter_turns(v, n), n)), bits(v)) << n;
        }
    }
}

// Tile (5, 5) holds element code 50, whose attributes name the shape "ramp".
void ramp_tile(World& world) {
    Image& mem = world.memory;
    const char name[5] = "ramp";
    for (int i = 0; i < 5; ++i) ds_set(mem, ds::kShapeNames[5 * 7 + i], std::uint8_t(name[i]));
    test::set_attributes(mem, 50, 0, 0, 0, 1);
    ds_set(mem, ds::kElementAttributes[50][element_attributes::kShapeRef], std::uint16_t(0x764C + 22 * 7));
    test::set_element(mem, 5, 5, 50);
}

// Shape record k named `name`, and element `code` pointing at it.
void name_shape(Image& mem, int k, const char* name, int code) {
    for (int i = 0; i < 5; ++i) ds_set(mem, ds::kShapeNames[5 * k + i], std::uint8_t(i < 4 ? name[i] : 0));
    ds_set(mem, ds::kElementAttributes[code][element_attributes::kShapeRef], std::uint16_t(0x764C + 22 * k));
}

TEST(ElementMesh, AttributesSecondElementAndTheCacheReset) {
    auto world = exact_world(212, 5);
    use_mesh_registry(world->meshRegistry);
    clear_element_mesh_cache();
    Image& mem = world->memory;
    name_shape(mem, 3, "road", 60);
    name_shape(mem, 4, "turn", 61);
    name_shape(mem, 5, "nope", 62);
    test::set_attributes(mem, 60, 0x100, 127, 0, 1);
    ds_set(mem, ds::kElementAttributes[60][element_attributes::kSecondElement], 61);
    ds_set(mem, ds::kElementAttributes[61][element_attributes::kSecondElement], 62);
    ds_set(mem, ds::kElementAttributes[62][element_attributes::kSecondElement], 62);
    test::set_attributes(mem, 61, 0x300, 4, 0, 1);
    test::set_attributes(mem, 62, 0x200, 255, 0, 1);
    const ElemMesh* e = element_mesh(*world, 60);
    EXPECT_EQ(e->mesh, builtin_shape_geometry("road"));
    EXPECT_EQ(e->name, "road");
    EXPECT_EQ(e->turns, 3);
    EXPECT_EQ(e->surface, 1);  // 127 + 1 is past the surfaces
    ASSERT_NE(e->second, nullptr);
    EXPECT_EQ(e->second->name, "turn");
    EXPECT_EQ(e->second->turns, 1);
    EXPECT_EQ(e->second->surface, 5);
    EXPECT_EQ(e->second->second, nullptr);                     // 62 has no mesh
    const ElemMesh* unknown = element_mesh(*world, 62 + 256);  // codes are bytes
    EXPECT_EQ(unknown->mesh, nullptr);
    EXPECT_EQ(unknown->surface, 1);
    EXPECT_EQ(unknown->turns, 2);
    // A shape reference that is no shape record names nothing.
    ds_set(mem, ds::kElementAttributes[63][element_attributes::kShapeRef], std::uint16_t(0x764C + 1));
    EXPECT_EQ(element_mesh(*world, 63)->mesh, nullptr);
    // Registering a scene mesh empties the cache: the next lookup sees it.
    register_custom_mesh("road", parse_json(R"({"v":[0,0,0,0,0,64,64,0,0],"t":[0,1,2],"q":3})"));
    EXPECT_EQ(element_mesh(*world, 60)->mesh->vertexCount, 3);
}

TEST(ExactElementSurface, MeshContactBecomesTheScratchPlane) {
    auto world = exact_world(212, 2);
    ramp_tile(*world);
    Image& mem = world->memory;
    const Vec3 p = local(0, 2 + 80 + 20, 0);  // 20 above the ramp's middle
    ASSERT_TRUE(exact_element_surface(*world, 4, p));
    EXPECT_EQ(std::uint16_t(ds_get(mem, ds::kSurfaceCode)), 0x5FFF);
    EXPECT_EQ(ds_get(mem, ds::kGroundHeight), 2);  // the element origin 2 above the ground
    EXPECT_EQ(ds_get(mem, ds::kGroundKind), 1);
    EXPECT_EQ(ds_get(mem, ds::kSurfaceRecord), (FarPtr{0x000E, 0x005D}));
    // The scratch record holds the ramp's plane through a lattice point.
    const auto scratch = [&](int byte) { return lin_sword(mem, 1502u + std::uint32_t(byte)); };
    EXPECT_EQ(scratch(12), 8094);  // 8192 x 0.988
    EXPECT_EQ(scratch(14), -1265);
    ExactContext ctx{*world, mem, test::kElementRecordsLinear, p};
    EXPECT_NEAR(element_plane_height_at(ctx, 0x5FFF, 2), 20 * 0.988, 1.0);
    // Off the tile's element (an empty tile): the mesh path leaves it.
    test::set_element(mem, 5, 5, 0);
    ds_set(mem, ds::kSurfaceCode, 4);
    EXPECT_FALSE(exact_element_surface(*world, 4, p));
    EXPECT_EQ(ds_get(mem, ds::kSurfaceCode), 4);
}

// A query for a point whose height's sign alone is wanted may leave the
// scratch plane's lattice point pending, but only where the lattice point
// cannot change that sign; completed (or replaced by the next plane), the
// World's whole image is the one the plain query leaves.
TEST(ExactElementSurface, ALatticePointLeftPendingCompletesToThePlainQuerysImage) {
    const auto ramp_world = [] {
        auto w = exact_world(212, 2);
        ramp_tile(*w);
        return w;
    };
    struct Case {
        double above;  // over the ramp's middle, along y
        bool pending;
    };
    const Case cases[] = {{20, true}, {-15, true}, {1.5, true}, {0.6, false}, {0.05, false}, {-0.4, false}};
    for (const Case& c : cases) {
        const Vec3 p = local(0, 2 + 80 + c.above, 0);
        auto plain = ramp_world();
        ASSERT_TRUE(exact_element_surface(*plain, 4, p));
        ExactContext ctx{*plain, plain->memory, test::kElementRecordsLinear, p};
        const double height = element_plane_height_at(ctx, 0x5FFF, 2);

        auto deferred = ramp_world();
        ScratchLatticeDeferral deferral;
        ASSERT_TRUE(exact_element_surface(*deferred, 4, p, &deferral));
        EXPECT_EQ(deferral.pending, c.pending) << c.above;
        if (deferral.pending) {
            EXPECT_EQ(deferral.height > 0, height > 0) << c.above;
            EXPECT_EQ(deferral.height < 0, height < 0) << c.above;
            EXPECT_EQ(lin_sword(deferred->memory, 1502 + 12), lin_sword(plain->memory, 1502 + 12)) << "the normal";
        }
        complete_scratch_lattice(*deferred, deferral);
        EXPECT_FALSE(deferral.pending);
        EXPECT_TRUE(deferred->memory == plain->memory) << c.above;
    }
    // A later plane replaces the pending one, which is then never written.
    const Vec3 first = local(0, 2 + 80 + 20, 0), second = local(60, 2 + 80 + 30, -90);
    auto plain = ramp_world();
    ASSERT_TRUE(exact_element_surface(*plain, 4, second));
    auto deferred = ramp_world();
    ScratchLatticeDeferral deferral;
    ASSERT_TRUE(exact_element_surface(*deferred, 4, first, &deferral));
    ASSERT_TRUE(exact_element_surface(*deferred, 4, second, &deferral));
    ASSERT_TRUE(deferral.pending);
    complete_scratch_lattice(*deferred, deferral);
    EXPECT_TRUE(deferred->memory == plain->memory);
}

// The scratch words of recent contacts are kept for the thread: a contact
// met again, after others and beyond the memo's reach, and the same
// contacts met at the same time by another World on another thread, write
// the scratch record the first query wrote.
TEST(ExactElementSurface, RepeatedContactsWriteTheSameScratchPlaneOnEveryThread) {
    using Scratch = std::array<std::uint8_t, 34>;
    std::vector<Vec3> points;
    for (int k = 0; k < 12; ++k)
        points.push_back(local(-110 + 19.25 * k, 102 + (-330 + 61.5 * k) * 0.15625, -330 + 61.5 * k));
    const auto scratch_at = [](World& w, const Vec3& p) {
        EXPECT_TRUE(exact_element_surface(w, 4, p));
        EXPECT_EQ(std::uint16_t(ds_get(w.memory, ds::kSurfaceCode)), 0x5FFF);
        Scratch bytes{};
        lin_read(w.memory, 1502, bytes.data(), bytes.size());
        return bytes;
    };
    const auto ramp_world = [] {
        auto w = exact_world(212, 2);
        ramp_tile(*w);
        return w;
    };
    std::vector<Scratch> first;
    {
        auto w = ramp_world();
        for (const Vec3& p : points) first.push_back(scratch_at(*w, p));
    }
    for (std::size_t k = 1; k < first.size(); ++k) EXPECT_NE(first[k], first[k - 1]) << "distinct planes";
    const auto walk = [&](std::size_t stride, int rounds, int& differences) {
        auto w = ramp_world();
        for (int r = 0; r < rounds; ++r) {
            const std::size_t k = (std::size_t(r) * stride + std::size_t(r / 13)) % points.size();
            differences += scratch_at(*w, points[k]) == first[k] ? 0 : 1;
        }
    };
    int here = 0, there = 0;
    std::thread other(walk, 5, 600, std::ref(there));
    walk(1, 600, here);
    other.join();
    EXPECT_EQ(here, 0);
    EXPECT_EQ(there, 0);
}

// The contacts and walls at whole points are kept by the point, the element
// code and the second mesh: the same local points on three tiles (a ramp,
// and twice a floor with an askew wall, whose wall lines lie apart), met
// again in another order after many others and at once by another World on
// another thread, write what each wrote as the first query after the
// thread's memos were emptied.
TEST(ExactElementSurface, WholePointsOfTwoElementsMetAgainWriteWhatAFreshQueryWrites) {
    const char* flat = R"({"q":3,"w":1,"v":[-600,40,-600, -600,40,600, 600,40,600, 600,40,-600,
        -120,0,-600, 120,0,600, 120,200,600, -120,200,-600],"t":[0,1,2, 0,2,3, 4,6,5, 4,7,6]})";
    const auto two_elements = [flat] {
        auto w = exact_world(212, 3);
        ramp_tile(*w);
        name_shape(w->memory, 8, "flat", 51);
        test::set_attributes(w->memory, 51, 0, 2, 0, 1);
        test::set_element(w->memory, 6, 5, 51);
        test::set_element(w->memory, 7, 5, 51);
        use_mesh_registry(w->meshRegistry);
        register_custom_mesh("flat", parse_json(flat));
        return w;
    };
    struct At {
        int tile;
        Vec3 local;
    };
    std::vector<At> queries;
    for (int k = 0; k < 16; ++k) {
        const double z = -330.0 + 41 * k;
        for (const int tile : {5, 6, 7})
            queries.push_back({tile, Vec3{std::floor(-120 + (z + 600) * 0.2) - 15, std::floor(102 + z * 0.15625), z}});
    }
    using Written = std::array<std::uint8_t, 48>;
    const auto query = [](World& w, const At& at) {
        Image& mem = w.memory;
        put(mem, ds::kTileCentreX, tile_centre(at.tile));
        // No wall line left from the query before.
        put(mem, ds::kEdgeIndex, 0);
        for (const auto edge : {ds::kEdgePointX, ds::kEdgePointZ, ds::kEdgeAngle}) put(mem, edge, 0);
        const Vec3 p{tile_centre(at.tile) + at.local.x, at.local.y, tile_centre(5) + at.local.z};
        EXPECT_TRUE(exact_element_surface(w, 4, p));
        Written bytes{};
        lin_read(mem, 1502, bytes.data(), 34);
        const std::int16_t more[7] = {ds_get(mem, ds::kSurfaceCode),
                                      ds_get(mem, ds::kGroundHeight),
                                      std::int16_t(ds_get(mem, ds::kGroundKind)),
                                      std::int16_t(ds_get(mem, ds::kEdgeIndex)),
                                      ds_get(mem, ds::kEdgePointX),
                                      ds_get(mem, ds::kEdgePointZ),
                                      ds_get(mem, ds::kEdgeAngle)};
        std::memcpy(bytes.data() + 34, more, sizeof more);
        return bytes;
    };
    std::vector<Written> fresh;
    {
        auto w = two_elements();
        for (const At& at : queries) {
            clear_element_mesh_cache();
            fresh.push_back(query(*w, at));
        }
    }
    int walls = 0;
    for (std::size_t k = 0; k + 2 < fresh.size(); k += 3) {
        EXPECT_NE(fresh[k], fresh[k + 1]) << "the elements differ";
        EXPECT_NE(fresh[k + 1], fresh[k + 2]) << "the wall lines lie apart";
        walls += fresh[k + 1][40] == 0xFF && fresh[k + 1][41] == 0x5F ? 1 : 0;
    }
    EXPECT_GT(walls, 8);
    const auto walk = [&](std::size_t stride, int& differences) {
        auto w = two_elements();
        for (std::size_t r = 0; r < 800; ++r) {
            const std::size_t k = (r * stride + r / 29) % queries.size();
            differences += query(*w, queries[k]) == fresh[k] ? 0 : 1;
        }
    };
    int here = 0, there = 0;
    std::thread other(walk, 7, std::ref(there));
    walk(1, here);
    other.join();
    EXPECT_EQ(here, 0);
    EXPECT_EQ(there, 0);
}

// A contact met again after the element's shape was registered anew is the
// new shape's: what the thread keeps of earlier contacts goes with the
// element meshes it was found on.
TEST(ExactElementSurface, ARegisteredShapeReplacesTheContactsKeptForTheOldOne) {
    // A flat square over the whole tile at height 40, in place of the ramp.
    const char* flat = R"({"v":[-600,40,-600, -600,40,600, 600,40,600, 600,40,-600],"t":[0,1,2, 0,2,3],"q":3,"o":1})";
    const Vec3 p = local(0, 2 + 80 + 20, 0);
    const auto scratch_words = [](World& w, const Vec3& at) {
        EXPECT_TRUE(exact_element_surface(w, 4, at));
        std::array<std::uint8_t, 34> bytes{};
        lin_read(w.memory, 1502, bytes.data(), bytes.size());
        return bytes;
    };
    auto world = exact_world(212, 2);
    ramp_tile(*world);
    use_mesh_registry(world->meshRegistry);
    const auto onRamp = scratch_words(*world, p);
    EXPECT_EQ(scratch_words(*world, p), onRamp);
    register_custom_mesh("ramp", parse_json(flat));
    const auto afterRegistering = scratch_words(*world, p);
    EXPECT_NE(afterRegistering, onRamp);

    // The same registration on a fresh thread, which has kept nothing.
    std::array<std::uint8_t, 34> fresh{};
    std::thread other([&] {
        auto w = exact_world(212, 2);
        ramp_tile(*w);
        use_mesh_registry(w->meshRegistry);
        register_custom_mesh("ramp", parse_json(flat));
        fresh = scratch_words(*w, p);
    });
    other.join();
    EXPECT_EQ(afterRegistering, fresh);
}

// The walls of a shape are kept for the thread like its contacts: a wall
// query met again writes the wall line it wrote, and one after the shape was
// registered anew meets the new shape's wall.
TEST(ExactElementSurface, WallsKeptForRepeatedPointsGoWithTheShape) {
    // A floor at height 40 and a wall across x at `x`, along z.
    const auto walled = [](int x) {
        const std::string w = std::to_string(x);
        return R"({"q":3,"w":1,"v":[-600,40,-600, -600,40,600, 600,40,600, 600,40,-600, )" + w + ",0,-600, " + w +
               ",0,600, " + w + ",200,600, " + w + R"(,200,-600],"t":[0,1,2, 0,2,3, 4,6,5, 4,7,6]})";
    };
    const auto wall_line = [](World& w, const Vec3& at) {
        EXPECT_TRUE(exact_element_surface(w, 4, at));
        const Image& mem = w.memory;
        return std::array<int, 4>{ds_get(mem, ds::kEdgeIndex), ds_get(mem, ds::kEdgePointX),
                                  ds_get(mem, ds::kEdgePointZ), ds_get(mem, ds::kEdgeAngle)};
    };
    auto world = exact_world(212, 3);
    ramp_tile(*world);
    use_mesh_registry(world->meshRegistry);
    register_custom_mesh("ramp", parse_json(walled(100)));
    const Vec3 p = local(90, 2 + 50, 0), q = local(70, 2 + 50, 40);
    const auto first = wall_line(*world, p);
    EXPECT_EQ(first[0], 0x5FFF);
    EXPECT_EQ(first[1], tile_centre(5) + 100);  // the lattice point on the wall line
    const auto other = wall_line(*world, q);
    EXPECT_EQ(other[1], first[1]);
    EXPECT_NE(other[2], first[2]);
    EXPECT_EQ(wall_line(*world, p), first);
    register_custom_mesh("ramp", parse_json(walled(120)));
    const auto moved = wall_line(*world, p);
    EXPECT_EQ(moved[1], first[1] + 20);
    EXPECT_EQ(moved[3], first[3]);
}

TEST(QueryContact, ExactRampSurfaceAgreesWithTheClassicRampPlane) {
    // The classic ramp plane of the sample pieces (origin 80, normal (0, 1024,
    // -160)) as element 24 under the point, and the exact surface from the
    // "ramp" mesh: the ground heights agree within a unit.
    for (const bool exact : {false, true}) {
        auto world = exact_world(212, exact ? 5 : 1);
        world->phys.exactOn = exact;
        ramp_tile(*world);
        test::set_record_word(world->memory, 24, 6, 80);
        test::set_record_word(world->memory, 24, 12, 8094);
        test::set_record_word(world->memory, 24, 14, -1265);
        test::set_attributes(world->memory, 50, 0, 0, 0, 25);
        for (const double z : {-400.0, 0.0, 400.0}) {
            const Vec3 p = local(0, 200, z);
            ProbeHit ground, wall;
            ASSERT_TRUE(query_contact(*world, Vec3{p.x * 64, p.y * 64, p.z * 64}, {0, 0, 0}, Vec3{0, 1, 0}, true,
                                      nullptr, ground, wall));
            // The height of the plane below the point, in coarse units.
            const Vec3& n = ground.normal;
            const Vec3 q = ground.point;
            const double h = (q.y - ((p.x * 64 - q.x) * n.x + (p.z * 64 - q.z) * n.z) / n.y) / 64;
            EXPECT_NEAR(h, 2 + 80 + z * 160 / 1024, 1.0) << z << (exact ? " exact" : " classic");
        }
    }
}

}  // namespace
}  // namespace rivlox
