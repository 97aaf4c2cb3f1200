// Least bodies of the bike and chassis models until those models are
// built: the car keeps its state.
#include "models/car_models.hpp"

#include "world/car_state.hpp"
#include "world/world.hpp"

namespace rivlox {

void update_bike(const SubStepContext&) {}

void update_car_chassis(const SubStepContext&) {}

}  // namespace rivlox
