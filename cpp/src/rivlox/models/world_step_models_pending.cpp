// Least bodies of the custom-body physics, the new physics, the chassis
// model's copy check and the trailers until those models are built: the car
// keeps its state, the chassis copies count as matching, the trailers stand
// at the car with the car's axes.
#include "models/world_step_models.hpp"

#include "world/car_state.hpp"
#include "world/world.hpp"

namespace rivlox {

void update_custom_vehicle(World&, CarState&, int, double, int, double, int) {}

void update_car_new_physics(World&, CarState&, int, double, int, double, int, const SubStepInput*) {}

bool chassis_copies_differ(const CarState&) { return false; }

void trailer_ground_probe(World&, CarState&, int, double, bool) {}

void step_trailer(World&, CarState&) {}

void trailer_step_simple(World&, CarState&, double, const double[9], const double[2]) {}

TrailerFrame trailer_pose(World&, const CarState&, const Vec3& carPosition, const double R[9], const double[2]) {
    return TrailerFrame{carPosition, Vec3{R[6], R[7], R[8]}, Vec3{R[0], R[1], R[2]}, Vec3{R[3], R[4], R[5]}};
}

}  // namespace rivlox
