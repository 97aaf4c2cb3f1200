// The simple trailer: it follows the car on the hitch with a yaw driven by
// the car models and only pitch and roll of its own, on two sprung wheels
// that find the ground through the classic surface query.
//
// Game units (64 classic units); the trailer's dimensions are metres x 25:
// track 1.45 m, axle 2 m behind the hitch, wheel radius 7 units.
#include <cmath>
#include <cstddef>

#include "records/car_state.hpp"
#include "records/world.hpp"
#include "records/world_queries.hpp"
#include "rivlox/det_math.hpp"
#include "trailer/trailer_body.hpp"
#include "vehicle/default_model_steps.hpp"
#include "vehicle/step_limits.hpp"
#include "vehicle/trailer_hitch.hpp"
#include "vehicle/world_step_models.hpp"

namespace rivlox {

namespace {

// Game units per metre of the simple model's dimensions.
constexpr double kUnitsPerMetre = 25.0;
constexpr double kPitchLimit = 0.6;
constexpr double kRollLimit = 1.4;

// 0 for an angle that is 0 or NaN.
double angle_or_zero(double a) { return std::isnan(a) ? 0.0 : a; }

// Mass, inertias, spring and damping of the simple trailer.
struct SimpleTrailer {
    double m = 0.0;   // kg
    double W = 0.0;   // weight, N
    double Ip = 0.0;  // pitch inertia about the hitch, kg*m^2
    double Ir = 0.0;  // roll inertia, kg*m^2
    double k = 0.0;   // spring rate per wheel, N/m
    double c = 0.0;   // damping per wheel, N*s/m
};

SimpleTrailer simple_trailer(const CarState& car) {
    SimpleTrailer t;
    const double cargo = js_min(kTrailerMaxCargo, car.trailerLoad.set ? car.trailerLoad.value : 0.0);
    // A negative or NaN load would leave no mass to divide by: an empty trailer.
    t.m = (cargo > 0 ? cargo : 0.0) + kTrailerEmptyMass;
    t.W = t.m * kGravity;
    t.Ip = t.m * 1.85 * 1.85 + t.m * 4 / 12;
    t.Ir = t.m * 1.9400000000000002 / 12 + t.m * 0.1;
    t.k = t.W * 0.5 / 0.05;
    t.c = 0.7 * std::sqrt(t.m * t.k * 0.5);
    return t;
}

// The hitch load smoothed over 0.1 s into `hitchLoad`.
void smooth_hitch_load(CarState& car, double F, double h) {
    const OptDouble& load = car.hitchLoad;
    const double old = (load.set && !std::isnan(load.value) && load.value != 0) ? load.value : 0.0;
    car.hitchLoad = OptDouble{true, old + js_min(1, h / 0.1) * (F - old)};
}

// Compression (m) of wheel j under the trailer frame t: its contact point
// 2 m behind the hitch, the surface found from 24 units above it. -1 over no
// surface. Also sets the wheel's surface telemetry.
double wheel_compression(World& world, CarState& car, const TrailerFrame& t, int j) {
    const double side = (j == 0 ? -1.0 : 1.0) * 1.45 * 0.5 * kUnitsPerMetre;
    const Vec3 p{t.hitch.x + t.side.x * side - t.up.x * 0.9999999999999991 - t.forward.x * 2 * kUnitsPerMetre,
                 t.hitch.y + t.side.y * side - t.up.y * 0.9999999999999991 - t.forward.y * 2 * kUnitsPerMetre,
                 t.hitch.z + t.side.z * side - t.up.z * 0.9999999999999991 - t.forward.z * 2 * kUnitsPerMetre};
    double height = 0.0;
    int surface = 0;
    const bool found = surface_at_float_point(world, p.x, p.y + 24, p.z, height, surface);
    const double e = found ? (height + 7.000000000000001 - p.y) / kUnitsPerMetre : -1.0;
    if (car.trailerSurfaceState != 2) {
        car.trailerSurfaceState = 2;
        car.trailerSurface = {};
    }
    car.trailerSurface[std::size_t(j)] = (found && e > -0.05) ? double(surface) : 0.0;
    return e;
}

// Spring and damper load of a wheel at compression e (N), the previous
// compression taken from the car state.
double wheel_load(const CarState& car, const SimpleTrailer& t, int j, double e, double h) {
    double ePrev = car.trailerCompression[std::size_t(j)];
    if (std::isnan(ePrev)) ePrev = 0.0;
    if (!(e > 0)) return 0.0;
    return js_max(0, (e - ePrev) / h * t.c + e * t.k);
}

// Pitch and roll rates from the wheel loads, then the angles.
void integrate_pitch_roll(CarState& car, const SimpleTrailer& t, double L0, double L1, double h) {
    const double roll = car.trailerRoll, pitch = car.trailerPitch;
    car.trailerRollRate += (det_sin(roll) * t.W * 0.3 + (L1 - L0) * 0.725 * det_cos(roll)) / t.Ir * h;
    car.trailerPitchRate += (t.W * 1.85 * det_cos(pitch) - (L0 + L1) * 2 * det_cos(pitch)) / t.Ip * h;
    car.trailerRoll += car.trailerRollRate * h;
    car.trailerPitch += car.trailerPitchRate * h;
}

// The pitch stops at +-0.6 rad (the rate may only turn back) and the roll at
// +-1.4 rad (where it stays).
void hold_pitch_roll(CarState& car) {
    if (car.trailerPitch > kPitchLimit) {
        car.trailerPitch = kPitchLimit;
        car.trailerPitchRate = js_min(car.trailerPitchRate, 0);
    } else if (car.trailerPitch < -kPitchLimit) {
        car.trailerPitch = -kPitchLimit;
        car.trailerPitchRate = js_max(car.trailerPitchRate, 0);
    }
    if (std::fabs(car.trailerRoll) > kRollLimit) {
        car.trailerRoll = car.trailerRoll > 0 ? kRollLimit : -kRollLimit;
        car.trailerRollRate = 0;
    }
}

}  // namespace

void trailer_step_simple(World& world, CarState& car, double dt, const double R[9], const double G[2]) {
    if (!(dt > 0)) return;  // no time to step, and none to divide the damping by
    const SimpleTrailer t = simple_trailer(car);
    const Vec3 position{car.carPosition[0], car.carPosition[1], car.carPosition[2]};

    // Steps of at most 1 ms.
    const int n = internal_step_count(dt, 0.001);
    const double h = dt / n;
    for (int step = 0; step < n; ++step) {
        const TrailerFrame frame = trailer_pose(world, car, position, R, G);

        // Both wheels against the ground.
        double L[2] = {0.0, 0.0};
        for (int j = 0; j < 2; ++j) {
            const double e = wheel_compression(world, car, frame, j);
            L[j] = wheel_load(car, t, j, e, h);
            car.trailerCompression[std::size_t(j)] = e;
        }

        integrate_pitch_roll(car, t, L[0], L[1], h);
        hold_pitch_roll(car);

        // Wheel loads, and what the wheels do not carry hangs on the hitch.
        car.trailerWheelLoadState = 2;
        car.trailerWheelLoad = {L[0], L[1]};
        const double F = js_max(t.m * -0.3 * kGravity, js_min(t.m * 0.6 * kGravity, t.W - L[0] - L[1]));
        smooth_hitch_load(car, F, h);
    }

    // A pitch or roll that ran away starts again level.
    if (!std::isfinite(car.trailerPitch) || !std::isfinite(car.trailerRoll)) {
        car.trailerPitch = car.trailerPitchRate = 0;
        car.trailerRoll = car.trailerRollRate = 0;
        car.trailerWheelLoadState = 1;
        car.trailerCompression = {};
    }
}

TrailerFrame trailer_pose(World& world, const CarState& car, const Vec3& carPosition, const double R[9],
                          const double G[2]) {
    // The car's axes are the rows of R.
    const Vec3 X{R[0], R[1], R[2]}, Y{R[3], R[4], R[5]}, Z{R[6], R[7], R[8]};
    const HitchPoint hp = rear_hitch_point(world, car, {G[0], G[1]});
    const double px = hp.point[0], py = hp.point[1], pz = hp.point[2];
    TrailerFrame out;
    out.hitch = Vec3{((X.x * px + Y.x * py) + Z.x * pz) + carPosition.x / 64,
                     ((X.y * px + Y.y * py) + Z.y * pz) + carPosition.y / 64,
                     ((X.z * px + Y.z * py) + Z.z * pz) + carPosition.z / 64};

    // The trailer's heading: the car's turned by the trailer angle, flat.
    const double psi = car.trailerAngle;
    double hx = -det_sin(psi) * X.x + det_cos(psi) * Z.x;
    double hz = -det_sin(psi) * X.z + det_cos(psi) * Z.z;
    double r = det_hypot(hx, hz);
    if (r == 0 || std::isnan(r)) r = 1;
    hx = hx / r;
    hz = hz / r;

    // Pitch and roll of its own.
    const double theta = angle_or_zero(car.trailerPitch), phi = angle_or_zero(car.trailerRoll);
    const double st = det_sin(theta), ct = det_cos(theta), sp = det_sin(phi), cp = det_cos(phi);
    out.forward = Vec3{hx * ct, st, hz * ct};
    out.side = Vec3{-hx * st * sp + hz * cp, ct * sp, -hz * st * sp - hx * cp};
    out.up = Vec3{-hx * st * cp - hz * sp, ct * cp, -hz * st * cp + hx * sp};
    return out;
}

}  // namespace rivlox
