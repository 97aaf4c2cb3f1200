#pragma once
// The cars of the data set: the sample cars' resource files give their
// names, gearbox, engine, brake and grip figures and their size; the table
// here adds what the classic files do not hold: the body style, paints,
// wheels, power and texts of the catalogue.

#include <string>
#include <vector>

#include "classic_files.hpp"

namespace gamedata {

enum class BodyStyle { Saloon, Hatchback };

// One paint variant: body and roof colour, six-digit sRGB hex.
struct Paint {
    const char* body;
    const char* roof;
};

struct CarLook {
    std::string id;  // four characters, as in CAR<id>.RES
    BodyStyle style;
    int hp;  // power, our estimate for the engine the name gives
    // As the core's built-in car data has them (kg, front share of the load).
    int realKg;
    double frontShare;
    std::string sub;
    std::vector<std::string> spec;
    std::vector<Paint> paints;       // 1 .. 7 variants; the first is the mesh's own colour
    double wheelRadius, wheelWidth;  // game units
    bool slimWheels;                 // high-detail wheels of the ":s" kind (low-profile tyres)
    const char* wheelDesign;         // default wheel look
    const char* wheelFinish;
};

struct SampleCar {
    CarLook look;
    CarFacts facts;
    Bytes res;  // CAR<id>.RES
};

// The looks of the sample cars, in catalogue order.
const std::vector<CarLook>& car_looks();

// Mesh names of a car's parts.
std::string body_mesh_name(const std::string& id);
std::string plain_wheel_mesh_name(const std::string& id);
std::string hd_wheel_mesh_name(bool slim);

}  // namespace gamedata
