#include "car_figures.hpp"

#include <cmath>

#include "rivlox/session.hpp"
#include "start_snapshots.hpp"
#include "track_instances.hpp"

namespace gamedata {

namespace {

constexpr int kFrameLimit = 1200;  // one minute
constexpr int kSubSteps = 10;
constexpr std::uint8_t kThrottle = 1;  // input bit 0

// A ring round the edge of the grid, started northwards at the south end of
// its west side: 24 tiles (about 1.5 km) of straight road ahead.
Bytes measuring_ring() {
    Bytes trk(kTrackFileBytes, 0);
    auto put = [&](int col, int row, int code) { trk[std::size_t(30 * row + col)] = std::uint8_t(code); };
    const int north = piece_code("G1:road", 0), east = piece_code("G1:road", 1);
    for (int i = 3; i <= 26; ++i) {
        put(2, i, north);
        put(27, i, north);
        put(i, 2, east);
        put(i, 27, east);
    }
    put(2, 26, piece_code("G1:fini", 0));
    put(2, 2, piece_code("G1:bend", 3));    // east and south
    put(27, 2, piece_code("G1:bend", 0));   // south and west
    put(27, 27, piece_code("G1:bend", 1));  // west and north
    put(2, 27, piece_code("G1:bend", 2));   // north and east
    return trk;
}

}  // namespace

double zero_to_sixty(const Bytes& baseImage, const SampleCar& car) {
    Bytes image;
    int code = 0;
    std::string message;
    if (!classic_start(baseImage, measuring_ring(), "MEASURE", car, image, code, message)) return 0;
    rivlox::Session session;
    if (!session.start(image, "", "")) return 0;
    for (int frame = 1; frame <= kFrameLimit; ++frame) {
        session.step_frame(kThrottle, kSubSteps);
        if (session.telemetry().speedMph >= 60.0) return frame * 0.05;
    }
    return 0;
}

double performance_rating(int topMph, double zeroToSixty) {
    double r = 0.5 + (topMph - 100) / 30.0;
    if (zeroToSixty > 0) r += (12.0 - zeroToSixty) / 4.0;
    r = std::floor(r * 4 + 0.5) / 4;
    return r < 0 ? 0 : (r > 5 ? 5 : r);
}

}  // namespace gamedata
