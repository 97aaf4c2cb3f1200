#pragma once
// The built-in table of car data, the driver's mass, and the custom
// vehicle body and vehicle description of a car.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "records/car_state.hpp"
#include "records/vehicle_def.hpp"
#include "records/vehicle_desc.hpp"
#include "rivlox/phys_config.hpp"

namespace rivlox {

struct World;

// A row of the built-in table of car data (11 rows, fixed order).
struct CarSpec {
    std::string_view id;             // four characters
    double downforce = 0.0;          // 0, 2 or 3
    double frontShare = 0.45;        // front load share
    double mass = 1300.0;            // kg
    double driverOffset = 0.37;      // driver's lateral offset, m
    double driverShare = 0.5;        // driver's longitudinal position (share)
    double cgHeight = 1.0;           // centre-of-gravity height factor
    std::int64_t allWheelDrive = 0;  // non-zero: all four wheels driven
};

// The built-in table in its row order.
extern const std::array<CarSpec, 11> kCarSpecs;

// The first row whose id has the same length and bytes, or none.
std::optional<CarSpec> car_spec_find(std::string_view carId);

// Mass properties of the car with its driver:
// [0] mass with driver (kg), [1] front load share, [2] lateral centre-of-mass
// offset (m), [3] factor on the classic engine's acceleration.
std::array<double, 4> car_mass_with_driver(const CarState& car, const PhysConfig& phys);

// The custom vehicle body of the car's id in the World's custom-body map, or null.
const VehicleDef* custom_body_of(const World& world, const CarState& car);
// Copies the custom body's wheel count and slots into the car.
void apply_custom_body(World& world, CarState& car);

// Resets `out` to its defaults and fills it from the car, the simulation
// block at DS offset `simBlock` and the scene data (`body` or none).
void build_vehicle_desc(World& world, VehicleDesc& out, CarState& car, int simBlock, const VehicleDef* body);
// Sets the chassis body from the car's angles, position and speed and sets
// the car's chassis-active flag. With `wasActive` (keep vertical motion) and
// an active chassis the body keeps its velocity along its old up axis and
// its angular velocity.
void init_chassis_from_car(World& world, CarState& car, const VehicleDesc& desc, bool wasActive);

// The seven mass numbers of the player's vehicle description (built with the
// simulation block ds::kPlayerSimBlock and the player's custom body): mass, the
// three inertias, the centre of mass x, y, z. Returns 7 after writing them,
// or 0 with `out` untouched while the player's chassis is not active.
int player_mass_properties(World& world, double out[7]);

}  // namespace rivlox
