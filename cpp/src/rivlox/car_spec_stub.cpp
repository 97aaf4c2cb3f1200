// Least bodies of the car specification table and the vehicle set-up until
// the vehicle dynamics are built: no table rows, default descriptions.
#include "rivlox/car_spec.hpp"
#include "rivlox/world.hpp"

namespace rivlox {

std::optional<CarSpec> car_spec_find(std::string_view) { return std::nullopt; }

void apply_custom_body(World&, CarState&) {}

void build_vehicle_desc(World&, VehicleDesc& out, CarState&, int, const VehicleDef*) { out = VehicleDesc{}; }

void init_chassis_from_car(World&, CarState& car, const VehicleDesc&, bool) {
    car.chassisPosition = Vec3{car.carPosition[0], car.carPosition[1], car.carPosition[2]};
    car.chassisActive = true;
}

}  // namespace rivlox
