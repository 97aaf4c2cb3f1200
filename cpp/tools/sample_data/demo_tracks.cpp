// The demo tracks (data/tracks/<name>.TRK).
//
// A track file is 1802 bytes: the element grid (900 bytes, north row first,
// row r at 30 r + column), one spare byte, the terrain grid (900 bytes by
// tile z, south row first: row r at 30 (29 - r) + column), one spare byte.
// The base image's row-offset tables read the two grids this way.
#include <vector>

#include "piece_codes.hpp"
#include "sample_parts.hpp"
#include "track_grid.hpp"

namespace sample {

namespace {

using namespace piece;
using namespace terrain;

// OKRUH: the short closed loop.
TrackGrid short_loop() { return ring(); }

// PORUCHA: the loop with a straight missing on its east side: the walk runs
// off the track at (16, 14) and the check fails with "trasa neprojde do cíle".
TrackGrid broken_loop() {
    TrackGrid t = ring();
    t.element(16, 14, kEmpty);
    return t;
}

// VELKA: a figure of eight with a jump, a crossing, right-hand corners in
// the upper loop and left-hand ones (one of them wide) in the lower loop,
// and a plateau and a lake beside the road.
TrackGrid figure_of_eight() {
    TrackGrid t;
    // Start northwards; the ramp at (5, 17) jumps the empty tile (5, 16)
    // onto the landing at (5, 15) after a run-up of three pieces.
    t.element(5, 20, kStart);
    t.run(5, 19, 0, -1, 2, kStraightNS);
    t.element(5, 17, kRamp);
    t.element(5, 15, kLanding);
    t.run(5, 14, 0, -1, 2, kStraightNS);
    t.element(5, 12, kCrossing);
    t.element(5, 11, kStraightNS);
    // Upper loop, right-hand corners.
    t.element(5, 10, kCornerES);
    t.run(6, 10, 1, 0, 2, kStraightEW);
    t.element(8, 10, kCornerSW);
    t.element(8, 11, kStraightNS);
    t.element(8, 12, kCornerWN);
    // Westwards over the crossing, then the lower loop with left-hand corners.
    t.run(7, 12, -1, 0, 2, kStraightEW);
    t.run(4, 12, -1, 0, 2, kStraightEW);
    t.element(2, 12, kCornerES);
    t.run(2, 13, 0, 1, 7, kStraightNS);
    t.wide(2, 20, kWideNtoE);
    t.element(4, 21, kStraightEW);
    t.element(5, 21, kCornerWN);

    // A plateau of 3 x 3 tiles with its slopes and corners.
    for (int col = 13; col <= 15; ++col) {
        for (int row = 4; row <= 6; ++row) t.ground(col, row, kRaised);
        t.ground(col, 3, kRisesSouth);
        t.ground(col, 7, kRisesNorth);
    }
    for (int row = 4; row <= 6; ++row) {
        t.ground(12, row, kRisesEast);
        t.ground(16, row, kRisesWest);
    }
    t.ground(12, 3, kHighSE);
    t.ground(16, 3, kHighSW);
    t.ground(12, 7, kHighNE);
    t.ground(16, 7, kHighNW);
    // A lake.
    for (int col = 20; col <= 22; ++col)
        for (int row = 15; row <= 17; ++row) t.ground(col, row, kWater);
    return t;
}

}  // namespace

std::vector<SampleFile> build_tracks() {
    return {
        {"data/tracks/OKRUH.TRK", short_loop().bytes()},
        {"data/tracks/VELKA.TRK", figure_of_eight().bytes()},
        {"data/tracks/PORUCHA.TRK", broken_loop().bytes()},
        // SKOK: the figure of eight again, under the name whose layer
        // (bike_layer.cpp) makes OREL a motorbike.
        {"data/tracks/SKOK.TRK", figure_of_eight().bytes()},
        // TEST: the ring under the name the game falls back to and starts a
        // fresh player on.
        {"data/tracks/TEST.TRK", short_loop().bytes()},
    };
}

}  // namespace sample
