/*
 * Supplies the hand-entered part of each sample car and the names its meshes are filed under. A
 * row is joined with the facts read from that car's resource, and car_body aborts when the wheel
 * size here does not suit the box found there. build_car_meshes takes its names from these
 * functions, so changing a spelling renames the meshes themselves.
 */
#include "car_set.hpp"

namespace gamedata {

const std::vector<CarLook>& car_looks() {
    // Rows are filled by position in CarLook's field order. ZUBR's wheel radius 5.4 puts the arch
    // tops at 2 x 5.4 + 1 = 11.8, which must stay below 0.66 of the height: 18 passes (11.88), 17
    // does not.
    static const std::vector<CarLook> looks = {
        {"ZUBR",
         BodyStyle::Saloon,
         190,
         1490,
         0.41,
         "3.0 six-cylinder saloon",
         {"Big straight six, 190 hp", "Five-speed gearbox", "Heavy and stable; brakes late, turns wide"},
         {{"8C1C1C", "8C1C1C"}, {"1F3B63", "1F3B63"}, {"D8D4CC", "2A2A2E"}},
         5.4,
         3.6,
         false,
         "star5",
         "alu"},
        {"SRNA",
         BodyStyle::Hatchback,
         118,
         1306,
         0.46,
         "1.6 16V hatchback",
         {"Four cylinders, 16 valves, revs to 7400", "Five-speed gearbox", "Light and nimble; grips well"},
         {{"F2C12E", "F2C12E"},
          {"3F8F4A", "3F8F4A"},
          {"EDEDE8", "B8242A"},
          {"2F6DB5", "2F6DB5"},
          {"E46A1F", "E46A1F"},
          {"1E1E22", "1E1E22"},
          {"8E6FB0", "EDEDE8"}},
         5.0,
         3.1,
         true,
         "steel",
         "black"},
        // YKR1 has no row of the core's car table, so the core gives it the
        // mass and weight share of a car without one.
        {"YKR1",
         BodyStyle::Hatchback,
         150,
         1300,
         0.45,
         "2.0 16V rally hatchback",
         {"Four cylinders, 150 hp, revs to 7600", "Five-speed gearbox, short ratios",
          "Light and eager; grips best on loose ground"},
         {{"C8102E", "F4F4F0"}, {"F4F4F0", "1E5AA8"}, {"1E5AA8", "F4F4F0"}, {"2B2B30", "F2C12E"}},
         5.1,
         3.3,
         false,
         "dial",
         "alu"},
    };
    return looks;
}

std::string body_mesh_name(const std::string& id) { return "car:" + id; }
// Shares its prefix with the high-detail wheels below, so no car may take the id "hd" or "hd:s".
std::string plain_wheel_mesh_name(const std::string& id) { return "wheel:" + id; }
std::string hd_wheel_mesh_name(bool slim) { return slim ? "wheel:hd:s" : "wheel:hd"; }

}  // namespace gamedata
