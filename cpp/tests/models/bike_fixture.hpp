#pragma once
// Bikes on hand-made ground: a probe callback that answers like the World's
// contact query for a plane (and, when asked, one wall), counting its calls.

#include <cmath>
#include <memory>

#include "bike/bike_model.hpp"

namespace bike_test {

using namespace rivlox;

// Ground y = slope * z + height under every point, and an optional wall
// plane (point, normal) reported with every answer.
struct Ground {
    double height = 0.0;
    double slope = 0.0;
    Vec3 normal{0.0, 1.0, 0.0};  // used as given when tilted is set
    bool tilted = false;
    std::int32_t surface = 1;
    double dropAt = 1e9;  // beyond this z the ground lies `drop` lower: a ledge
    double drop = 0.0;
    bool wall = false;
    Vec3 wallPoint{};
    Vec3 wallNormal{};
    int calls = 0;
};

inline void install(BikeModel& m, const std::shared_ptr<Ground>& g) {
    m.probe = [g](const Vec3& p, const Vec3&, BikeHit& hit) {
        g->calls += 1;
        hit.hit = true;
        hit.point = Vec3{p.x, g->height + g->slope * p.z - (p.z > g->dropAt ? g->drop : 0.0), p.z};
        if (g->tilted) {
            hit.normal = g->normal;
        } else {
            const double l = std::sqrt(1 + g->slope * g->slope);
            hit.normal = Vec3{0.0, 1 / l, -g->slope / l};
        }
        hit.surface = g->surface;
        hit.obstacleHit = g->wall;
        hit.obstaclePoint = g->wallPoint;
        hit.obstacleNormal = g->wallNormal;
        return true;
    };
}

// The default bike with the given options, standing on the origin.
inline BikeModel bike(std::int32_t mode = 1, double gravity = 6.86) {
    BikeOptions o;
    o.mode = mode;
    o.gravity = gravity;
    return BikeModel::init_state(BikeParams{}, o);
}

inline BikeInput throttle(double t) {
    BikeInput in;
    in.throttle = t;
    return in;
}

}  // namespace bike_test
