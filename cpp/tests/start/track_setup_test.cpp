#include <algorithm>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "rivlox/replay_file.hpp"
#include "rivlox/session.hpp"
#include "rivlox/track_check.hpp"
#include "rivlox/track_setup.hpp"
#include "sample_files.hpp"
#include "start/game_state.hpp"

namespace {

using namespace classic_start_test;
using namespace rivlox;

struct DemoStart {
    const char* track;
    const char* car;
    const char* oppCar;  // empty: no opponent
    int pieces;
    int jumps;
    friend void PrintTo(const DemoStart& d, std::ostream* os) {
        *os << d.track << " " << d.car << (*d.oppCar ? " against " : "") << d.oppCar;
    }
};

class DemoTracks : public ::testing::TestWithParam<DemoStart> {};

TEST_P(DemoTracks, BuildAnImageThatStartsASession) {
    const DemoStart& d = GetParam();
    const TrackSetupInput in = *d.oppCar ? request_with_opponent(d.track, d.car, d.oppCar) : request(d.track, d.car);
    Image out;
    std::string message = "not emptied";
    ASSERT_EQ(track_setup(base_image(), in, out, &message), 0) << message;
    EXPECT_EQ(message, "");
    ASSERT_GE(out.size(), kMinImageSize);

    EXPECT_EQ(ds_get(out, ds::kPathLength), d.pieces);
    EXPECT_EQ(ds_get(out, ds::kJumpCount), d.jumps);
    EXPECT_EQ(ds_get(out, ds::kCheckpointCount), std::min(d.pieces / 3, 64));
    // The race set-up block: car id, automatic gearbox, name, frame rate.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[ds_address(ds::kRaceSetup)]), 4), d.car);
    EXPECT_EQ(std::uint8_t(ds_get(out, ds::kRaceSetup[race_setup::kGearbox])), 1);
    EXPECT_EQ(ds_get(out, ds::kRaceSetup[race_setup::kFramesPerSecond]), 20);
    EXPECT_EQ(ds_get(out, ds::kFramesPerSecond), 20);

    Session session;
    std::string error;
    EXPECT_TRUE(session.start(out, "", "", &error)) << error;
}

INSTANTIATE_TEST_SUITE_P(Samples, DemoTracks,
                         ::testing::Values(DemoStart{"OKRUH", "ZUBR", "", 12, 0},
                                           DemoStart{"OKRUH", "SRNA", "ZUBR", 12, 0},
                                           DemoStart{"VELKA", "SRNA", "", 31, 1},
                                           DemoStart{"VELKA", "ZUBR", "SRNA", 31, 1},
                                           // The stunt lap: the spiral's flight lands on a
                                           // piece entered airborne without a classic jump.
                                           DemoStart{"SMYCKA", "ZUBR", "", 51, 0}));

}  // namespace

