// Least body of the bike model until that model is built: the car keeps
// its state.
#include "models/car_models.hpp"

#include "world/car_state.hpp"
#include "world/world.hpp"

namespace rivlox {

void update_bike(const SubStepContext&) {}

}  // namespace rivlox
