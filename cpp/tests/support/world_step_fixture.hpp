#pragma once
// Fixtures of the world-step tests: a World on a zero image with a few
// simulation-block fields written, and starts on the generated sample set.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rivlox/image.hpp"
#include "rivlox/phys_config.hpp"
#include "rivlox/session.hpp"
#include "rivlox/track_setup.hpp"
#include "world/world.hpp"

namespace world_step_test {

using rivlox::Image;
using rivlox::PhysConfig;
using rivlox::World;

// A World on an all-zero image.
inline std::unique_ptr<World> zero_world(const PhysConfig& phys = PhysConfig{}) {
    const std::vector<std::uint8_t> image(rivlox::kMinImageSize, 0);
    return std::make_unique<World>(image.data(), image.size(), phys);
}

// Field writers of the player's simulation block.
inline void block_word(World& w, int offset, int value) {
    rivlox::set_ds_word(w.memory, std::uint32_t(rivlox::kPlayerSimBlock + offset), std::uint16_t(value));
}
inline void block_byte(World& w, int offset, int value) {
    rivlox::set_ds_byte(w.memory, std::uint32_t(rivlox::kPlayerSimBlock + offset), std::uint8_t(value));
}

// --- the generated sample set ----------------------------------------------

inline std::vector<std::uint8_t> sample_file(const std::string& relative) {
    std::ifstream in(std::string(YELK_SOURCE_DIR) + "/data/" + relative, std::ios::binary);
    std::vector<std::uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_FALSE(b.empty()) << "missing sample file data/" << relative << " (built by make_sample_data)";
    return b;
}

// The start image of a sample track and car, without opponent.
inline Image sample_start(const std::string& track, const std::string& car, bool manual = false) {
    rivlox::TrackSetupInput in;
    in.track = sample_file("tracks/" + track + ".TRK");
    in.track_name = track;
    in.car_res = sample_file("cars/CAR" + car + ".RES");
    in.car_id = car;
    in.manual = manual;
    Image out;
    std::string message;
    const int status = rivlox::track_setup(sample_file("start/DEFAULT.mem"), in, out, &message);
    EXPECT_EQ(status, 0) << message;
    return out;
}

// Puts the player's car at (x, y, z) in game units with `heading` and both
// speed words at `speed` (mph x 256), its wheel points on the car like a start.
inline void place_player(Image& m, std::int32_t x, std::int32_t y, std::int32_t z, int heading, int speed) {
    const std::int32_t at[3] = {x * 64, y * 64, z * 64};
    for (int i = 0; i < 3; ++i) {
        rivlox::set_ds_word(m, std::uint32_t(rivlox::kPlayerRecord + 4 * i), std::uint16_t(at[i] & 0xFFFF));
        rivlox::set_ds_word(m, std::uint32_t(rivlox::kPlayerRecord + 4 * i + 2), std::uint16_t(std::uint32_t(at[i]) >> 16));
    }
    rivlox::set_ds_word(m, rivlox::kPlayerRecord + 24, std::uint16_t(heading));
    const std::int32_t point[3] = {x, y, z};
    for (int k = 0; k < 8; ++k) {
        for (int i = 0; i < 3; ++i) {
            rivlox::set_ds_word(m, std::uint32_t(rivlox::kPlayerRecord + 116 + 6 * k + 2 * i), std::uint16_t(point[i]));
        }
    }
    rivlox::set_ds_word(m, rivlox::kPlayerRecord + 42, std::uint16_t(speed));
    rivlox::set_ds_word(m, rivlox::kPlayerRecord + 44, std::uint16_t(speed));
}

// The settings of the classic model: the new physics off.
inline const std::string kClassicSettings = R"({"tm":false})";

inline void start_sample(rivlox::Session& s, const std::string& track = "VELKA", const std::string& car = "ZUBR",
                         const std::string& settings = kClassicSettings) {
    std::string error;
    ASSERT_TRUE(s.start(sample_start(track, car), "", settings, &error)) << error;
}

// Input bits of the classic input byte.
namespace input {
inline constexpr std::uint8_t kThrottle = 0x01;
inline constexpr std::uint8_t kBrake = 0x02;
inline constexpr std::uint8_t kRight = 0x04;
inline constexpr std::uint8_t kLeft = 0x08;
inline constexpr std::uint8_t kShiftUp = 0x10;
inline constexpr std::uint8_t kShiftDown = 0x20;
inline constexpr std::uint8_t kHandbrake = 0x40;
}  // namespace input

}  // namespace world_step_test
