/*
 * Checks the generated sample data and the base memory image that other tests start from. One test
 * runs the generator twice into temporary folders and compares the results byte by byte, also
 * against the set in the source tree. The remaining tests read tables and records straight from
 * the base image, and the memory manager test works on its own copy because allocating changes the
 * image.
 */
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "classic/classic_trig.hpp"
#include "rivlox/track_check.hpp"
#include "sample_files.hpp"
#include "start/fatal.hpp"
#include "start/memory_manager.hpp"

namespace {

using namespace classic_start_test;
using namespace rivlox;
namespace fs = std::filesystem;

const char* const kSampleFiles[] = {
    "start/DEFAULT.mem", "tracks/OKRUH.TRK", "tracks/VELKA.TRK", "tracks/PORUCHA.TRK", "tracks/SKOK.TRK",
    "cars/CARZUBR.RES",  "cars/CARSRNA.RES", "cars/CAROREL.RES", "opp/OPP1.RES",       "start/SKOK.layer.json",
    "tracks/SMYCKA.TRK", "tracks/TEST.TRK",  "cars/CARYKR1.RES",
};

// Runs the generator into a fresh folder and returns it.
fs::path generate(const std::string& name) {
    // The process id keeps test processes running side by side out of each other's folders.
    const fs::path root = fs::path(YELK_BINARY_DIR) / ("classic_start_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const std::string command = std::string(YELK_BINARY_DIR) + "/cpp/make_sample_data " + root.string();
    // ASSERT_EQ would not compile here, since it returns without a value from a function that must
    // return the path.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return root;
}

TEST(SampleSet, TheGeneratorWritesTheSameBytesEveryRun) {
    const fs::path first = generate("first");
    const fs::path second = generate("second");
    for (const char* file : kSampleFiles) {
        const Bytes a = read_file((first / "data" / file).string());
        // Stops at an empty file, because two empty results would compare equal and prove nothing.
        ASSERT_FALSE(a.empty()) << file;
        EXPECT_EQ(a, read_file((second / "data" / file).string())) << file;
        // The build rule wrote the same set into the source tree.
        EXPECT_EQ(a, sample_file(file)) << file;
    }
    fs::remove_all(first);
    fs::remove_all(second);
}

TEST(SampleSet, TrigonometryTablesOfTheBaseImage) {
    const Image& mem = base_image();
    ASSERT_GE(mem.size(), kMinImageSize);
    // A full turn is 1024 angle units and 16384 stands for 1.0, so 256 is the quarter turn with
    // sine 1.
    EXPECT_EQ(classic_sin(mem, 0), 0);
    EXPECT_EQ(classic_sin(mem, 256), 16384);
    EXPECT_EQ(classic_sin(mem, 512), 0);
    EXPECT_EQ(classic_sin(mem, 768), -16384);
    EXPECT_EQ(classic_sin(mem, 128), 11585);  // 16384 / sqrt 2
    for (int i = 1; i <= 256; ++i) EXPECT_GE(ds_get(mem, ds::kSineTable[i]), ds_get(mem, ds::kSineTable[i - 1])) << i;
    EXPECT_EQ(ds_get(mem, ds::kAtanTable[0]), 0);
    // The arctangent table is indexed by the ratio times 256, so entry 256 is slope 1, or 45
    // degrees: 128 of 1024 units.
    EXPECT_EQ(ds_get(mem, ds::kAtanTable[256]), 128);
    EXPECT_EQ(classic_atan2(mem, 5, 5), 128);
    EXPECT_EQ(classic_atan2(mem, 5, -5), 384);
    EXPECT_EQ(classic_distance(mem, 300, 400), 500);
}

TEST(SampleSet, TablesTheClassicRoutinesDivideByAreNotZero) {
    const Image& mem = base_image();
    for (int n = 1; n <= 4; ++n) EXPECT_GT(ds_get(mem, ds::kSlowdownDivisors[n]), 1) << n;  // soft-ground drag
    for (int k = 0; k < 4; ++k) EXPECT_GT(ds_get(mem, ds::kGravityWords[k]), 0) << k;       // gravity
    // Steering tables at 20 and 10 frames per second, 16 rows of 4 bytes.
    for (const DsTable<std::int8_t, 64> table : {ds::kSteeringTable20, ds::kSteeringTable10})
        for (int row = 0; row < 16; ++row) {
            // Byte 1 of a row holds the positive step and byte 2 must mirror it, so both steering
            // directions act equally.
            EXPECT_GT(ds_get(mem, table[4 * row + 1]), 0);
            EXPECT_EQ(ds_get(mem, table[4 * row + 2]), -ds_get(mem, table[4 * row + 1]));
        }
    EXPECT_EQ(ds_get(mem, ds::kClassicFps), 20);
}

TEST(SampleSet, MemoryManagerOfTheBaseImageHandsOutAndTakesBack) {
    Image mem = base_image();
    const Image before = mem;
    const std::uint16_t segment = mmgr_alloc_pages(mem, ds::kWorkName, kTrackCheckParagraphs);
    // Right after the last buffer, inside conventional memory.
    EXPECT_EQ(segment, ds_get(before, ds::kHighestEnd));
    EXPECT_LT(std::uint32_t(segment) * 16 + 912, 0xA0000u);
    mmgr_release(mem, segment);
    EXPECT_EQ(ds_get(mem, ds::kTopSlot), ds_get(before, ds::kTopSlot));
    // Far more blocks than a start takes fit, then the slots run out.
    int taken = 0;
    try {
        // Blocks of 16 paragraphs take 256 bytes each, small enough that slots run out before
        // memory does. The throwing call skips the increment, so `taken` counts successful
        // allocations only.
        for (; taken < 100; ++taken) mmgr_alloc_pages(mem, ds::kWorkName, 16);
    } catch (const Fatal& f) {
        EXPECT_STREQ(f.what(), kOutOfSlotsText);
    }
    EXPECT_GE(taken, 20);
    EXPECT_LT(taken, 100);
}

// Element records: flat ground by default, the jump ramp's plane rising
// 160 units over the tile northwards (surface code 6, orientation 0).
TEST(SampleSet, ElementRecordsHoldUnitPlanes) {
    const Image& mem = base_image();
    const std::uint32_t base = ds_get(mem, ds::kElementRecords).linear();
    // A record is 34 bytes, or 17 signed words, so k runs from 0 to 16.
    auto word = [&](int id, int k) { return lin_sword(mem, base + 34u * id + 2u * k); };
    EXPECT_EQ(word(4, 6), 8192);
    EXPECT_EQ(word(4, 8), 16384);
    EXPECT_EQ(word(4, 12), 16384);
    EXPECT_EQ(word(4, 16), 16384);
    const int ramp = 6 * 4;
    EXPECT_EQ(word(ramp, 3), 80);
    const double nx = word(ramp, 5), ny = word(ramp, 6), nz = word(ramp, 7);
    // A length error of one unit shifts the square by about 2 * 8192, which is the tolerance for
    // rounded components.
    EXPECT_NEAR(nx * nx + ny * ny + nz * nz, 8192.0 * 8192.0, 2 * 8192.0);
    EXPECT_NEAR(-nz / ny, 160.0 / 1024.0, 1e-3);
    EXPECT_EQ(word(ramp, 1), ds_get(mem, ds::kAtanTable[40]));  // the angle of a 40/256 slope
}

}  // namespace
