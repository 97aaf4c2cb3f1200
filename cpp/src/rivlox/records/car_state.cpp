// The car state's move operations: numbers are copied, the two containers
// are taken over and the source's are left empty.
#include "records/car_state.hpp"

#include <string>
#include <utility>
#include <vector>

namespace rivlox {

CarState::CarState(CarState&& other) noexcept : CarState() { *this = std::move(other); }

CarState& CarState::operator=(CarState&& other) noexcept {
    if (this == &other) return *this;
    std::vector<double> bike = std::move(other.bikeStateVector);
    std::string id = std::move(other.carId);
    other.bikeStateVector.clear();
    other.carId.clear();
    // The source's containers are empty now, so this copies numbers only.
    *this = static_cast<const CarState&>(other);
    bikeStateVector = std::move(bike);
    carId = std::move(id);
    return *this;
}

}  // namespace rivlox
