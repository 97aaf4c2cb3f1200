#pragma once
// The generated sample set (data/ in the source tree) and start requests
// built from it.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rivlox/image.hpp"
#include "rivlox/track_setup.hpp"
#include "../../tools/sample_data/piece_codes.hpp"

namespace classic_start_test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline Bytes sample_file(const std::string& relative) {
    Bytes b = read_file(std::string(YELK_SOURCE_DIR) + "/data/" + relative);
    EXPECT_FALSE(b.empty()) << "missing sample file data/" << relative << " (built by make_sample_data)";
    return b;
}

inline const rivlox::Image& base_image() {
    static const rivlox::Image image = sample_file("start/DEFAULT.mem");
    return image;
}

// A start request for a track and a car of the sample set, without opponent.
inline rivlox::TrackSetupInput request(const std::string& track, const std::string& car) {
    rivlox::TrackSetupInput in;
    in.track = sample_file("tracks/" + track + ".TRK");
    in.track_name = track;
    in.car_res = sample_file("cars/CAR" + car + ".RES");
    in.car_id = car;
    return in;
}

// The same with opponent 1 driving `oppCar`.
inline rivlox::TrackSetupInput request_with_opponent(const std::string& track, const std::string& car,
                                                     const std::string& oppCar) {
    rivlox::TrackSetupInput in = request(track, car);
    in.opponent = 1;
    in.opp_res = sample_file("opp/OPP1.RES");
    in.opp_car_res = sample_file("cars/CAR" + oppCar + ".RES");
    in.opp_car_id = oppCar;
    return in;
}

// Element codes of the sample piece set.
namespace piece = sample::piece;

}  // namespace classic_start_test
