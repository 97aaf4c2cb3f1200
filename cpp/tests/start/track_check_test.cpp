#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "rivlox/track_check.hpp"
#include "start/memory_manager.hpp"
#include "track_grid.hpp"

namespace {

using namespace classic_start_test;
using namespace classic_start_test::piece;
using namespace rivlox;
using Status = TrackCheckStatus;

// A column-serpentine over the whole grid: up column 0 from the start at
// (0, 29), down column 1, up column 2, ... ending southwards off the grid at
// (29, 29). `northbound` is the piece of the rows 1 .. 28 of the northbound
// columns (column 0's row 28 .. 1).
TrackGrid serpentine(int northbound) {
    TrackGrid t;
    t.element(0, 29, kStart);
    for (int col = 0; col < 30; ++col) {
        const bool north = col % 2 == 0;
        for (int row = 1; row <= 28; ++row) t.element(col, row, north ? northbound : kStraightNS);
        if (north) {
            if (col > 0) t.element(col, 29, kCornerWN);
            t.element(col, 0, kCornerES);
        } else {
            t.element(col, 0, kCornerSW);
            t.element(col, 29, col == 29 ? kStraightNS : kCornerNE);
        }
    }
    return t;
}

// A jump track northwards from (5, 27): start and two straights of run-up.
TrackGrid run_up(int& row) {
    TrackGrid t;
    t.element(5, 27, kStart);
    t.run(5, 26, 0, -1, 2, kStraightNS);
    row = 24;
    return t;
}

struct Case {
    const char* name;
    std::function<TrackGrid()> build;
    Status status;
    int endCol, endRow;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class TrackCheckStatuses : public ::testing::TestWithParam<Case> {};

TEST_P(TrackCheckStatuses, StopWhereTheTrackFails) {
    const Case& c = GetParam();
    Image mem = image_with(c.build());
    const std::uint16_t top = ds_get(mem, ds::kTopSlot);
    EXPECT_EQ(validate_track(mem), c.status);
    EXPECT_EQ(ds_get(mem, ds::kEndColumn), c.endCol);
    EXPECT_EQ(ds_get(mem, ds::kEndRow), c.endRow);
    // The work memory is given back whatever the result.
    EXPECT_EQ(ds_get(mem, ds::kTopSlot), top);
}

const Case kCases[] = {
    {"closed ring", [] { return ring(); }, Status::Ok, 13, 15},
    {"no start", [] { return TrackGrid(); }, Status::NoStart, 29, 29},
    {"filler entered from a side without entry",
     [] {
         TrackGrid t;
         t.element(5, 10, kStart);
         t.element(5, 9, kCornerES);
         t.element(6, 9, kFillerSE);  // entered heading east: no entry; its main tile is (5, 8)
         return t;
     },
     Status::InternalError, 5, 8},
    {"two starts",
     [] {
         TrackGrid t = ring();
         t.element(20, 20, 0x88);
         return t;
     },
     Status::SeveralStarts, 20, 20},
    {"airborne into a straight",
     [] {
         int row;
         TrackGrid t = run_up(row);
         t.element(5, row, kRamp);
         t.element(5, row - 1, kStraightNS);
         return t;
     },
     Status::LevelMismatch, 5, 23},
    {"a straight driven back against its direction",
     [] {
         TrackGrid t;
         t.element(5, 20, kStart);
         t.element(5, 19, kStraightNS);
         t.element(5, 18, kFork);  // on north now; its branch to the east comes back from there
         t.element(5, 17, kCornerES);
         t.element(6, 17, kCornerSW);
         t.element(6, 18, kCornerWN);  // into the fork from the east, out to the south
         return t;
     },
     Status::WrongWay, 5, 19},
    {"the 901st piece",
     [] {
         TrackGrid t = serpentine(kStraightNS);  // 900 pieces over every tile
         t.element(0, 14, kFork);                // and a branch waiting on (0, 14)
         return t;
     },
     Status::TooManyPieces, 0, 14},
    {"a gap in the ring",
     [] {
         TrackGrid t = ring();
         t.element(16, 14, kEmpty);
         return t;
     },
     Status::NoFinish, 16, 14},
    {"off the north edge",
     [] {
         TrackGrid t;
         t.element(5, 1, kStart);
         t.element(5, 0, kStraightNS);
         return t;
     },
     Status::NoFinish, 5, 0},
    {"65 branches waiting", [] { return serpentine(kFork); }, Status::TooManyBranches, 4, 20},
    {"a second jump with one piece of run-up",
     [] {
         int row;
         TrackGrid t = run_up(row);
         t.element(5, row, kRamp);         // 24
         t.element(5, row - 2, kLanding);  // 22
         t.element(5, row - 3, kRamp);     // 21, run-up 1
         return t;
     },
     Status::ShortRunUp, 5, 20},
    {"a jump over two empty tiles",
     [] {
         int row;
         TrackGrid t = run_up(row);
         t.element(5, row, kRamp);
         t.element(5, row - 3, kLanding);
         return t;
     },
     Status::LongJump, 5, 21},
    {"raised ground without slopes, no start",
     [] {
         TrackGrid t;
         t.ground(3, 1, 6);
         return t;
     },
     Status::TerrainMismatch, 3, 1},
};

INSTANTIATE_TEST_SUITE_P(Grids, TrackCheckStatuses, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             return "case" + std::to_string(param.index);
                         });

TEST(TrackCheck, NoWorkMemoryGivesTwoAtOnce) {
    Image mem = image_with(ring());
    // A top block at segment 0 of size 0 puts the new block at segment 0.
    const std::uint16_t top = ds_get(mem, ds::kTopSlot);
    ds_set(mem, ds_record_at<MemorySlot>(top)[memory_slot::kSegment], 0);
    ds_set(mem, ds_record_at<MemorySlot>(top)[memory_slot::kParagraphs], 0);
    ds_set(mem, ds::kEndColumn, 77);
    EXPECT_EQ(validate_track(mem), Status::InternalError);
    EXPECT_EQ(ds_get(mem, ds::kEndColumn), 77);
}

TEST(TrackCheck, TwoStartsLeaveTheSecondHeading) {
    TrackGrid t = ring();
    t.element(20, 20, 0x88);  // a start heading east
    Image mem = image_with(t);
    EXPECT_EQ(validate_track(mem), Status::SeveralStarts);
    EXPECT_EQ(ds_get(mem, ds::kStartHeading), 0x100);
    EXPECT_EQ(std::uint8_t(ds_get(mem, ds::kStartColumn)), 13);
}

TEST(TrackCheck, HillPiecesInTheGridBecomeStraights) {
    TrackGrid t = ring();
    t.element(0, 0, 0xC0);
    t.element(1, 0, 0xFC);
    Image mem = image_with(t);
    ASSERT_EQ(validate_track(mem), Status::Ok);
    const FarPtr grid = ds_get(mem, ds::kElementGrid);
    EXPECT_EQ(far_byte(mem, grid, 0), 4);
    EXPECT_EQ(far_byte(mem, grid, 1), 4);
}

TEST(TrackCheck, PathOfTheRing) {
    Image mem = image_with(ring());
    ASSERT_EQ(validate_track(mem), Status::Ok);
    EXPECT_EQ(ds_get(mem, ds::kPathLength), 12);
    EXPECT_EQ(ds_get(mem, ds::kCheckpointCount), 4);
    EXPECT_EQ(ds_get(mem, ds::kStartHeading), 0);
    const FarPtr next = ds_get(mem, ds::kSuccessors);
    const FarPtr alt = ds_get(mem, ds::kAlternatives);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(far_word(mem, next, 2u * i), (i + 1) % 12) << i;
        EXPECT_EQ(far_word(mem, alt, 2u * i), 0xFFFF) << i;
    }
    // The corner at path index 2 is entered through its end 1 (the south).
    EXPECT_EQ(far_byte(mem, ds_get(mem, ds::kPathConnections), 2), 0x10);
    EXPECT_EQ(far_byte(mem, ds_get(mem, ds::kPathElements), 2), kCornerES);
}

