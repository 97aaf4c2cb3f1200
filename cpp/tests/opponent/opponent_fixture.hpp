#pragma once
// Races on the generated sample set (data/ in the source tree): a start
// image from a demo track with the player's car and opponent 1, and a
// session started on it.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rivlox/memory_map.hpp"
#include "rivlox/session.hpp"
#include "rivlox/track_setup.hpp"
#include "support/sample_files.hpp"

namespace rivlox::opponent_test {

using test::Bytes;
using test::sample_file;

// The start image of a demo track with opponent 1 (or none when `oppCar` is empty).
inline Image start_image(const std::string& track, const std::string& car = "ZUBR",
                         const std::string& oppCar = "SRNA") {
    return test::start_image(oppCar.empty() ? test::request(track, car)
                                            : test::request_with_opponent(track, car, oppCar));
}

// Starts `s` on the demo track with the given physics settings.
inline void start_race(Session& s, const std::string& track, const std::string& settings = "{}",
                       const std::string& car = "ZUBR", const std::string& oppCar = "SRNA") {
    std::string error;
    ASSERT_TRUE(s.start(start_image(track, car, oppCar), "", settings, &error)) << error;
}

// Fields of the opponent's car record.
namespace opp {
inline constexpr auto kHeading = car_record::kHeading;
inline constexpr auto kPitch = car_record::kPitch;
inline constexpr auto kRoll = car_record::kRoll;
inline constexpr auto kSteering = car_record::kSteeringAngle;
inline constexpr auto kSpeed = car_record::kSpeed;
inline constexpr auto kSpeed2 = car_record::kSpeed2;
inline constexpr auto kWheelAngle = car_record::kWheelAngle;
inline constexpr auto kRoutePosition = car_record::kRoutePosition;
inline constexpr auto kFrontSurface = car_record::kSumSurfFrontWheels;
inline constexpr auto kSliding = car_record::kSlidingFlag;
inline constexpr auto kRaceState = car_record::kCrashBmpFlag;
inline constexpr auto kLaps = car_record::kLaps;
inline constexpr auto kAimStep = car_record::kAimStep;
}  // namespace opp

inline constexpr int kOpp = ds::kOpponentRecord.offset;
// The opponent's aim point and the two ends of its aim segment.
inline constexpr DsRecord<AimTarget> kOppTarget = ds::kOpponentRecord[car_record::kAimTarget];
inline constexpr DsRecord<Point3> kOppAim = kOppTarget[aim_target::kAim];
inline constexpr DsRecord<Point3> kOppFirstEnd = kOppTarget[aim_target::kFirstEnd];
inline constexpr DsRecord<Point3> kOppSecondEnd = kOppTarget[aim_target::kSecondEnd];

struct Point {
    int x, y, z;
    friend bool operator==(const Point&, const Point&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Point& p) {
    return os << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}

// A word field of the opponent's record read as a signed word, a byte field
// as a byte; writes cut the value to the field's width.
template <class T>
int opp_word(const Image& m, DsField<CarRecord, T> field) {
    static_assert(kDsSize<T> == 2);
    return std::int16_t(ds_get(m, ds::kOpponentRecord[field]));
}
inline int opp_byte(const Image& m, DsField<CarRecord, std::uint8_t> field) {
    return ds_get(m, ds::kOpponentRecord[field]);
}
template <class T>
void set_opp(Image& m, DsField<CarRecord, T> field, int v) {
    ds_set(m, ds::kOpponentRecord[field], T(v));
}

inline Point read_point(const Image& m, DsRecord<Point3> at) {
    return Point{ds_get(m, at[point3::kX]), ds_get(m, at[point3::kY]), ds_get(m, at[point3::kZ])};
}
inline void write_point(Image& m, DsRecord<Point3> at, const Point& p) {
    ds_set(m, at[point3::kX], std::int16_t(p.x));
    ds_set(m, at[point3::kY], std::int16_t(p.y));
    ds_set(m, at[point3::kZ], std::int16_t(p.z));
}

// A car's position in classic units (the record keeps 64 times as much).
inline Point car_position(const Image& m, int record) {
    const DsRecord<CarRecord> r = ds_record_at<CarRecord>(record);
    return Point{ds_get(m, r[car_record::kPosition[0]]) >> 6, ds_get(m, r[car_record::kPosition[1]]) >> 6,
                 ds_get(m, r[car_record::kPosition[2]]) >> 6};
}
// Places a car at a point in classic units, both copies of its position.
inline void place_car(Image& m, int record, const Point& p) {
    const DsRecord<CarRecord> r = ds_record_at<CarRecord>(record);
    const int c[3] = {p.x, p.y, p.z};
    for (const auto copy : {car_record::kPosition, car_record::kPositionCopy})
        for (int k = 0; k < 3; ++k) ds_set(m, r[copy[k]], std::int32_t(std::uint32_t(c[k]) * 64u));
}

// The route word at a position of the opponent's route.
inline int route_word(const Image& m, int position) {
    return far_word(m, ds_get(m, ds::kOpponentRoute), 2u * std::uint32_t(position));
}

}  // namespace rivlox::opponent_test
