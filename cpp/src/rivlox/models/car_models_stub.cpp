// Least bodies of the bike and chassis models until those models are
// built: the car keeps its state.
#include "models/car_models.hpp"

#include "world/car_state.hpp"
#include "world/world.hpp"

namespace rivlox {

void update_bike(World&, int, CarState&, int, double, int, int, const SubStepInput*) {}

void update_car_chassis(World&, int, CarState&, int, double, int, double, int, const SubStepInput*) {}

}  // namespace rivlox