// A fork whose branch rejoins the path: the rejoining piece becomes the
// alternative successor of the piece before it.
TEST(TrackCheck, BranchesRejoinAsAlternativeSuccessors) {
    TrackGrid t;
    t.element(5, 20, kStart);
    t.element(5, 19, kFork);      // on north, or east
    t.element(5, 18, kCornerES);  // the north branch turns east
    t.element(6, 18, kCornerSW);  //   and south
    t.element(6, 19, kCrossing);  //   over the crossing, whose east-west way the east branch takes
    t.element(6, 20, kCornerWN);
    t.element(7, 19, kCornerWN);  // the east branch: from the crossing north
    t.element(7, 18, kStraightNS);
    t.element(7, 17, kCornerES);
    t.run(8, 17, 1, 0, 1, kStraightEW);
    t.element(9, 17, kCornerSW);
    t.run(9, 18, 0, 1, 3, kStraightNS);
    t.element(9, 21, kCornerWN);
    t.run(8, 21, -1, 0, 3, kStraightEW);
    t.element(5, 21, kCornerNE);
    Image mem = image_with(t);
    ASSERT_EQ(validate_track(mem), Status::Ok);
    const int n = ds_get(mem, ds::kPathLength);
    const FarPtr alt = ds_get(mem, ds::kAlternatives);
    int withAlternative = 0;
    for (int i = 0; i < n; ++i) withAlternative += far_word(mem, alt, 2u * i) != 0xFFFF;
    EXPECT_GE(withAlternative, 1);
}

