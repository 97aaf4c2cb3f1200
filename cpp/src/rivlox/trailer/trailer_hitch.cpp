// The tow hitch of the planar car models: the hitch point, the nose load on
// the car's wheels, the kinematic trailer articulation and the coupled
// integration of car and trailer.
#include "vehicle/trailer_hitch.hpp"

#include <cmath>
#include <cstddef>
#include <limits>

#include "math/vec_math.hpp"
#include "records/car_state.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "vehicle/default_model_steps.hpp"
#include "vehicle/step_limits.hpp"

namespace rivlox {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// The car's tail when its id has no collision boxes.
constexpr double kDefaultTail = -55.0;
// The hitch sits this far behind the tail, in the boxes' units.
constexpr double kHitchBehindTail = 4.0;
// Game units to metres for the hitch offsets.
constexpr double kMetresPerUnit = 0.04;
// The trailer turns at most this far against the car, rad.
constexpr double kMaxArticulation = 1.35;
// The trailer's empty mass and its cargo limit, kg.
constexpr double kTrailerEmptyMass = 150.0;
constexpr double kMaxTrailerLoad = 50000.0;
// The trailer's reference point lies 1.85 m behind the hitch, its axle 2 m.
constexpr double kReference = 1.85;
constexpr double kAxleFromReference = 0.1499999999999999;  // 2.0 - 1.85 in double precision
// Steps of the coupled integration, s.
constexpr double kCouplingStep = 0.001;

double trailer_load(const CarState& car) { return car.trailerLoad.set ? car.trailerLoad.value : 0.0; }

bool clamp_articulation(double& angle) {
    if (std::fabs(angle) > kMaxArticulation) {
        angle = angle > 0 ? kMaxArticulation : -kMaxArticulation;
        return true;
    }
    return false;
}

// The trailer's two wheels: their tyre and rolling forces in the car frame,
// summed, and the moment about the trailer's reference point.
struct TrailerWheelForces {
    double Fx = 0.0, Fy = 0.0, M = 0.0;
};

TrailerWheelForces trailer_wheel_forces(CarState& car, double vxT, double vyT, double w, double c, double s,
                                        double FzW) {
    TrailerWheelForces sum;
    if (car.trailerSlideState != 2) car.trailerSliding = {};
    car.trailerSlideState = 2;
    for (int index = 0; index < 2; ++index) {
        const double sigma = index == 0 ? -1.0 : 1.0;
        const double Fz = car.trailerWheelLoadState == 2 ? car.trailerWheelLoad[std::size_t(index)] : FzW;
        const double y = sigma * 1.45 * 0.5;
        // The wheel's contact point against the reference point, and its velocity.
        const double px = -y * s - kAxleFromReference * c;
        const double py = y * c - kAxleFromReference * s;
        const double vpx = vxT - w * py;
        const double vpy = vyT + w * px;
        // In the trailer frame: slip angle, lateral and rolling forces.
        const double ut = vpx * c + vpy * s;
        const double vt = -vpx * s + vpy * c;
        const double alpha = det_atan2(vt, js_max(0.5, std::fabs(ut)));
        const double speed = det_hypot(ut, vt);
        const double Fy = Fz * -0.9 * lateral_curve(alpha, 12) * js_min(1, speed / 0.3);
        const double Fx = Fz * -0.015 * js_max(-1, js_min(1, 2 * ut));
        car.trailerSliding[std::size_t(index)] = Fz > 0 && std::fabs(alpha) > 0.14 && speed > 3.0;
        // Back in the car frame.
        const double FxC = Fx * c - Fy * s;
        const double FyC = Fx * s + Fy * c;
        sum.Fx += FxC;
        sum.Fy += FyC;
        sum.M += FyC * px - FxC * py;
    }
    return sum;
}

}  // namespace

HitchPoint rear_hitch_point(const World& world, const CarState& car, const std::array<double, 2>& cm) {
    // An entry without boxes counts as missing: its minimum would stay +infinity.
    double zmin = kDefaultTail;
    const auto it = world.carBoxes.find(car.carId);
    if (it != world.carBoxes.end() && !it->second.empty()) {
        zmin = kInf;
        for (const SceneCarBox& box : it->second) zmin = js_min(zmin, box.min.z);
    }
    HitchPoint h;
    h.point = {cm[1], 2.0, zmin - kHitchBehindTail};
    h.hx = (zmin - kHitchBehindTail - cm[0]) * kMetresPerUnit;
    h.hy = -0.0;
    return h;
}

