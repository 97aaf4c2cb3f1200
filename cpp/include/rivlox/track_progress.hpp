#pragma once
// A car's progress along the track path.

#include <cstdint>
#include <vector>

namespace rivlox {

struct TrackProgress {
    std::int32_t pathIndex = 0;  // path point reached, 0 .. path length - 1
    std::int32_t laps = 0;       // wraps past the end of the path
    std::int32_t total = 0;      // pathIndex + laps * path length
    double nextDistance = 0.0;   // game units to the point after pathIndex
    // Entry t: the session's frame just after the step in which total first
    // reached t; entry 0 is 0.
    std::vector<std::int32_t> reachedAt;
    friend bool operator==(const TrackProgress&, const TrackProgress&) = default;
};

}  // namespace rivlox
