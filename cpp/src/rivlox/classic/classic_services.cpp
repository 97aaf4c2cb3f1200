// The custom vehicle body of a car, as the classic car logic asks for it.
#include "classic/classic_services.hpp"

#include "records/world.hpp"

namespace rivlox {

const VehicleDef* custom_body_of(const World& world, const CarState& car) {
    const auto it = world.customBodies.find(car.carId);
    return it == world.customBodies.end() ? nullptr : &it->second;
}

}  // namespace rivlox