bool hitch_load_shares(const World& world, const CarState& car, const double* xs, int n, double mass,
                       const std::array<double, 2>& cm, double* out) {
    const OptDouble& load = car.hitchLoad;
    if (!car.hasTrailer || !load.set || std::isnan(load.value) || load.value == 0) return false;
    const double hx = rear_hitch_point(world, car, cm).hx;
    double xmax = -kInf, xmin = kInf;
    for (int i = 0; i < n; ++i) {
        xmax = js_max(xmax, xs[i]);
        xmin = js_min(xmin, xs[i]);
    }
    if (!(xmax - xmin > 0.1)) return false;

    // Lever rule: the front share, negative when the hitch lies behind the rearmost wheel.
    const double u = load.value / (mass * kGravity);
    const double C = (hx - xmin) * u / (xmax - xmin);
    int nF = 0, nR = 0;
    for (int i = 0; i < n; ++i) {
        nF += xs[i] > xmax - 0.05 ? 1 : 0;
        nR += xs[i] < xmin + 0.05 ? 1 : 0;
    }
    for (int i = 0; i < n; ++i) {
        if (xs[i] > xmax - 0.05)
            out[i] = C / nF;
        else if (xs[i] < xmin + 0.05)
            out[i] = (u - C) / nR;
        else
            out[i] = 0;
    }
    return true;
}

bool full_hitch_active(const World& world, const CarState& car) {
    return world.phys.trl6 && car.trailerJointActive && world.tow.probeValid != 0;
}

void trailer_articulation_step(World& world, CarState& car, double vx, double vy, double r, double dt, bool airborne,
                               const std::array<double, 2>& cm) {
    if (full_hitch_active(world, car)) {
        trailer_hitch_solver(world, car, vx, vy, r, nullptr, 0.0, dt, 1.0, 1.0, airborne ? 2 : 1);
        return;
    }
    if (airborne) {
        car.trailerYawRate = r;
        return;
    }
    // The trailer's axle, 2 m behind the hitch, follows the hitch's velocity.
    const HitchPoint h = rear_hitch_point(world, car, cm);
    const double c = det_cos(car.trailerAngle);
    const double s = det_sin(car.trailerAngle);
    car.trailerYawRate = (c * (h.hx * r + vy) - s * (vx - h.hy * r)) * 0.5;
    car.trailerAngle += (car.trailerYawRate - r) * dt;
    if (clamp_articulation(car.trailerAngle)) car.trailerYawRate = r;
}

void trailer_coupling(World& world, CarState& car, double& vx, double& vy, double& r, const double accel[2],
                      double yawAccel, double dt, double mass, double k2, const std::array<double, 2>& cm) {
    if (full_hitch_active(world, car)) {
        trailer_hitch_solver(world, car, vx, vy, r, accel, yawAccel, dt, mass, k2, 0);
        return;
    }

    // Hitch offsets, trailer mass and inertias.
    const HitchPoint hp = rear_hitch_point(world, car, cm);
    const double hx = hp.hx, hy = hp.hy, hyC = -hy;
    const double mt = js_min(kMaxTrailerLoad, trailer_load(car)) + kTrailerEmptyMass;
    const double It = (det_pow(1.3, 2) + det_pow(2.5, 2)) * mt / 12;
    const double Ic = mass * k2;
    const double FzW = mt * kGravity * 0.93 * 0.5;

    // Steps of at most 1 ms and the constant part of the hitch matrix.
    const int n = internal_step_count(dt, kCouplingStep);
    const double h = dt / n;
    const double A11 = (hyC * hyC) / Ic + (1 / mt + 1 / mass);
    const double A12 = (hyC * hx) / Ic;
    const double A22 = (hx * hx) / Ic + (1 / mt + 1 / mass);

    for (int step = 0; step < n; ++step) {
        const double theta = car.trailerAngle;
        const double w = car.trailerYawRate;
        const double c = det_cos(theta);
        const double s = det_sin(theta);

        // The trailer's reference point and its wheels' forces.
        const double vxT = vx - r * hy + kReference * s * w;
        const double vyT = r * hx + vy - kReference * c * w;
        const TrailerWheelForces T = trailer_wheel_forces(car, vxT, vyT, w, c, s, FzW);

        // The hitch force that keeps car and trailer together.
        const double rs = kReference * s, rc = kReference * c;
        const double bx = accel[0] + hyC * yawAccel - (r * r) * hx - T.Fx / mt + rs * (T.M / It) + (w * w) * rc;
        const double by = accel[1] + hx * yawAccel - (r * r) * hy - T.Fy / mt - rc * (T.M / It) + (w * w) * rs;
        const double B11 = A11 + (rs * rs) / It;
        const double B12 = A12 - (rs * rc) / It;
        const double B22 = A22 + (rc * rc) / It;
        const double det = B11 * B22 - B12 * B12;
        const double lx = (B22 * bx - B12 * by) / det;
        const double ly = (B11 * by - B12 * bx) / det;

        // Both bodies, old values on the right.
        const double r1 = r + h * (yawAccel - (hx * ly + hyC * lx) / Ic);
        const double w1 = w + h * ((T.M - rs * lx + rc * ly) / It);
        const double vx1 = vx + h * (accel[0] - lx / mass + vy * r);
        const double vy1 = vy + h * (accel[1] - ly / mass - vx * r);
        r = r1;
        vx = vx1;
        vy = vy1;
        car.trailerYawRate = w1;
        car.trailerAngle = theta + (w1 - r1) * h;
        if (clamp_articulation(car.trailerAngle)) car.trailerYawRate = r1;
    }

    if (!std::isfinite(car.trailerAngle) || !std::isfinite(car.trailerYawRate)) {
        car.trailerAngle = 0;
        car.trailerYawRate = r;
    }
}

}  // namespace rivlox
