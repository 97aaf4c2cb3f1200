// The built-in table of car data and the mass of a car with its driver.
#include "records/car_spec.hpp"

#include <cstdint>
#include <cstring>

#include "math/vec_math.hpp"

namespace rivlox {

namespace {

// Values of a car id without a table row.
constexpr double kDefaultMass = 1300.0;
constexpr double kDefaultFrontShare = 0.45;
constexpr double kDefaultDriverOffset = 0.37;
constexpr double kDefaultDriverShare = 0.5;

// The driver's mass is held to 0 .. 200 kg.
constexpr double kMaxDriverKg = 200.0;

}  // namespace

// Rows in their fixed order: id, downforce, front share, mass (kg), driver
// lateral offset (m), driver position, centre-of-gravity height, all-wheel
// drive. Rows 2 and 3 are the two cars of the sample data set (ZUBR, the
// heavy saloon, and SRNA, the light hatchback).
const std::array<CarSpec, 11> kCarSpecs = {{
    {"OREL", 0, 0.42, 1365, 0.37, 0.45, 0.85, 0},
    {"JEZE", 0, 0.6, 1298, 0.37, 0.62, 1.0, 1},
    {"ZUBR", 0, 0.41, 1490, 0.36, 0.42, 0.8, 0},
    {"SRNA", 0, 0.46, 1306, 0.36, 0.44, 0.85, 0},
    {"KOSE", 2, 0.4, 880, 0.3, 0.4, 0.55, 0},
    {"LASI", 0, 0.6, 1215, 0.37, 0.6, 1.0, 1},
    {"LOSA", 0, 0.5, 2700, 0.42, 0.55, 1.5, 1},
    {"VYRA", 2, 0.4, 850, 0.3, 0.4, 0.55, 0},
    {"RYSA", 0, 0.39, 1450, 0.37, 0.58, 0.9, 1},
    {"DRAK", 3, 0.42, 703, 0, 0.35, 0.45, 0},
    {"BOBR", 0, 0.5, 1572, 0.38, 0.62, 0.9, 0},
}};

namespace {

// The rows' ids have four characters: an id of another length has no row,
// and four characters compare as one 32-bit word.
constexpr std::size_t kIdLength = 4;

std::uint32_t id_word(std::string_view id) {
    std::uint32_t w;
    std::memcpy(&w, id.data(), sizeof w);
    return w;
}

}  // namespace

std::optional<CarSpec> car_spec_find(std::string_view carId) {
    static_assert(sizeof(std::uint32_t) == kIdLength);
    if (carId.size() != kIdLength) return std::nullopt;
    const std::uint32_t word = id_word(carId);
    for (const CarSpec& row : kCarSpecs)
        if (row.id.size() == kIdLength && id_word(row.id) == word) return row;
    return std::nullopt;
}

std::array<double, 4> car_mass_with_driver(const CarState& car, const PhysConfig& phys) {
    double M = kDefaultMass, c = kDefaultFrontShare, e = kDefaultDriverOffset, a = kDefaultDriverShare;
    if (const std::optional<CarSpec> row = car_spec_find(car.carId)) {
        M = row->mass;
        c = row->frontShare;
        e = row->driverOffset;
        a = row->driverShare;
    }
    const double d = js_max(0.0, js_min(kMaxDriverKg, phys.drvKg));
    const double m0 = M + d;
    const double side = phys.drvRight ? -1.0 : 1.0;
    return {m0, ((1 - a) * d + c * M) / m0, side * (d * e) / m0, (M + 90) / m0};
}

}  // namespace rivlox
