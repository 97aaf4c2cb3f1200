// The roll-over of a custom body: the choice of a tipping edge from rest,
// the tip about it, the landing back, and the wheel loads of the sub-step.
#include "scene/body_support.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "car/custom_body_constants.hpp"
#include "math/vec_math.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "vehicle/car_models.hpp"

namespace rivlox {

namespace {

constexpr double kGravity = 9.81;
constexpr double kHalfPi = 3.141592653589793 / 2;
// A tip sets in only when the load point passes an edge by more than this.
constexpr double kEdgeThreshold = 1e-9;
// A body lying back with a rate below this lands hard (event bit 0x20).
constexpr double kHardLanding = -0.5;
// Past the edge's balance angle by this much the body has rolled over.
constexpr double kRollOverMargin = 0.35;
constexpr std::uint32_t kLandingBit = 0x20;

void reset_tip(CarState& car) {
    car.tipAngle = 0;
    car.tipRate = 0;
    car.tipEdge = -1;
}

int edge_index(const CarState& car, const BodySupport& s) {
    const std::int32_t e = trunc_to_int32(car.tipEdge);
    return (e >= 0 && e < s.edgeCount) ? e : -1;
}

// While airborne the body settles back at 2 rad/s.
void settle(CarState& car, double dt) {
    car.tipAngle = js_max(0, car.tipAngle - (dt + dt));
    if (car.tipAngle == 0) {
        car.tipRate = 0;
        car.tipEdge = -1;
    }
}

// From rest the edge the inertial load passes furthest becomes the tipping edge.
void choose_edge(CarState& car, const BodySupport& s, const double a[2], double h) {
    reset_tip(car);
    double best = kEdgeThreshold;
    for (int k = 0; k < s.edgeCount; ++k) {
        const SupportEdge& e = s.edges[std::size_t(k)];
        const double m = (-(e.nx * a[0] + e.ny * a[1]) / kGravity) * h - e.d;
        if (m > best) {
            car.tipEdge = k;
            best = m;
        }
    }
}

// The tip about the edge: gravity and the inertial load turn the body about
// the edge, damped by 1.5 per second, up to a quarter turn.
void integrate_tip(World& world, CarState& car, const SupportEdge& e, const double a[2], double h, double gyr,
                   double dt) {
    const double q = -(a[1] * e.ny + e.nx * a[0]) / kGravity;
    const double C = det_cos(car.tipAngle);
    const double S = det_sin(car.tipAngle);
    const double torque = ((e.d * S + C * h) * q - (e.d * C - S * h)) * kGravity;
    const double I = det_pow(gyr * 0.5, 2) + e.d * e.d + h * h;
    car.tipRate = torque / I * dt + car.tipRate;
    car.tipRate = js_max(0, 1 - dt * 1.5) * car.tipRate;
    car.tipAngle = js_min(kHalfPi, car.tipRate * dt + car.tipAngle);

    if (car.tipAngle <= 0) {
        // Back on all wheels; a fast fall is a hard landing.
        if (car.tipRate < kHardLanding && car.car_crashBmpFlag == 0) {
            world.stepEventBits |= std::int32_t(kLandingBit);
            car.field_CF = double(js_to_uint32(car.field_CF) | kLandingBit);
        }
        reset_tip(car);
    } else if (car.tipAngle > det_atan2(e.d, h) + kRollOverMargin) {
        car.tipOver = OptDouble{true, 1.0};
    }
}

// Tipping: all load on the edge's two wheels, split by where the load point
// lies along the edge; the other wheels lift off with the tip.
void edge_loads(CarState& car, const BodySupport& s, const SupportEdge& e, const double c[2], double scale,
                double* loads) {
    const std::array<double, 2>& pi = s.points[std::size_t(e.i)];
    const std::array<double, 2>& pj = s.points[std::size_t(e.j)];
    const double dlon = pj[0] - pi[0];
    const double dlat = pj[1] - pi[1];
    const double t =
        js_max(0, js_min(1, ((c[1] - pi[1]) * dlat + (c[0] - pi[0]) * dlon) / (dlon * dlon + dlat * dlat)));
    for (int k = 0; k < s.pointCount; ++k) loads[k] = 0;
    loads[e.i] = 1 - t;
    loads[e.j] += t;
    car.tipContactState = 2;
    car.tipLiftCount = s.pointCount;
    const double lift = det_sin(car.tipAngle);
    for (int k = 0; k < s.pointCount; ++k) {
        const std::array<double, 2>& pk = s.points[std::size_t(k)];
        const double out = js_max(0, -((pk[1] - pi[1]) * e.ny + (pk[0] - pi[0]) * e.nx));
        car.tipLift[std::size_t(k)] = out * lift * scale * 64;
    }
}

// At rest: the plane fit through the load point, negative loads cut to 0,
// normalised to a sum of 1.
void resting_loads(CarState& car, const BodySupport& s, const double c[2], double* loads) {
    fit_plane_least_squares(s.points.data(), s.pointCount, c[0], c[1], loads);
    double sum = 0;
    for (int k = 0; k < s.pointCount; ++k) {
        loads[k] = js_max(0, loads[k]);
        sum += loads[k];
    }
    if (sum == 0 || std::isnan(sum)) sum = 1;
    for (int k = 0; k < s.pointCount; ++k) loads[k] /= sum;
    car.tipContactState = 1;
}

}  // namespace

void update_body_tipping(World& world, CarState& car, const VehicleDef& body, double accel[2], double dt, bool airborne,
                         double* loads) {
    std::optional<BodySupport> scratch;
    const BodySupport& s = body_support(body, scratch);
    const double h = body.h;
    if (!car.tipInit) {
        car.tipInit = true;
        reset_tip(car);
    }

    // The load point: where the body's weight and inertial load meet the ground.
    const double c[2] = {(-h * accel[0]) / kGravity, (-h * accel[1]) / kGravity};

    if (airborne) {
        settle(car, dt);
    } else if (dt > 0) {
        if (car.tipAngle <= 0) choose_edge(car, s, accel, h);
        const int edge = edge_index(car, s);
        if (edge >= 0) integrate_tip(world, car, s.edges[std::size_t(edge)], accel, h, body_yaw_radius(body), dt);
    }

    const int edge = edge_index(car, s);
    if (edge >= 0 && car.tipAngle > 0)
        edge_loads(car, s, s.edges[std::size_t(edge)], c, body_scale(body), loads);
    else
        resting_loads(car, s, c, loads);
}

}  // namespace rivlox
