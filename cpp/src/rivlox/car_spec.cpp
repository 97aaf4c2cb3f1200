// The mass of a car with its driver.
#include "rivlox/car_spec.hpp"

#include "rivlox/vec_math.hpp"

namespace rivlox {

namespace {

// Values of a car id without a table row.
constexpr double kDefaultMass = 1300.0;
constexpr double kDefaultFrontShare = 0.45;
constexpr double kDefaultDriverOffset = 0.37;
constexpr double kDefaultDriverShare = 0.5;

}  // namespace

std::array<double, 4> car_mass_with_driver(const CarState& car, const PhysConfig& phys) {
    double M = kDefaultMass, c = kDefaultFrontShare, e = kDefaultDriverOffset, a = kDefaultDriverShare;
    if (const std::optional<CarSpec> row = car_spec_find(car.carId)) {
        M = row->mass;
        c = row->frontShare;
        e = row->driverOffset;
        a = row->driverShare;
    }
    const double d = js_max(0.0, js_min(200.0, phys.drvKg));
    const double m0 = M + d;
    const double side = phys.drvRight ? -1.0 : 1.0;
    return {m0, ((1 - a) * d + c * M) / m0, side * (d * e) / m0, (M + 90) / m0};
}

}  // namespace rivlox
