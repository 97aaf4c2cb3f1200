// SMYCKA, the stunt track of the sample set (data/tracks/SMYCKA.TRK): an
// anticlockwise lap whose eastern leg, driven north, holds every stunt
// piece in the order a car can take them from a standing start:
//   - the spiral on the 2 x 2 block of columns 23 .. 24, rows 24 .. 25,
//     climbed at about 40 mph along its walls, its flight landing on the flat
//     landing piece north of it;
//   - seven straights of run-up to the loop's 100 mph;
//   - the loop, entered on the west half of the road and left on the east;
//   - two straights to settle, the half-pipe, the tunnel and the bridge;
//   - the bank, which lifts the east side to the banked turn's outer edge,
//     and the banked turn, left to the west;
// then back along the northern, western and southern legs of plain road
// with tight corners to the start at (24, 27).
#include <vector>

#include "piece_codes.hpp"
#include "sample_parts.hpp"
#include "track_grid.hpp"

namespace sample {

namespace {

using namespace piece;

TrackGrid stunt_lap() {
    TrackGrid t;
    t.element(24, 28, kCornerWN);
    t.element(24, 27, kStart);
    t.element(24, 26, kStraightNS);
    t.wide(23, 24, kSpiral);
    t.element(24, 23, kLandingFlat);
    t.run(24, 22, 0, -1, 7, kStraightNS);
    t.element(24, 15, kLoop);
    t.run(24, 14, 0, -1, 2, kStraightNS);
    t.element(24, 12, kHalfPipe);
    t.element(24, 11, kTunnel);
    t.element(24, 10, kBridge);
    t.element(24, 9, kBank);
    t.wide(23, 7, kBankedTurn);
    t.run(22, 7, -1, 0, 4, kStraightEW);
    t.element(18, 7, kCornerES);
    t.run(18, 8, 0, 1, 20, kStraightNS);
    t.element(18, 28, kCornerNE);
    t.run(19, 28, 1, 0, 5, kStraightEW);
    return t;
}

}  // namespace

SampleFile build_stunt_track() { return {"data/tracks/SMYCKA.TRK", stunt_lap().bytes()}; }

}  // namespace sample
