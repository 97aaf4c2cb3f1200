/*
 * Turns sample files into start images: file bytes fill a track_setup request, which is then run
 * over one shared base image, and a missing file or failed set-up ends in an exception.
 */
#include "support/sample_files.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace rivlox::test {

Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A stream that failed to open yields no characters, so the result is empty and nothing is
    // thrown here.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes sample_file(const std::string& relative) {
    Bytes bytes = read_file(std::string(YELK_SOURCE_DIR) + "/data/" + relative);
    if (bytes.empty())
        throw std::runtime_error("missing sample file data/" + relative + " (built by make_sample_data)");
    return bytes;
}

const Image& base_image() {
    // Built on the first call; if sample_file throws, the static stays uninitialised and the next
    // call tries again.
    static const Image image = sample_file("start/DEFAULT.mem");
    return image;
}

TrackSetupInput request(const std::string& track, const std::string& car, bool manual) {
    TrackSetupInput in;
    in.track = sample_file("tracks/" + track + ".TRK");
    in.track_name = track;
    // Car "ZUBR" reads data/cars/CARZUBR.RES.
    in.car_res = sample_file("cars/CAR" + car + ".RES");
    in.car_id = car;
    in.manual = manual;
    return in;
}

TrackSetupInput request_with_opponent(const std::string& track, const std::string& car, const std::string& oppCar) {
    TrackSetupInput in = request(track, car);
    in.opponent = 1;
    in.opp_res = sample_file("opp/OPP1.RES");
    in.opp_car_res = sample_file("cars/CAR" + oppCar + ".RES");
    in.opp_car_id = oppCar;
    return in;
}

Image start_image(const TrackSetupInput& in) {
    Image out;
    std::string message;
    // Any non-zero result counts as failure, and out is then discarded.
    if (track_setup(base_image(), in, out, &message) != 0) throw std::runtime_error("track_setup: " + message);
    return out;
}

}  // namespace rivlox::test
