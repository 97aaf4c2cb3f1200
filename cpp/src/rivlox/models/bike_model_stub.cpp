// Least bodies of the bike model until the bike dynamics are built: default
// parameters, and the state handed out as it is held.
#include "models/bike_model.hpp"

namespace rivlox {

void BikeModel::read_params(const Json&, BikeParams& out) { out = BikeParams{}; }

void BikeModel::get_state(std::vector<double>& out) const { out = state; }

}  // namespace rivlox
