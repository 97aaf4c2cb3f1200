// The chassis model's copy check.
#include <cstddef>

#include "records/car_state.hpp"
#include "vehicle/world_step_models.hpp"

namespace rivlox {

bool chassis_copies_differ(const CarState& car) {
    // Compared as doubles: a NaN on either side counts as different.
    for (std::size_t i = 0; i < 3; ++i) {
        if (!(car.previousPosition[i] == car.carPosition[i])) return true;
        if (!(car.previousAngles[i] == car.carAngles[i])) return true;
    }
    return !(car.previousSpeed2 == car.car_speed2) || !(car.previousWheelAngle == car.car_wheelAngle);
}

}  // namespace rivlox