// 600 pieces give 64 checkpoints at index i x 600 / 64, the product taken as
// a signed word: i = 55 reads index -508 (33000 wraps to -32536).
TEST(TrackCheck, CheckpointIndexOfALongTrackWrapsAsASignedWord) {
    // Rows 0 .. 29 as a serpentine over columns 1 .. 19, back up column 0.
    TrackGrid t;
    for (int row = 0; row < 30; ++row) {
        const bool east = row % 2 == 0;
        for (int col = 1; col <= 19; ++col) t.element(col, row, kStraightEW);
        if (east) {
            if (row > 0) t.element(1, row, kCornerNE);
            t.element(19, row, kCornerSW);
        } else {
            t.element(19, row, kCornerWN);
            if (row < 29) t.element(1, row, kCornerES);
        }
    }
    t.element(0, 0, kCornerES);
    t.run(0, 1, 0, 1, 28, kStraightNS);
    t.element(0, 29, kCornerNE);
    t.element(0, 15, kStart);
    Image mem = image_with(t);
    ASSERT_EQ(validate_track(mem), Status::Ok);
    ASSERT_EQ(ds_get(mem, ds::kPathLength), 600);
    // Checkpoint 1 is path index 9 (600 / 64 = 9.375): column 0, row 6.
    const FarPtr points = ds_get(mem, ds::kCheckpointPoints);
    EXPECT_EQ(far_word(mem, points, 6 + 0), 512);
    EXPECT_EQ(far_word(mem, points, 6 + 4), (29 - 6) * 1024 + 512);
    // Index -508 lies in front of the path tables; what it reads there stays
    // inside the image and decides only whether one more checkpoint is written.
    const int written = ds_get(mem, ds::kCheckpointCount);
    EXPECT_GE(written, 50);
    EXPECT_LE(written, 64);
}

// Terrain built from a height map of the tile corners (a plateau 450 up
// with its slopes, outer and inner corners) fits everywhere.
TEST(TrackCheck, TerrainOfPlateausFits) {
    auto high = [](int x, int y) {
        // Corner (x, y) of the grid is high when it touches a plateau tile:
        // an L of three tiles and a plus of five.
        const int tiles[][2] = {{10, 10}, {11, 10}, {10, 11}, {21, 4}, {20, 5}, {21, 5}, {22, 5}, {21, 6}};
        for (const auto& t : tiles)
            if ((x == t[0] || x == t[0] + 1) && (y == t[1] || y == t[1] + 1)) return 1;
        return 0;
    };
    // Terrain code by corners north-west, north-east, south-west, south-east.
    auto code = [](int nw, int ne, int sw, int se) {
        const int key = nw * 8 + ne * 4 + sw * 2 + se;
        const int codes[16] = {0, 13, 12, 9, 14, 10, -1, 17, 11, -1, 8, 16, 7, 18, 15, 6};
        return codes[key];
    };
    TrackGrid t = ring();
    int kinds = 0;
    std::vector<bool> seen(19, false);
    for (int row = 0; row < 30; ++row)
        for (int col = 0; col < 30; ++col) {
            const int c = code(high(col, row), high(col + 1, row), high(col, row + 1), high(col + 1, row + 1));
            ASSERT_GE(c, 0);
            t.ground(col, row, c);
            if (!seen[std::size_t(c)]) ++kinds;
            seen[std::size_t(c)] = true;
        }
    EXPECT_EQ(kinds, 14);  // flat, plateau, 4 slopes, 4 outer and 4 inner corners
    Image mem = image_with(t);
    EXPECT_EQ(validate_track(mem), Status::Ok);
}

TEST(TrackStatusText, TextsOfEveryCode) {
    const char* texts[] = {"v pořádku",
                           "trať bez startu",
                           "vnitřní chyba / málo paměti",
                           "víc startů",
                           "nenavazující dílce",
                           "protisměr",
                           "moc dílců",
                           "trasa neprojde do cíle",
                           "moc odboček",
                           "krátký rozjezd před skokem",
                           "dlouhý skok",
                           "nenavazující krajina"};
    for (int code = 0; code < 12; ++code) EXPECT_STREQ(track_status_text(code), texts[code]) << code;
    for (int code : {12, -1, 1000}) EXPECT_STREQ(track_status_text(code), "chybný vstup") << code;
}

}  // namespace
