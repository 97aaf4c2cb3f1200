#pragma once
// Races on the generated sample set (data/ in the source tree): a start
// image from a demo track with the player's car and opponent 1, and a
// session started on it.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rivlox/image.hpp"
#include "rivlox/session.hpp"
#include "rivlox/track_setup.hpp"

namespace rivlox::opponent_test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes sample_file(const std::string& relative) {
    std::ifstream in(std::string(YELK_SOURCE_DIR) + "/data/" + relative, std::ios::binary);
    Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(b.empty()) << "missing sample file data/" << relative << " (written by make_sample_data)";
    return b;
}

// The start image of a demo track with opponent 1 (or none when `oppCar` is empty).
inline Image start_image(const std::string& track, const std::string& car = "ZUBR",
                         const std::string& oppCar = "SRNA") {
    static const Image base = sample_file("start/DEFAULT.mem");
    TrackSetupInput in;
    in.track = sample_file("tracks/" + track + ".TRK");
    in.track_name = track;
    in.car_res = sample_file("cars/CAR" + car + ".RES");
    in.car_id = car;
    if (!oppCar.empty()) {
        in.opponent = 1;
        in.opp_res = sample_file("opp/OPP1.RES");
        in.opp_car_res = sample_file("cars/CAR" + oppCar + ".RES");
        in.opp_car_id = oppCar;
    }
    Image out;
    std::string message;
    const int status = track_setup(base, in, out, &message);
    EXPECT_EQ(status, 0) << message;
    return out;
}

// Starts `s` on the demo track with the given physics settings.
inline void start_race(Session& s, const std::string& track, const std::string& settings = "{}",
                       const std::string& car = "ZUBR", const std::string& oppCar = "SRNA") {
    std::string error;
    ASSERT_TRUE(s.start(start_image(track, car, oppCar), "", settings, &error)) << error;
}

// Bytes of the opponent's car record at DS:0x8F46.
namespace opp {
inline constexpr std::uint32_t kHeading = 24;
inline constexpr std::uint32_t kPitch = 26;
inline constexpr std::uint32_t kRoll = 28;
inline constexpr std::uint32_t kSteering = 32;
inline constexpr std::uint32_t kSpeed = 42;
inline constexpr std::uint32_t kSpeed2 = 44;
inline constexpr std::uint32_t kWheelAngle = 54;
inline constexpr std::uint32_t kRoutePosition = 74;
inline constexpr std::uint32_t kAim = 164;
inline constexpr std::uint32_t kFirstEnd = 170;
inline constexpr std::uint32_t kSecondEnd = 176;
inline constexpr std::uint32_t kFrontSurface = 191;
inline constexpr std::uint32_t kSliding = 199;
inline constexpr std::uint32_t kRaceState = 201;
inline constexpr std::uint32_t kLaps = 205;
inline constexpr std::uint32_t kAimStep = 206;
}  // namespace opp

inline constexpr std::uint32_t kOpp = 0x8F46;
inline constexpr std::uint32_t kRoute = 0x81D2;          // far pointer: the opponent's route
inline constexpr std::uint32_t kOvertakingSide = 0x9182;

struct Point {
    int x, y, z;
    friend bool operator==(const Point&, const Point&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Point& p) {
    return os << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}

inline int opp_word(const Image& m, std::uint32_t field) { return ds_sword(m, kOpp + field); }
inline int opp_byte(const Image& m, std::uint32_t field) { return ds_byte(m, kOpp + field); }
inline void set_opp_word(Image& m, std::uint32_t field, int v) { set_ds_word(m, kOpp + field, std::uint16_t(v)); }
inline void set_opp_byte(Image& m, std::uint32_t field, int v) { set_ds_byte(m, kOpp + field, std::uint8_t(v)); }

inline Point read_point(const Image& m, std::uint32_t at) {
    return Point{ds_sword(m, at), ds_sword(m, at + 2), ds_sword(m, at + 4)};
}
inline void write_point(Image& m, std::uint32_t at, const Point& p) {
    set_ds_word(m, at, std::uint16_t(p.x));
    set_ds_word(m, at + 2, std::uint16_t(p.y));
    set_ds_word(m, at + 4, std::uint16_t(p.z));
}

// A car's position in classic units (the record keeps 64 times as much).
inline Point car_position(const Image& m, std::uint32_t record) {
    Point p{};
    int* c[3] = {&p.x, &p.y, &p.z};
    for (std::uint32_t k = 0; k < 3; ++k) {
        const std::uint32_t v = ds_word(m, record + 4 * k) | (std::uint32_t(ds_word(m, record + 4 * k + 2)) << 16);
        *c[k] = std::int32_t(v) >> 6;
    }
    return p;
}
// Places a car at a point in classic units, both copies of its position.
inline void place_car(Image& m, std::uint32_t record, const Point& p) {
    const int c[3] = {p.x, p.y, p.z};
    for (std::uint32_t copy : {0u, 12u})
        for (std::uint32_t k = 0; k < 3; ++k) {
            const std::uint32_t v = std::uint32_t(c[k]) * 64u;
            set_ds_word(m, record + copy + 4 * k, std::uint16_t(v & 0xFFFF));
            set_ds_word(m, record + copy + 4 * k + 2, std::uint16_t(v >> 16));
        }
}

// The route word at a position of the opponent's route.
inline int route_word(const Image& m, int position) {
    return far_word(m, ds_farptr(m, kRoute), 2u * std::uint32_t(position));
}

}  // namespace rivlox::opponent_test
