// Least body of the chassis model's copy check until it is built: the
// chassis copies count as matching.
#include "models/world_step_models.hpp"

#include "world/car_state.hpp"

namespace rivlox {

bool chassis_copies_differ(const CarState&) { return false; }

}  // namespace rivlox
