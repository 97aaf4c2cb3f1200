// The per-car sections of a custom-track scene that the car models read:
// the collision boxes and hulls of "cars", the mass overrides of "chassis"
// and the custom vehicle bodies of "veh".
#include <array>
#include <string>
#include <vector>

#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "scene/body_support.hpp"
#include "scene/scene_limits.hpp"
#include "scene/scene_load.hpp"

namespace rivlox {

namespace {

double number_of(const Json& v) { return v.number_or(0.0); }

// Truncated toward zero; NaN and values outside the 32-bit range give -2147483648.
std::int32_t int_of(const Json& v) { return trunc_to_int32(v.number_or(0.0)); }

Vec3 point_of(const Json& v) { return Vec3{number_of(v.at(0)), number_of(v.at(1)), number_of(v.at(2))}; }

std::vector<double> numbers_of(const Json& list) {
    std::vector<double> out;
    for (const Json& e : list.elements) out.push_back(number_of(e));
    return out;
}

VehicleWheel read_wheel(const Json& v) {
    VehicleWheel w;
    w.lon = number_of(v.get("lon"));
    w.lat = number_of(v.get("lat"));
    w.x = number_of(v.get("x"));
    w.z = number_of(v.get("z"));
    w.R = number_of(v.get("R"));
    w.w = number_of(v.get("w"));
    w.r = number_of(v.get("r"));
    w.drive = number_of(v.get("drive"));
    w.brake = number_of(v.get("brake"));
    w.steer = v.get("steer").truthy() ? 1 : 0;
    w.hb = v.get("hb").truthy() ? 1 : 0;
    w.slot = int_of(v.get("slot"));
    return w;
}

VehicleDef read_vehicle(const std::string& id, const Json& v) {
    VehicleDef b;
    b.id = id;
    b.N = int_of(v.get("N"));
    for (const Json& e : v.get("slots").elements) b.slots.push_back(int_of(e));
    for (const Json& e : v.get("wheels").elements) b.wheels.push_back(read_wheel(e));
    b.L = number_of(v.get("L"));
    b.gyr = number_of(v.get("gyr"));
    b.kg = number_of(v.get("kg"));
    b.mu = number_of(v.get("mu"));
    b.h = number_of(v.get("h"));
    b.scale = number_of(v.get("scale"));
    b.cgJ = {number_of(v.get("cgJ").at(0)), number_of(v.get("cgJ").at(1))};
    const Json& pose = v.get("pose");
    b.wf = numbers_of(pose.get("wf"));
    b.wx = numbers_of(pose.get("wx"));
    b.poseM = {number_of(pose.get("m").at(0)), number_of(pose.get("m").at(1))};
    return b;
}

bool slot_in_range(std::int32_t slot) { return slot >= 0 && slot < kMaxBodyWheels; }

// Why a body cannot be driven, or null.
const char* body_fault(const VehicleDef& b) {
    if (b.N < 0 || b.N > kMaxBodyWheels) return "počet kol mimo 0..8";
    for (std::int32_t s : b.slots)
        if (!slot_in_range(s)) return "číslo kola mimo 0..7";
    for (const VehicleWheel& w : b.wheels)
        if (!slot_in_range(w.slot)) return "číslo kola mimo 0..7";
    return nullptr;
}

}  // namespace

void read_scene_car_boxes(World& world, const Json& cars) {
    world.carBoxes.clear();
    world.carHulls.clear();
    std::size_t cars_read = 0;
    for (const auto& [id, value] : cars.members) {
        if (cars_read++ == scene_limits::kCars) {
            note_scene_problem(world, scene_limits::kCarsCut);
            break;
        }
        // The rigid world has room for kCarBoxLimit boxes and hulls; one
        // more is read, so that the count below notes the cut.
        const std::size_t room = std::size_t(kCarBoxLimit) + 1;
        for (const Json& box : value.get("boxes").elements) {
            if (world.carBoxes[id].size() == room) break;
            world.carBoxes[id].push_back(SceneCarBox{point_of(box.get("min")), point_of(box.get("max"))});
        }
        const Json& hulls = value.get("hulls");
        if (!hulls.is_array()) continue;
        for (const Json& hull : hulls.elements) {
            if (world.carHulls[id].size() == room) break;
            std::vector<Vec3> points;
            for (const Json& p : hull.get("pts").elements) {
                if (points.size() == scene_limits::kHullPoints) {
                    note_scene_problem(world, scene_limits::kHullPointsCut);
                    break;
                }
                points.push_back(point_of(p));
            }
            // A hull without points stays as an empty list; the rigid
            // world's car slot has no place for it and leaves it out.
            world.carHulls[id].push_back(std::move(points));
        }
    }
    // The rigid world numbers a car's boxes and hulls 3000 .. 4094.
    for (const auto& [id, boxes] : world.carBoxes) {
        const auto hulls = world.carHulls.find(id);
        const std::size_t count = boxes.size() + (hulls == world.carHulls.end() ? 0 : hulls->second.size());
        if (count > std::size_t(kCarBoxLimit))
            note_scene_problem(world, ("custom: vůz " + id + ": víc než 1095 boxů a obalů, zbytek vynechán").c_str());
    }
}

void read_scene_chassis(World& world, const Json& chassis) {
    world.chassisParams.clear();
    std::size_t read = 0;
    for (const auto& [id, value] : chassis.members) {
        if (read++ == scene_limits::kCars) {
            note_scene_problem(world, scene_limits::kCarsCut);
            break;
        }
        if (!value.is_array() || value.size() < 4) continue;
        // Here only a number counts: a bool reads 0.
        std::array<double, 4> entry{};
        for (std::size_t i = 0; i < 4; ++i) entry[i] = value.at(i).is_number() ? value.at(i).number_or(0.0) : 0.0;
        world.chassisParams[id] = entry;
    }
}

void read_scene_vehicles(World& world, const Json& veh) {
    world.customBodies.clear();
    std::size_t read = 0;
    for (const auto& [id, value] : veh.members) {
        if (read++ == scene_limits::kCars) {
            note_scene_problem(world, scene_limits::kCarsCut);
            break;
        }
        VehicleDef body = read_vehicle(id, value);
        if (const char* fault = body_fault(body)) {
            note_scene_problem(world, ("custom: vozidlo " + id + ": " + fault).c_str());
            continue;
        }
        body.support = build_body_support(body);
        world.customBodies[id] = std::move(body);
    }
}

}  // namespace rivlox
