// Least body of the chassis model until that model is built: the car keeps
// its state.
#include "models/car_models.hpp"

#include "world/car_state.hpp"
#include "world/world.hpp"

namespace rivlox {

void update_car_chassis(const SubStepContext&) {}

}  // namespace rivlox
