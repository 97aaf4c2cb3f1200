#pragma once
// Fixtures of the world-step tests: a World on a zero image with a few
// simulation-block fields written, and starts on the generated sample set.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/sub_step_context.hpp"
#include "records/world.hpp"
#include "rivlox/memory_map.hpp"
#include "rivlox/phys_config.hpp"
#include "rivlox/session.hpp"
#include "rivlox/track_setup.hpp"
#include "support/sample_files.hpp"

namespace world_step_test {

using rivlox::Image;
using rivlox::PhysConfig;
using rivlox::World;

// A World on an all-zero image.
inline std::unique_ptr<World> zero_world(const PhysConfig& phys = PhysConfig{}) {
    const std::vector<std::uint8_t> image(rivlox::kMinImageSize, 0);
    return std::make_unique<World>(image.data(), image.size(), phys);
}

// Writes a field of the player's simulation block, the value cut to its type.
template <class T>
void block_put(World& w, rivlox::DsField<rivlox::SimBlock, T> field, int value) {
    rivlox::ds_set(w.memory, rivlox::ds::kPlayerSimBlock[field], T(value));
}

// One sub-step of the player's car: share `dt` of a frame at `fps`, the input
// byte and the analog input, the speed at its start the car's car_speed2.
inline rivlox::SubStepContext player_sub_step(World& w, rivlox::CarState& car, double dt, int fps = 20,
                                              int inputBits = 0, const rivlox::SubStepInput* analog = nullptr,
                                              bool first = true) {
    return rivlox::SubStepContext{
        w, car, rivlox::kPlayerRecord, rivlox::kPlayerSimBlock, dt, fps, inputBits, analog, car.car_speed2, first};
}

// --- the generated sample set ----------------------------------------------

using rivlox::test::sample_file;

// The start image of a sample track and car, without opponent.
inline Image sample_start(const std::string& track, const std::string& car, bool manual = false) {
    return rivlox::test::start_image(rivlox::test::request(track, car, manual));
}

// Puts the player's car at (x, y, z) in game units with `heading` and both
// speed words at `speed` (mph x 256), its wheel points on the car like a start.
inline void place_player(Image& m, std::int32_t x, std::int32_t y, std::int32_t z, int heading, int speed) {
    using namespace rivlox;
    const DsRecord<CarRecord> player = ds::kPlayerRecord;
    const std::int32_t at[3] = {x * 64, y * 64, z * 64};
    for (int i = 0; i < 3; ++i) ds_set(m, player[car_record::kPosition[i]], at[i]);
    ds_set(m, player[car_record::kHeading], std::int16_t(heading));
    for (int k = 0; k < 8; ++k) {
        const DsRecord<Point3> p = player[car_record::kWheelVectors[k]];
        ds_set(m, p[point3::kX], std::int16_t(x));
        ds_set(m, p[point3::kY], std::int16_t(y));
        ds_set(m, p[point3::kZ], std::int16_t(z));
    }
    ds_set(m, player[car_record::kSpeed], std::uint16_t(speed));
    ds_set(m, player[car_record::kSpeed2], std::uint16_t(speed));
}

// The settings of the classic model: the default model off.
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
