// Least bodies of the bike, chassis and roll-over models until
// those models are built: the car keeps its state, and the tipping model
// spreads the load evenly.
#include "models/car_models.hpp"

#include "world/car_state.hpp"
#include "scene/vehicle_def.hpp"
#include "world/world.hpp"

namespace rivlox {

void update_bike(World&, int, CarState&, int, double, int, int, const SubStepInput*) {}

void update_car_chassis(World&, int, CarState&, int, double, int, double, int, const SubStepInput*) {}

void update_body_tipping(World&, CarState&, const VehicleDef& body, double[2], double, bool, double* loads) {
    const int n = body.N < 1 ? 0 : (body.N > 8 ? 8 : body.N);
    for (int i = 0; i < n; ++i) loads[i] = 1.0 / n;
}

}  // namespace rivlox
