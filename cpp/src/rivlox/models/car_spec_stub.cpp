// Least body of the custom-body wheel mapping until the custom-body code is
// built: the car keeps its four wheels.
#include "models/car_spec.hpp"
#include "world/world.hpp"

namespace rivlox {

void apply_custom_body(World&, CarState&) {}

}  // namespace rivlox
