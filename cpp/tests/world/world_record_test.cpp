// Construction, copying and the per-run resets of a World.
#include <gtest/gtest.h>

#include "classic/exact_buffers.hpp"
#include "records/world.hpp"
#include "world/rigid_ground_query.hpp"
#include "world/scene_reset.hpp"
#include "world_fixture.hpp"

namespace rivlox {
namespace {

using test::make_world;

// The image is held to a floor of 0x110000 bytes: 100 bytes grow to that size with zeros behind
// them, while 0x120000 bytes stay as they are, since longer images are never cut. The empty image
// matters too, because the data pointer of an empty vector may be null.
TEST(WorldConstruction, PadsShortImagesAndKeepsLongOnes) {
    struct Case {
        std::size_t in;
        std::size_t out;
    };
    for (const Case c : {Case{100, 0x110000}, Case{0x110000, 0x110000}, Case{0x120000, 0x120000}, Case{0, 0x110000}}) {
        std::vector<std::uint8_t> image(c.in, 0xAB);
        const World w(image.data(), image.size(), PhysConfig{});
        ASSERT_EQ(w.memory.size(), c.out) << c.in;
        // With an empty image c.in - 1 would wrap round to a huge index.
        if (c.in > 0) {
            EXPECT_EQ(w.memory[c.in - 1], 0xAB);
        }
        // Only a padded image has a byte at index c.in; at equal sizes that index is already one
        // past the end.
        if (c.in < c.out) {
            EXPECT_EQ(w.memory[c.in], 0);
            EXPECT_EQ(w.memory.back(), 0);
        }
    }
}

// The start values are not all zero, so a member that loses its initializer shows up here. Two
// config fields are moved off their defaults first, so that comparing w.phys with config proves
// the constructor took the argument.
TEST(WorldConstruction, FreshMembersHaveTheirStartValues) {
    PhysConfig config;
    config.crash = 2;
    config.tyres = "soft";
    const std::vector<std::uint8_t> image(16, 0);
    const World w(image.data(), image.size(), config);
    EXPECT_EQ(w.bikeVariant, 1.0);
    EXPECT_EQ(w.bikeOptionBits, 29.0);
    EXPECT_EQ(w.probeCounts[0], 4);
    EXPECT_EQ(w.probeCounts[1], 4);
    EXPECT_EQ(w.tow.gravity, 6.86);
    EXPECT_EQ(w.tow.gripGravity, 9.81);
    EXPECT_EQ(w.tow.towRotation[0], 1.0);
    EXPECT_EQ(w.phys, config);
    EXPECT_FALSE(w.sceneJson);
    EXPECT_FALSE(w.bikeModel);
    EXPECT_FALSE(w.terrainGrid);
    EXPECT_FALSE(w.customScene);
    EXPECT_FALSE(w.playerLoaded);
    // Unlike the optional objects above, the registry exists from the start and is merely empty.
    EXPECT_TRUE(w.meshRegistry && w.meshRegistry->empty());
}

// Absent optional objects must stay absent in the clone. The values set here cover raw memory, a
// plain number and two vectors, so a buffer shared by mistake in one of them would show.
TEST(WorldCopy, CopyWithoutOwnedObjectsHasNoneAndIsIndependent) {
    auto source = make_world();
    source->memory[123] = 7;
    source->player.car_speed = 99.5;
    source->player.bikeStateVector = {1.0, 2.0};
    source->eventHistory.push_back(CoreEvent{3, 1, 2.0, 0, 0, 0});
    const std::unique_ptr<World> copy = World::clone(*source);
    EXPECT_FALSE(copy->bikeModel);
    EXPECT_FALSE(copy->terrainGrid);
    EXPECT_FALSE(copy->customScene);
    EXPECT_EQ(copy->memory, source->memory);
    EXPECT_NE(copy->memory.data(), source->memory.data());

    // Changing the source after the clone tells a real copy from a shared one: equal values alone
    // would pass for both.
    source->memory[123] = 8;
    source->player.car_speed = 1.0;
    source->player.bikeStateVector.push_back(3.0);
    source->eventHistory.clear();
    EXPECT_EQ(copy->memory[123], 7);
    EXPECT_EQ(copy->player.car_speed, 99.5);
    EXPECT_EQ(copy->player.bikeStateVector.size(), 2u);
    EXPECT_EQ(copy->eventHistory.size(), 1u);
}

// Two kinds of ownership meet here. Terrain, custom scene and bike model get a new object with
// equal contents, while the scene JSON and the mesh registry keep the same address in both worlds.
// The JSON is held as const, so neither world can change it for the other through that pointer.
TEST(WorldCopy, OwnedObjectsAreDeepCopiesAndTheSceneIsShared) {
    auto source = make_world();
    source->sceneJson = std::make_shared<const Json>(parse_json("{\"a\":1}"));
    source->terrainGrid = std::make_unique<TerrainGrid>();
    source->terrainGrid->heights = {1.0, 2.0};
    source->customScene = std::make_unique<CustomScene>();
    source->customScene->tiles[31] = 0;
    source->customScene->pieces.push_back(CustomPiece{});
    source->customScene->pieces[0].name = "ramp";
    source->bikeModel = std::make_unique<BikeModel>();
    source->bikeModel->speed = 4.0;

    const std::unique_ptr<World> copy = World::clone(*source);
    ASSERT_TRUE(copy->terrainGrid && copy->customScene && copy->bikeModel);
    EXPECT_NE(copy->terrainGrid.get(), source->terrainGrid.get());
    EXPECT_NE(copy->customScene.get(), source->customScene.get());
    EXPECT_NE(copy->bikeModel.get(), source->bikeModel.get());
    EXPECT_EQ(copy->terrainGrid->heights, source->terrainGrid->heights);
    EXPECT_EQ(copy->customScene->pieces[0].name, "ramp");
    EXPECT_EQ(copy->customScene->tiles.at(31), 0);
    EXPECT_EQ(copy->bikeModel->speed, source->bikeModel->speed);
    EXPECT_TRUE(copy->bikeModel->probe) << "clone installs the bike contact callback";
    EXPECT_EQ(copy->sceneJson.get(), source->sceneJson.get());
    EXPECT_EQ(copy->meshRegistry.get(), source->meshRegistry.get());

    source->terrainGrid->heights[0] = 9.0;
    source->customScene->pieces[0].name = "changed";
    EXPECT_EQ(copy->terrainGrid->heights[0], 1.0);
    EXPECT_EQ(copy->customScene->pieces[0].name, "ramp");
}

// This takes the copy constructor directly instead of clone. The query is bound to the source
// before the copy, so a callback copied as it stands would still point at the source; destroying
// the source first makes the later call depend on the copy alone.
TEST(WorldCopy, CopySurvivesItsSourceAndItsGroundQueryIsItsOwn) {
    auto source = make_world();
    bind_rigid_ground_query(*source);
    source->pieceColliders["1:0,0"].surfaces = {1, 2};
    source->rigidWorld.bodies.resize(2);
    auto copy = std::make_unique<World>(*source);
    source.reset();

    ASSERT_TRUE(copy->rigidWorld.ground_query);
    // What the query finds is not checked; the call only has to run against living data.
    std::vector<const TrackCollider*> found;
    const double box[6] = {0, 0, 0, 10, 10, 10};
    copy->rigidWorld.ground_query(box, found);  // reaches the copy, the source is gone
    EXPECT_EQ(copy->pieceColliders.at("1:0,0").surfaces.size(), 2u);
    EXPECT_EQ(copy->rigidWorld.bodies.size(), 2u);
}

// Each field gets a value other than its reset value first, otherwise the checks below would pass
// without any reset.
TEST(WorldServices, ResetSceneClearsThePerRunStateOnly) {
    auto w = make_world();
    w->playerLoaded = true;
    w->playerSnapshot.assign(208, 1);
    w->opponentLoaded = true;
    w->opponentSnapshot.assign(208, 1);
    w->recoveryCountdown = 24;
    w->opponentFinish = 0.5;
    w->probeValuesA[3] = 2.0;
    w->probeValuesB[7] = 64.0;
    w->probeCounts = {8, 6};
    w->impactHoldOff = {0.5, 0.25};
    w->rigidBuilt = true;
    w->rigidActive = true;
    w->rigidWorld.bodies.resize(3);
    w->bodyStepAccumulator = 77;
    w->eventFrame = 12;
    w->impactCount = 3;
    w->player.car_speed = 5.0;

    reset_scene(*w);
    EXPECT_FALSE(w->playerLoaded);
    EXPECT_TRUE(w->playerSnapshot.empty());
    EXPECT_FALSE(w->opponentLoaded);
    EXPECT_TRUE(w->opponentSnapshot.empty());
    EXPECT_EQ(w->recoveryCountdown, 0);
    EXPECT_EQ(w->opponentFinish, 0.0);
    EXPECT_EQ(w->probeValuesA[3], 0.0);
    EXPECT_EQ(w->probeValuesB[7], 0.0);
    // The probe counts return to 4, their value in a fresh World, not to zero.
    EXPECT_EQ(w->probeCounts[0], 4);
    EXPECT_EQ(w->probeCounts[1], 4);
    EXPECT_EQ(w->impactHoldOff[0], 0.0);
    EXPECT_FALSE(w->rigidBuilt);
    EXPECT_FALSE(w->rigidActive);
    EXPECT_TRUE(w->rigidWorld.bodies.empty());
    EXPECT_EQ(w->bodyStepAccumulator, 0);
    // Kept: the event history counters and the car states.
    EXPECT_EQ(w->eventFrame, 12);
    EXPECT_EQ(w->impactCount, 3);
    EXPECT_EQ(w->player.car_speed, 5.0);
}

// The buffers are written relative to the far pointer kElementRecords. With segment 0 nothing may
// be written, even though the offset 0x10 is not zero.
TEST(WorldServices, ExactBuffersGoBackOnlyWithASegment) {
    auto w = make_world();
    w->exactBuffers[0] = {1, 2, 3};
    w->exactBuffers[4] = {9};
    ds_set(w->memory, ds::kElementRecords, FarPtr{0x0010, 0});
    const Image before = w->memory;
    restore_exact_buffers(*w);
    EXPECT_EQ(w->memory, before);

    ds_set(w->memory, ds::kElementRecords, FarPtr{0x0010, 0x1000});
    restore_exact_buffers(*w);
    // Real-mode addressing: segment 0x1000 times 16 plus offset 0x10 gives 0x10010, so the first
    // byte of buffer 0 lands at 0x117F8. Places do not follow the buffer index: buffer 4 lies
    // below buffer 0.
    const std::size_t base = 0x1000 * 16 + 0x10;
    EXPECT_EQ(w->memory[base + 0x17E8], 1);
    EXPECT_EQ(w->memory[base + 0x17EA], 3);
    EXPECT_EQ(w->memory[base + 0xD48], 9);
    EXPECT_EQ(w->memory[base + 0x1E48], 0) << "an empty buffer is skipped";
}

// The scratch record goes to the fixed addresses 1502 to 1535, whatever the far pointer says. The
// bytes at 1501 and 1536 catch a write that starts early or runs long.
TEST(WorldServices, TheScratchRecordGoesBackWithTheBuffers) {
    auto w = make_world();
    ds_set(w->memory, ds::kElementRecords, FarPtr{0x0010, 0x1000});
    w->memory[1502] = 0x77;
    w->memory[1535] = 0x66;
    w->memory[1536] = 0x55;
    restore_exact_buffers(*w);
    EXPECT_EQ(w->memory[1502], 0x77) << "nothing saved, nothing written";

    w->exactScratch.assign(34, 0x11);
    restore_exact_buffers(*w);
    EXPECT_EQ(w->memory[1501], 0);
    EXPECT_EQ(w->memory[1502], 0x11);
    EXPECT_EQ(w->memory[1535], 0x11);
    EXPECT_EQ(w->memory[1536], 0x55) << "the record is 34 bytes";
}

// The buffer is 0x1A90 bytes long and starts at 0x10EA70, so 0x1590 bytes fit before the image
// ends at 0x110000. The rest must be dropped without growing the image, and the last byte inside
// must still be written.
TEST(WorldServices, ExactBuffersNearTheImageEndStayInside) {
    auto w = make_world();
    w->exactBuffers[3].assign(0x1A90, 5);
    // Linear base 0x10BFF0: the fourth buffer runs 0x500 bytes past the image.
    ds_set(w->memory, ds::kElementRecords, FarPtr{0xC000, 0xFFFF});
    restore_exact_buffers(*w);
    EXPECT_EQ(w->memory.size(), kMinImageSize);
    EXPECT_EQ(w->memory.back(), 5);
}

}  // namespace
}  // namespace rivlox
