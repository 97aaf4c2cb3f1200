// Starting a session and building its World.
#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "records/world.hpp"
#include "rivlox/image.hpp"
#include "session/session_files.hpp"
#include "session_fixture.hpp"

namespace rivlox {
namespace {

using test::start_zero;
using test::step_frames;
using test::zero_image;

// "JSON: nečekaný konec" as the reader gives it: single-byte Windows-1250.
const std::string kUnexpectedEnd =
    "JSON: ne\xE8"
    "ekan\xFD konec";

// Needs neither layer nor settings: two empty texts are accepted, and the start writes into the
// zero image itself, as the flag read back as 1 shows.
TEST(SessionStart, AllZeroImageOfTheMinimumSize) {
    Session s;
    start_zero(s);
    ASSERT_TRUE(s.world);
    EXPECT_EQ(ds_get(s.world->memory, ds::kFloatWorld), 1);
    // The two hashes pin everything the start writes, first up to kFrameHashEnd and then over the
    // whole image, so a change to the setup that moves a single byte in these ranges shows up here
    // even when no other expectation notices it.
    EXPECT_EQ(state_hash(*s.world, 0, kFrameHashEnd), 0x8FEBF50Au);
    EXPECT_EQ(state_hash(*s.world, 0, kWholeImage), 0x3225578Au);
    EXPECT_EQ(s.world->phys, PhysConfig{}) << "an empty settings text gives the defaults";
    EXPECT_FALSE(s.world->sceneJson) << "no layer, no scene";
    EXPECT_EQ(s.frame, 0);
}

TEST(SessionStart, ShortImageFailsAndChangesNothing) {
    const std::string message = "startovní snímek: paměť hry kratší než 110000h B";
    Session s;
    std::string error;
    // One byte under the minimum of 0x110000. The size is checked before anything is stored, which
    // is why startImage is still empty afterwards.
    EXPECT_FALSE(s.start(zero_image(0x10FFFF), "", "", &error));
    EXPECT_EQ(error, message);
    EXPECT_FALSE(s.world);
    EXPECT_TRUE(s.startImage.empty());

    start_zero(s);
    step_frames(s, 3);
    // Comparing the pointer shows that the running World is kept as it is, not torn down and built
    // again with the same content.
    const World* before = s.world.get();
    error.clear();
    // Both texts are non-empty this time, so a start that stored them before checking the image
    // would be caught by the two checks for empty texts below.
    EXPECT_FALSE(s.start(zero_image(0x10FFFF), "{}", "{\"tm\":false}", &error));
    EXPECT_EQ(error, message);
    EXPECT_EQ(s.world.get(), before);
    EXPECT_EQ(s.frame, 3);
    EXPECT_TRUE(s.layerJson.empty());
    EXPECT_TRUE(s.settingsJson.empty());
    EXPECT_FALSE(s.start(zero_image(0x10FFFF), "", "")) << "no error text asked for";
}

// Unlike a short image, a text that cannot be parsed is found only after the new inputs have been
// stored and the old World dropped, so the session ends up without a World instead of going on
// with the previous race.
TEST(SessionStart, ReaderErrorsBecomeTheMessageAndDropTheWorld) {
    struct Case {
        const char* layer;
        const char* settings;
    };
    // Broken settings, a broken layer, and a broken layer beside good settings. Each text stops
    // inside an open bracket or value, so all three give the same message.
    for (const Case c : {Case{"", "["}, Case{"[", ""}, Case{"{\"a\":", "{}"}}) {
        Session s;
        start_zero(s);
        // Frames must have run before the failing start; otherwise the empty record and the frame
        // count of 0 below would hold without any reset.
        step_frames(s, 25);
        std::string error;
        EXPECT_FALSE(s.start(zero_image(), c.layer, c.settings, &error));
        EXPECT_EQ(error, kUnexpectedEnd);
        EXPECT_FALSE(s.world);
        // The stored inputs are those of the failed start; the record is empty.
        EXPECT_EQ(s.layerJson, c.layer);
        EXPECT_EQ(s.settingsJson, c.settings);
        EXPECT_EQ(s.frame, 0);
        EXPECT_TRUE(s.inputs.empty());
        EXPECT_TRUE(s.keys.empty());
        // Every query answers its empty result and a step does nothing.
        EXPECT_EQ(s.step_frame(0, 10), 0);
        EXPECT_EQ(s.frame, 0);
        EXPECT_EQ(s.rewind(5), 0);
        EXPECT_FALSE(s.player_pose().valid);
        EXPECT_FALSE(s.opponent_info().present);
        EXPECT_EQ(s.telemetry().speedMph, 0.0);
        EXPECT_EQ(s.bike_state(), nullptr);
        EXPECT_FALSE(s.player_car_is_bike());
    }
}

TEST(SessionBuild, FailedRebuildLeavesNoHalfBuiltWorld) {
    Session s;
    start_zero(s);
    step_frames(s, 30);
    // The 30 steps run frames 0 to 29, and keys are taken at frames 0 and 20.
    ASSERT_EQ(s.keys.size(), 2u);
    s.layerJson = "{\"meshes\":";
    // Called directly, build_world lets the reader's exception out; start() is what turns it into
    // false and a message. The World and the record must be gone even on this path.
    EXPECT_THROW(s.build_world(), std::runtime_error);
    EXPECT_FALSE(s.world);
    EXPECT_EQ(s.frame, 0);
    EXPECT_TRUE(s.inputs.empty());
    EXPECT_TRUE(s.keys.empty());
    EXPECT_EQ(s.step_frame(0, 10), 0);

    // Removing the broken layer is enough to recover: the session still holds what else the build
    // needs, so no new start() is required.
    s.layerJson.clear();
    s.build_world();
    EXPECT_TRUE(s.world);
}

TEST(SessionBuild, RebuildKeepsThePolicyAndEmptiesTheRecord) {
    Session s;
    // Settings of the session, as opposed to its record, are given values of their own here so
    // that a rebuild that reset them would be noticed.
    s.keyInterval = 5;
    s.keyLimit = 3;
    s.oppSubSteps = false;
    s.bikeSteer = 40;
    start_zero(s);
    step_frames(s, 12, 3, 7);
    // Filled by hand, because these frames need not produce such entries and a list that was empty
    // all along would prove nothing about the rebuild.
    s.analogChanges.push_back(AnalogInputRecord{});
    s.bikeControlChanges.push_back(BikeControlRecord{2, 5});
    s.savedBlock.assign(4, 1);
    s.playerFinishFrame = 4;
    s.build_world();
    EXPECT_EQ(s.keyInterval, 5);
    EXPECT_EQ(s.keyLimit, 3);
    EXPECT_FALSE(s.oppSubSteps);
    EXPECT_EQ(s.bikeSteer, 40);
    EXPECT_EQ(s.frame, 0);
    EXPECT_TRUE(s.keys.empty());
    EXPECT_TRUE(s.inputs.empty());
    EXPECT_TRUE(s.analogChanges.empty());
    EXPECT_TRUE(s.bikeControlChanges.empty());
    EXPECT_TRUE(s.savedBlock.empty());
    EXPECT_EQ(s.subSteps, 10);
    // Back to -1 and not 0, since 0 is itself a frame number.
    EXPECT_EQ(s.playerFinishFrame, -1);
    EXPECT_EQ(ds_get(s.world->memory, ds::kFloatWorld), 1);
}

TEST(SessionSettings, AppliedSettingsSurviveARestart) {
    Session s;
    start_zero(s);
    // The accepted text changes the running World at once and is also kept in settingsJson, from
    // which build_world takes it again below.
    ASSERT_TRUE(s.apply_settings("{\"crash\":2,\"tm\":false}"));
    EXPECT_EQ(s.world->phys.crash, 2);
    EXPECT_FALSE(s.world->phys.tm);
    s.build_world();
    EXPECT_EQ(s.world->phys.crash, 2);

    // The text is parsed before anything is replaced, so a failure leaves both the stored text and
    // the World's values from the last good call.
    EXPECT_FALSE(s.apply_settings("{\"crash\":"));
    EXPECT_EQ(s.settingsJson, "{\"crash\":2,\"tm\":false}");
    EXPECT_EQ(s.world->phys.crash, 2);

    // An empty text is valid and means the defaults. Settings replace the earlier ones as a whole;
    // crash and tm do not linger from the previous text.
    ASSERT_TRUE(s.apply_settings(""));
    EXPECT_EQ(s.world->phys, PhysConfig{});
}

class SessionFiles : public ::testing::Test {
protected:
    // CTest runs each test in its own process, possibly at the same time, so
    // every test gets files of its own.
    std::string dir = std::string(YELK_BINARY_DIR) + "/session_files_" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_";
    // Built from dir, so it has to be declared after it: members are initialised in the order of
    // their declaration.
    std::string image = dir + "start.mem";
    std::string layer = dir + "start.layer.json";

