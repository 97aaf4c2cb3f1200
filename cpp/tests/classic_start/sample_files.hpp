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
namespace piece {
inline constexpr int kEmpty = 0x00;
inline constexpr int kStart = 0x01;
inline constexpr int kStraightNS = 0x04;
inline constexpr int kStraightEW = 0x05;
inline constexpr int kCornerSW = 0x06;
inline constexpr int kCornerWN = 0x07;
inline constexpr int kCornerNE = 0x08;
inline constexpr int kCornerES = 0x09;
inline constexpr int kCrossing = 0x0A;
inline constexpr int kFork = 0x0B;
inline constexpr int kRamp = 0x0C;
inline constexpr int kLanding = 0x0D;
inline constexpr int kFillerSE = 0xFD;
}  // namespace piece

}  // namespace classic_start_test
