// Each car's progress along the track path and the time gap between them.
#include <cmath>
#include <limits>

#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "rivlox/session.hpp"
#include "start/track_path.hpp"

namespace rivlox {

namespace {

// Within 1100 game units a path point counts as reached.
constexpr double kReachSquared = 1210000.0;

// Works on x and z only, so a car above or below a point counts as close to it. The result stays
// squared, to be compared with kReachSquared without a root.
double squared_distance(const Image& mem, int point, double px, double pz) {
    const PathPoint p = track_path_point(mem, point);
    const double dx = px - p.x;
    const double dz = pz - p.z;
    return dx * dx + dz * dz;
}

// Advances the progress from a position in classic units; true when it advanced.
bool advance(TrackProgress& progress, const Image& mem, const std::array<double, 3>& position, std::int32_t frame) {
    const int n = track_path_length(mem);
    // Path points are 64 times coarser than car positions, so a position of 6400 compares as 100.
    const double px = position[0] / 64;
    const double pz = position[2] / 64;
    const int k = progress.pathIndex;

    // The current point and the four after it, wrapping past the end of the path; a car that gets
    // further than that in one frame is not matched beyond the fourth.
    double d[5];
    for (int j = 0; j < 5; ++j) d[j] = squared_distance(mem, (k + j) % n, px, pz);
    // A later point must be nearer than the current one and also within reach.
    const double limit = d[0] < kReachSquared ? d[0] : kReachSquared;
    int step = -1;
    double nearestBefore = std::numeric_limits<double>::infinity();
    for (int j = 1; j <= 4; ++j) {
        // Ends on the nearest of the four later points, the earlier one on a tie. With d = 900000,
        // 800000, 500000, 600000, 700000 the step is 2.
        if (d[j] < limit && d[j] < nearestBefore) step = j;
        if (d[j] < nearestBefore) nearestBefore = d[j];
    }
    if (step < 0) step = d[0] < kReachSquared ? 0 : -1;

    // reachedAt is indexed by total, so the starting total 0 needs an entry before any point is
    // reached.
    if (progress.reachedAt.empty()) progress.reachedAt.push_back(0);
    if (step > 0) {
        const int reached = k + step;
        // With n = 100, k = 98 and a step of 3, reached is 101: one lap more, pathIndex 1, and
        // from lap 0 a total of 101.
        if (reached >= n) progress.laps += 1;
        progress.pathIndex = reached % n;
        progress.total = progress.pathIndex + n * progress.laps;
    }
    // Refreshed without an advance too, because opponent_info settles equal totals by this
    // distance.
    progress.nextDistance = std::sqrt(squared_distance(mem, (progress.pathIndex + 1) % n, px, pz));
    // After an advance the list is filled up to the new total, so points jumped over get the
    // current frame and no index is left out.
    if (step <= 0) return false;
    while (progress.reachedAt.size() <= std::size_t(progress.total)) progress.reachedAt.push_back(frame);
    return true;
}

}  // namespace

void Session::update_track_progress() {
    if (!world) return;
    const World& w = *world;
    if (ds_get(w.memory, ds::kRaceSetup[race_setup::kOpponent]) == 0) return;

    // step has already raised frame, so the frame just stepped is frame - 1. The test for a
    // negative value keeps the first finish.
    if (playerFinishFrame < 0 && trunc_to_int32(w.player.car_crashBmpFlag) == 3) playerFinishFrame = frame - 1;

    // Positive when the player is behind: reaching total 40 at frame 500, where the opponent was
    // at 470, gives 30.
    if (advance(playerProgress, w.memory, w.player.carPosition, frame) &&
        std::size_t(playerProgress.total) < opponentProgress.reachedAt.size()) {
        gapFrames = frame - opponentProgress.reachedAt[std::size_t(playerProgress.total)];
        gapValid = true;
    }
    // Runs after the player's advance, so a point both reach in the same frame is found in the
    // player's list and gives 0. An opponent arriving later gives a negative gap.
    if (w.opponentLoaded && advance(opponentProgress, w.memory, w.opponent.carPosition, frame) &&
        std::size_t(opponentProgress.total) < playerProgress.reachedAt.size()) {
        gapFrames = playerProgress.reachedAt[std::size_t(opponentProgress.total)] - frame;
        gapValid = true;
    }
}

}  // namespace rivlox