    void SetUp() override {
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before the test body opens it.
        std::ofstream(image, std::ios::binary).write(reinterpret_cast<const char*>(zero_image().data()), kMinImageSize);
        std::ofstream(layer, std::ios::binary) << "{\"terrain\":{\"H\":[1,2],\"w\":1}}";
    }
    void TearDown() override {
        std::remove(image.c_str());
        std::remove(layer.c_str());
    }
};

TEST_F(SessionFiles, StartsFromTheImageAndTheLayer) {
    Session s;
    std::string error;
    ASSERT_TRUE(start_from_files(s, image, layer, "", &error)) << error;
    ASSERT_TRUE(s.world->sceneJson);
    ASSERT_TRUE(s.world->terrainGrid);
    // One height for each of the two numbers in the layer's H array.
    EXPECT_EQ(s.world->terrainGrid->heights.size(), 2u);

    Session t;
    ASSERT_TRUE(start_from_files(t, image, "", "", &error)) << "an empty layer path reads only the image";
    EXPECT_TRUE(t.layerJson.empty());
}

TEST_F(SessionFiles, UnreadableFilesNameTheirPath) {
    Session s;
    std::string error;
    // The layer exists here and the image exists in the next call, so each message can only come
    // from the one file that is missing.
    EXPECT_FALSE(start_from_files(s, dir + "missing.mem", layer, "", &error));
    EXPECT_EQ(error, "nelze číst " + dir + "missing.mem");
    EXPECT_FALSE(start_from_files(s, image, dir + "missing.layer.json", "", &error));
    EXPECT_EQ(error, "nelze číst " + dir + "missing.layer.json");
    EXPECT_FALSE(s.world);

    // The 9 shows how the buffer is treated: a failed read leaves it alone, and a successful one
    // appends, giving 1 + 29 = 30 bytes for the layer text.
    std::vector<std::uint8_t> bytes = {9};
    EXPECT_FALSE(read_whole_file(dir + "missing.mem", bytes));
    EXPECT_EQ(bytes, std::vector<std::uint8_t>{9});
    ASSERT_TRUE(read_whole_file(layer, bytes));
    EXPECT_EQ(bytes.size(), 1 + std::string("{\"terrain\":{\"H\":[1,2],\"w\":1}}").size());
}

// A named pipe nobody writes to, a device and a folder are refused at once:
// a start never waits for a writer or reads without end.
TEST_F(SessionFiles, RefusesWhatIsNoRegularFile) {
    const std::string pipe = dir + "silent.layer.json";
    // mkfifo fails when the path exists, which would happen after an earlier run that ended before
    // its own cleanup.
    std::remove(pipe.c_str());
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    Session s;
    std::string error;
    EXPECT_FALSE(start_from_files(s, image, pipe, "", &error));
    EXPECT_EQ(error, "nelze číst " + pipe);
    EXPECT_FALSE(start_from_files(s, "/dev/zero", layer, "", &error));
    EXPECT_EQ(error, "nelze číst /dev/zero");
    // The refusal has to rest on the kind of file, not on a failing read: /dev/null would read as
    // an empty file, /dev/zero has no end, and opening the pipe in the ordinary way would block
    // until a writer came.
    for (const std::string& path : {pipe, std::string("/dev/zero"), std::string("/dev/null"), std::string("/")}) {
        std::vector<std::uint8_t> bytes = {9};
        EXPECT_FALSE(read_whole_file(path, bytes)) << path;
        EXPECT_EQ(bytes, std::vector<std::uint8_t>{9}) << path;
    }
    // TearDown removes only the image and the layer, so the pipe is removed here.
    std::remove(pipe.c_str());
}

}  // namespace
}  // namespace rivlox