namespace {

std::string ds_text(const Image& mem, DsTable<std::uint8_t> at) {
    std::string s;
    for (std::uint32_t k = 0; k < 64 && ds_get(mem, at[k]) != 0; ++k) s += char(ds_get(mem, at[k]));
    return s;
}

Image setup_ok(const TrackSetupInput& in) {
    Image out;
    std::string message;
    EXPECT_EQ(track_setup(base_image(), in, out, &message), 0) << message;
    return out;
}

TEST(TrackSetup, WritesCarsNamesTablesAndTheOpponentRoute) {
    const Image out = setup_ok(request_with_opponent("VELKA", "ZUBR", "SRNA"));
    using namespace car_record;
    // The start tile is (5, 20), heading north: the player 36 units right of
    // the tile's centre, the opponent 36 units left, both 210 units behind.
    EXPECT_EQ(std::uint8_t(ds_get(out, ds::kStartColumn)), 5);
    EXPECT_EQ(std::uint8_t(ds_get(out, ds::kStartRow)), 20);
    const int centreX = 5 * 1024 + 512, centreZ = (29 - 20) * 1024 + 512;
    EXPECT_EQ(ds_get(out, ds::kPlayerRecord[kPosition[0]]), (centreX + 36) * 64);
    EXPECT_EQ(ds_get(out, ds::kPlayerRecord[kPosition[1]]), 512);
    EXPECT_EQ(ds_get(out, ds::kPlayerRecord[kPosition[2]]), (centreZ - 210) * 64);
    EXPECT_EQ(ds_get(out, ds::kOpponentRecord[kPosition[0]]), (centreX - 36) * 64);
    EXPECT_EQ(ds_get(out, ds::kOpponentRecord[kPosition[2]]), (centreZ - 210) * 64);
    // The player's first aim point: the middle of the start piece's first
    // aim segment, 256 units into the tile; no height.
    const DsRecord<Point3> aim = ds::kPlayerRecord[kAimTarget][aim_target::kAim];
    EXPECT_EQ(ds_get(out, aim[point3::kX]), centreX);
    EXPECT_EQ(ds_get(out, aim[point3::kY]), -1);
    EXPECT_EQ(ds_get(out, aim[point3::kZ]), centreZ - 256);
    EXPECT_EQ(ds_get(out, ds::kPlayerRecord[car_record::kAimStep]), 1);
    EXPECT_EQ(ds_get(out, ds::kOpponentRecord[car_record::kAimStep]), 1);
    // Target speed of a straight for the opponent: 95 mph.
    EXPECT_EQ(ds_get(out, ds::kTargetSpeed), 95);

    EXPECT_EQ(ds_text(out, ds::kCarName), "Zubr GT 3.0");
    EXPECT_EQ(ds_text(out, ds::kOpponentCarName), "Srna");
    EXPECT_EQ(ds_text(out, ds::kDriverName), "Bara Rychla");

    // The simulation block's last four bytes point at the car's speed table,
    // whose entries grow with the square of the index.
    const FarPtr table = ds_get(out, ds::kPlayerSpeedTable);
    EXPECT_EQ(ds_get(out, ds::kPlayerSimBlock[sim_block::kSpeedTable]), table);
    const int e = ds_get(out, ds::kPlayerSimBlock[sim_block::kSpeedTableFactor]);
    EXPECT_GT(e, 0);
    for (int i : {0, 1, 10, 63})
        EXPECT_EQ(lin_word(out, table.linear() + 2u * i), std::uint16_t((e * i * i) >> 9)) << i;

    // Buffer B: the track, then the two 81-byte blocks.
    const std::uint32_t a = ds_get(out, ds::kElementGrid).linear();
    const std::uint32_t b = ds_get(out, ds::kTrackBufferB).linear();
    EXPECT_TRUE(std::equal(out.begin() + a, out.begin() + a + 1802, out.begin() + b));
    for (std::uint32_t k = 0; k < 81; ++k) {
        EXPECT_EQ(out[b + 1802 + k], ds_get(out, ds::kTrackTailA[k]));
        EXPECT_EQ(out[b + 1883 + k], ds_get(out, ds::kTrackTailB[k]));
    }
    // The race set-up block is copied before its frame-rate byte is set.
    for (std::uint32_t k = 0; k < 26; ++k)
        EXPECT_EQ(ds_get(out, ds_bytes_of(ds::kRaceSetupCopy)[k]),
                  k == 22 ? 0 : ds_get(out, ds_bytes_of(ds::kRaceSetup)[k]))
            << k;

    // The route: every piece of the figure of eight once, then 0, 0, 1.
    const FarPtr route = ds_get(out, ds::kOpponentRoute);
    const int n = ds_get(out, ds::kPathLength);
    for (int i = 0; i < n; ++i) EXPECT_EQ(far_word(out, route, 2u * i), i) << i;
    EXPECT_EQ(far_word(out, route, 2u * n), 0);
    EXPECT_EQ(far_word(out, route, 2u * n + 2), 0);
    EXPECT_EQ(far_word(out, route, 2u * n + 4), 1);
}

TEST(TrackSetup, JumpAndCheckpointsOfTheFigureOfEight) {
    const Image out = setup_ok(request("VELKA", "SRNA"));
    // The jump takes off at the top of the ramp on (5, 17), 160 units up at
    // its north edge, heading north, and lands with jump type 1.
    const FarPtr points = ds_get(out, ds::kJumpPoints);
    EXPECT_EQ(far_word(out, points, 0), 5 * 1024 + 512);
    EXPECT_EQ(far_word(out, points, 2), 160);
    EXPECT_EQ(far_word(out, points, 4), (29 - 17) * 1024 + 512 + 512);
    EXPECT_EQ(far_word(out, ds_get(out, ds::kJumpHeadings), 0), 0);
    EXPECT_EQ(far_byte(out, ds_get(out, ds::kJumpTypes), 0), 1);
    const FarPtr byTile = ds_get(out, ds::kTileJumps);
    EXPECT_EQ(far_byte(out, byTile, 17 * 30 + 5), 0);
    EXPECT_EQ(far_byte(out, byTile, 17 * 30 + 4), 255);
    // 31 pieces give 10 checkpoints; the first is the start piece's centre.
    EXPECT_EQ(ds_get(out, ds::kCheckpointCount), 10);
    const FarPtr checkpoints = ds_get(out, ds::kCheckpointPoints);
    EXPECT_EQ(far_word(out, checkpoints, 0), 5 * 1024 + 512);
    EXPECT_EQ(far_word(out, checkpoints, 4), (29 - 20) * 1024 + 512);
    // The crossing is on the path twice: northwards and westwards.
    const FarPtr cols = ds_get(out, ds::kPathColumns);
    const FarPtr rows = ds_get(out, ds::kPathRows);
    int crossings = 0;
    for (int i = 0; i < 31; ++i) crossings += far_byte(out, cols, i) == 5 && far_byte(out, rows, i) == 12;
    EXPECT_EQ(crossings, 2);
}

TEST(TrackSetup, AFailingTrackGivesItsStatusAndLeavesTheOutImageAlone) {
    Image out(16, 0xAB);
    std::string message;
    EXPECT_EQ(track_setup(base_image(), request("PORUCHA", "ZUBR"), out, &message), 7);
    EXPECT_EQ(message, "track_setup: trasa neprojde do cíle");
    EXPECT_EQ(message, std::string("track_setup: ") + track_status_text(7));
    EXPECT_EQ(out, Image(16, 0xAB));
}

TEST(TrackSetup, TheOutImageMayBeTheStartImage) {
    Image mem = base_image();
    std::string message;
    ASSERT_EQ(track_setup(mem, request("OKRUH", "ZUBR"), mem, &message), 0) << message;
    EXPECT_EQ(mem, setup_ok(request("OKRUH", "ZUBR")));

    Image failing = base_image();
    EXPECT_EQ(track_setup(failing, request("PORUCHA", "ZUBR"), failing, &message), 7);
    EXPECT_EQ(failing, base_image());
}

TEST(TrackSetup, RejectsBadInputsBeforeWritingAnything) {
    struct Case {
        const char* name;
        void (*change)(TrackSetupInput&, Image&);
        const char* message;
    };
    const Case cases[] = {
        {"short image, and every other input bad too",
         [](TrackSetupInput& in, Image& mem) {
             mem.resize(0x10FFFF);
             in.track.resize(10);
             in.car_id = "X";
         },
         "základní paměť kratší než 110000h B"},
        {"track of 1801 bytes", [](TrackSetupInput& in, Image&) { in.track.resize(1801); }, ".TRK kratší než 1802 B"},
        {"car id of 3 characters", [](TrackSetupInput& in, Image&) { in.car_id = "ZUB"; },
         "jméno auta musí mít 4 znaky"},
        {"car id of 5 characters", [](TrackSetupInput& in, Image&) { in.car_id = "ZUBRX"; },
         "jméno auta musí mít 4 znaky"},
        {"simd item shorter than 776 bytes", [](TrackSetupInput& in, Image&) { in.car_res.pop_back(); },
         "zdroj auta bez simd / gnam"},
        {"resource without items", [](TrackSetupInput& in, Image&) { in.car_res[4] = in.car_res[5] = 0; },
         "zdroj auta bez simd / gnam"},
        {"tag table cut short", [](TrackSetupInput& in, Image&) { in.car_res.resize(20); },
         "zdroj auta bez simd / gnam"},
        {"opponent car id of 3 characters",
         [](TrackSetupInput& in, Image&) {
             in = request_with_opponent("OKRUH", "ZUBR", "SRNA");
             in.opp_car_id = "SRN";
         },
         "jméno auta soupeře musí mít 4 znaky"},
        {"opponent car without simd",
         [](TrackSetupInput& in, Image&) {
             in = request_with_opponent("OKRUH", "ZUBR", "SRNA");
             in.opp_car_res.resize(700);
         },
         "zdroj auta soupeře bez simd / gsna"},
        {"opponent file without sped",
         [](TrackSetupInput& in, Image&) {
             in = request_with_opponent("OKRUH", "ZUBR", "SRNA");
             in.opp_res = in.car_res;
         },
         "zdroj soupeře (OPP<n>.RES) bez sped"},
    };
    for (const Case& c : cases) {
        TrackSetupInput in = request("OKRUH", "ZUBR");
        Image start = base_image();
        c.change(in, start);
        Image out(8, 0x5A);
        std::string message;
        EXPECT_EQ(track_setup(start, in, out, &message), -1) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
        EXPECT_EQ(out, Image(8, 0x5A)) << c.name;
    }
}

TEST(TrackSetup, UsesOnlyTheFirst1802TrackBytes) {
    TrackSetupInput in = request("OKRUH", "ZUBR");
    const Image reference = setup_ok(in);
    in.track.resize(2000, 0x77);
    EXPECT_EQ(setup_ok(in), reference);
}

TEST(TrackSetup, OpponentNumbersOutsideOneToSixMeanNoOpponent) {
    for (int number : {0, 7, -1}) {
        TrackSetupInput in = request_with_opponent("OKRUH", "ZUBR", "SRNA");
        in.opponent = number;
        in.opp_res.clear();  // not read
        Image start = base_image();
        for (std::uint32_t k = 7; k <= 12; ++k) ds_set(start, ds_bytes_of(ds::kRaceSetup)[k], std::uint8_t(0xC0 + k));
        Image out;
        std::string message;
        ASSERT_EQ(track_setup(start, in, out, &message), 0) << message;
        EXPECT_EQ(ds_get(out, ds::kRaceSetup[race_setup::kOpponent]), 0) << number;
        for (std::uint32_t k = 7; k <= 12; ++k) EXPECT_EQ(ds_get(out, ds_bytes_of(ds::kRaceSetup)[k]), 0xC0 + k) << k;
    }
}

TEST(TrackSetup, SetUpBlockOfAnOpponentRace) {
    TrackSetupInput in = request_with_opponent("OKRUH", "ZUBR", "SRNA");
    in.manual = true;
    in.opponent = 6;
    in.opp_value = 0x1234;
    const Image out = setup_ok(in);
    const std::uint8_t expected[13] = {
        'Z', 'U', 'B', 'R', ds_get(base_image(), ds_bytes_of(ds::kRaceSetup)[4]), 0, 6, 'S', 'R', 'N', 'A', 0x34, 1};
    for (std::uint32_t k = 0; k < 13; ++k) EXPECT_EQ(ds_get(out, ds_bytes_of(ds::kRaceSetup)[k]), expected[k]) << k;
}

// A 12-character track name keeps its first 8 characters and a zero; the
// replay header (9 name bytes) reads those 8 back.
TEST(TrackSetup, TrackNameIsCutToEightCharacters) {
    TrackSetupInput in = request("OKRUH", "ZUBR");
    in.track_name = "ABCDEFGHIJKL";
    Image start = base_image();
    for (std::uint32_t k = 13; k < 26; ++k) ds_set(start, ds_bytes_of(ds::kRaceSetup)[k], 0xEE);
    Image out;
    ASSERT_EQ(track_setup(start, in, out, nullptr), 0);
    const std::vector<std::uint8_t> rpl = write_rpl(out, in.track, {});
    Replay replay;
    ASSERT_TRUE(parse_rpl(rpl.data(), rpl.size(), replay));
    EXPECT_EQ(rpl_header_name(replay.header), "ABCDEFGH");
    EXPECT_EQ(ds_get(out, ds::kRaceSetup[race_setup::kTrackName[8]]), 0);

    in.track_name = "AB";
    ASSERT_EQ(track_setup(start, in, out, nullptr), 0);
    for (std::uint32_t k = 15; k <= 21; ++k) EXPECT_EQ(ds_get(out, ds_bytes_of(ds::kRaceSetup)[k]), 0) << k;
}

// Names run to their zero byte or the end of the resource, and are cut to
// 39 bytes and a zero so that they stay inside their 40-byte areas.
TEST(TrackSetup, NamesStayInsideTheirAreas) {
    auto with_name = [](Bytes res, const std::string& tag, const std::string& name, bool terminated) {
        // Append a new item with the tag and point the old tag's offset at it.
        const std::size_t n = res[4] | (res[5] << 8);
        for (std::size_t i = 0; i < n; ++i) {
            if (std::string(res.begin() + 6 + 4 * i, res.begin() + 10 + 4 * i) != tag) continue;
            const std::uint32_t offset = std::uint32_t(res.size() - (6 + 8 * n));
            for (int k = 0; k < 4; ++k) res[6 + 4 * n + 4 * i + k] = std::uint8_t(offset >> (8 * k));
        }
        res.insert(res.end(), name.begin(), name.end());
        if (terminated) res.push_back(0);
        return res;
    };
    const std::string longName(60, 'N');
    TrackSetupInput in = request_with_opponent("OKRUH", "ZUBR", "SRNA");
    in.car_res = with_name(in.car_res, "gnam", longName, false);
    in.opp_car_res = with_name(in.opp_car_res, "gsna", longName, true);
    in.opp_res = with_name(in.opp_res, "gnam", std::string(45, 'D'), false);
    Image start = base_image();
    for (std::uint32_t k = 0; k < 48; ++k) {
        ds_set(start, ds::kOpponentCarName[k], 0x11);
        ds_set(start, ds::kDriverName[k], 0x22);
    }
    Image out;
    std::string message;
    ASSERT_EQ(track_setup(start, in, out, &message), 0) << message;
    EXPECT_EQ(ds_text(out, ds::kCarName), std::string(39, 'N'));
    EXPECT_EQ(ds_text(out, ds::kOpponentCarName), std::string(39, 'N'));
    EXPECT_EQ(ds_text(out, ds::kDriverName), std::string(39, 'D'));
    // The bytes after the opponent's name areas are left as they were.
    EXPECT_EQ(ds_get(out, ds::kOpponentCarName[40]), 0x11);
    EXPECT_EQ(ds_get(out, ds::kDriverName[40]), 0x22);
    // A short name written without clearing first keeps the old bytes after its zero.
    in.opp_car_res = with_name(in.opp_car_res, "gsna", "Ab", true);
    ASSERT_EQ(track_setup(start, in, out, &message), 0) << message;
    EXPECT_EQ(ds_text(out, ds::kOpponentCarName), "Ab");
    EXPECT_EQ(ds_get(out, ds::kOpponentCarName[3]), 0x11);
}

TEST(TrackSetup, FailuresOfTheGameStateAndTheMemoryManagerGiveTwo) {
    struct Case {
        const char* name;
        void (*damage)(Image&);
        const char* message;
    };
    const Case cases[] = {
        {"frame rate 0", [](Image& mem) { ds_set(mem, ds::kClassicFps, 0); }, "init_game_state: framespersec 0"},
        {"no free slot", [](Image& mem) { ds_set(mem, ds::kTableEnd, ds_get(mem, ds::kFirstCached)); },
         "mmgr_alloc_pages: OUT OF MEMORY SLOTS"},
        {"memory full",
         [](Image& mem) {
             // The table ends at the slot above the new one, which bounds the
             // memory 10 paragraphs after the top block: too little for 57.
             const std::uint16_t top = ds_get(mem, ds::kTopSlot);
             const std::uint16_t last = std::uint16_t(ds_get(mem, ds::kFirstCached) + MemorySlot::kSize);
             ds_set(mem, ds::kTableEnd, last);
             using namespace memory_slot;
             const auto slot = [](std::uint16_t at) { return ds_record_at<MemorySlot>(at); };
             ds_set(mem, slot(last)[kSegment],
                    std::uint16_t(ds_get(mem, slot(top)[kSegment]) + ds_get(mem, slot(top)[kParagraphs]) + 10));
         },
         "mmgr_alloc_pages: OUT OF MEMORY"},
    };
    for (const Case& c : cases) {
        Image start = base_image();
        c.damage(start);
        Image out(4, 1);
        std::string message;
        EXPECT_EQ(track_setup(start, request("OKRUH", "ZUBR"), out, &message), 2) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
        EXPECT_EQ(out, Image(4, 1)) << c.name;
    }
}

// A damaged or hostile base image whose buffers run past its end is rejected
// before anything is written.
TEST(TrackSetup, RejectsImagesWhoseBuffersRunPastTheEnd) {
    using namespace ds;
    const DsVar<FarPtr> pointers[] = {
        kElementGrid,       kTrackBufferB, kPlayerSpeedTable, kOpponentSpeedTable, kOpponentRoute, kSuccessors,
        kAlternatives,      kPathElements, kPathConnections,  kPathColumns,        kPathRows,      kCheckpointSecond,
        kCheckpointHeights, kJumpHeadings, kCheckpointPoints, kJumpPoints,         kJumpTypes,     kTileJumps};
    for (DsVar<FarPtr> p : pointers) {
        Image start = base_image();
        ds_set(start, p, FarPtr{0xFFF0, 0xFFFF});  // image byte 0x10FFE0: 32 bytes before the end
        Image out(4, 9);
        std::string message;
        EXPECT_EQ(track_setup(start, request_with_opponent("VELKA", "ZUBR", "SRNA"), out, &message), -1)
            << std::hex << p.offset;
        char expected[80];
        std::snprintf(expected, sizeof expected, "základní paměť: ukazatel DS:0x%04X míří mimo paměť",
                      unsigned(p.offset));
        EXPECT_EQ(message, expected);
        EXPECT_EQ(out, Image(4, 9));
    }
}

// A damaged base image whose blocks run into one another is rejected before
// anything is written: a table filled after the track was copied would
// otherwise change the track under the race. Blocks that only touch are
// fine, and the opponent's blocks count only in a race with an opponent.
TEST(TrackSetup, RejectsImagesWhoseBuffersOverlap) {
    const auto far_at = [](std::uint32_t linear) {
        return FarPtr{std::uint16_t(linear & 0xF), std::uint16_t(linear >> 4)};
    };
    const auto moved = [&](DsVar<FarPtr> pointer, DsVar<FarPtr> onto, std::uint32_t plus) {
        return [=](Image& mem) { ds_set(mem, pointer, far_at(ds_get(mem, onto).linear() + plus)); };
    };
    struct Case {
        const char* name;
        std::function<void(Image&)> damage;
        bool opponent;
        int result;
        const char* message;
    };
    const Case cases[] = {
        {"track buffer B 253 bytes up, into the player's table", moved(ds::kTrackBufferB, ds::kTrackBufferB, 253),
         false, -1, "základní paměť: bloky ukazatelů DS:0x8C86 a DS:0x95CE se překrývají"},
        {"the player's table onto track buffer A", moved(ds::kPlayerSpeedTable, ds::kElementGrid, 0), false, -1,
         "základní paměť: bloky ukazatelů DS:0x95D2 a DS:0x95CE se překrývají"},
        {"path connections over the last element code", moved(ds::kPathConnections, ds::kPathElements, 900), false, -1,
         "základní paměť: bloky ukazatelů DS:0x9264 a DS:0x9D66 se překrývají"},
        {"path connections right after the element codes", moved(ds::kPathConnections, ds::kPathElements, 901), false,
         0, ""},
        {"the opponent's table on the player's, with an opponent",
         moved(ds::kOpponentSpeedTable, ds::kPlayerSpeedTable, 0), true, -1,
         "základní paměť: bloky ukazatelů DS:0x95CE a DS:0x95DA se překrývají"},
        {"the opponent's table on the player's, without one", moved(ds::kOpponentSpeedTable, ds::kPlayerSpeedTable, 0),
         false, 0, ""},
    };
    for (const Case& c : cases) {
        Image start = base_image();
        c.damage(start);
        Image out(4, 9);
        std::string message;
        const TrackSetupInput in =
            c.opponent ? request_with_opponent("OKRUH", "ZUBR", "SRNA") : request("OKRUH", "ZUBR");
        EXPECT_EQ(track_setup(start, in, out, &message), c.result) << c.name << ": " << message;
        EXPECT_EQ(message, c.message) << c.name;
        if (c.result != 0) {
            EXPECT_EQ(out, Image(4, 9)) << c.name;
        }
    }
}

// Pointers that reach the top of the address space are still inside a start
// image: the set-up runs and reads and writes only inside the image.
TEST(TrackSetup, PointersAtTheTopOfMemoryStayInsideTheImage) {
    Image start = base_image();
    ds_set(start, ds::kTerrainGrid, FarPtr{0xFFFF, 0xFFFF});   // terrain grid
    ds_set(start, ds::kGridRowsByZ[0], 0xFFFF);                // a terrain row offset
    ds_set(start, ds::kObjectBlocks, FarPtr{0xFFF0, 0xFFFF});  // object records
    Image out;
    std::string message;
    const int result = track_setup(start, request("OKRUH", "ZUBR"), out, &message);
    EXPECT_TRUE(result == 0 || result == 11) << result << " " << message;
}

}  // namespace
