// The pose of a car from its state, its last sub-step and its wheel points.
#include "session/car_pose_build.hpp"

#include <cmath>

namespace rivlox {

namespace {

// Builds a car's pose from its state, the last sub-step's contacts and four wheel points.
// make_car_pose asks custom_body_weights for fitted weights, passes the wheel points to pose_axes
// for the axes, then drops a ground point along the up axis. Where a stage fails or is not
// reached, the stored pose shows through.
double dot(const Vec3& a, const Vec3& b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }
Vec3 cross(const Vec3& a, const Vec3& b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(const Vec3& v) { return std::sqrt(dot(v, v)); }
Vec3 scaled(const Vec3& v, double s) { return Vec3{v.x * s, v.y * s, v.z * s}; }
Vec3 divided(const Vec3& v, double s) { return Vec3{v.x / s, v.y / s, v.z / s}; }
Vec3 minus(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 plus(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }

// Shorter vectors have no usable direction, and dividing by their length would blow up the axes.
constexpr double kMinAxisLength = 1e-6;
// The ground point lies this far below the wheels' plane.
constexpr double kGroundOffset = 0.3;

Vec3 weighted_sum(const std::array<Vec3, 4>& p, const PoseWeights& w) {
    Vec3 s{};
    for (std::size_t i = 0; i < 4; ++i) s = plus(s, scaled(p[i], w[i]));
    return s;
}

}  // namespace

bool custom_body_weights(const VehicleDef* body, PoseWeights& a, PoseWeights& b) {
    // The fit reads four slots even for a three-wheeled body, so a slot may be listed twice.
    if (!body || body->N < 3 || body->slots.size() < 4) return false;
    double x[4], z[4];
    for (std::size_t i = 0; i < 4; ++i) {
        const std::int32_t slot = body->slots[i];
        if (slot < 0 || std::size_t(slot) >= body->wheels.size()) return false;
        x[i] = body->wheels[std::size_t(slot)].x;
        z[i] = body->wheels[std::size_t(slot)].z;
    }
    // Centring on the mean makes each weight set sum to zero, so the car's place in the world
    // drops out of the weighted sums.
    double mx = 0.0, mz = 0.0;
    for (int i = 0; i < 4; ++i) mx += x[i] * 0.25;
    for (int i = 0; i < 4; ++i) mz += z[i] * 0.25;
    for (int i = 0; i < 4; ++i) {
        x[i] -= mx;
        z[i] -= mz;
    }
    double sxx = 0.0, szz = 0.0, sxz = 0.0;
    for (int i = 0; i < 4; ++i) sxx += x[i] * x[i];
    for (int i = 0; i < 4; ++i) szz += z[i] * z[i];
    for (int i = 0; i < 4; ++i) sxz += x[i] * z[i];
    // This determinant shrinks to zero as the wheels line up. The limit below grows with the
    // fourth power of body size, as d does, so large and small bodies are judged alike.
    const double d = szz * sxx - sxz * sxz;
    // Wheels on one line (or nearly) give no plane.
    if ((sxx + szz) * (sxx + szz) * 1e-9 + 1e-12 > std::fabs(d)) return false;
    for (std::size_t i = 0; i < 4; ++i) {
        // Solves the two normal equations of the plane fit. Wheels at x = ±1, z = ±2 give sxx 4,
        // szz 16, sxz 0 and d 64, so a is ±0.125 and b is ±0.25.
        a[i] = (z[i] * sxx - x[i] * sxz) / d;
        b[i] = (x[i] * szz - z[i] * sxz) / d;
    }
    return true;
}

bool pose_axes(const std::array<Vec3, 4>& p, const PoseWeights* a, const PoseWeights* b, Vec3& right, Vec3& up,
               Vec3& forward) {
    Vec3 u, v;
    if (a && b) {
        u = weighted_sum(p, *a);
        v = weighted_sum(p, *b);
    } else {
        // Without weights, u is front pair minus rear pair and v is right pair minus left pair.
        // Their lengths do not matter, since only directions are used.
        u = minus(plus(p[0], p[1]), plus(p[2], p[3]));
        v = plus(minus(p[1], p[0]), minus(p[2], p[3]));
    }
    // The order matters: forward cross right points up, and swapping them would turn the car over.
    const Vec3 n = cross(u, v);
    const double nl = length(n);
    // A NaN length fails too: a pose of NaN axes is worse than the old one.
    if (!(nl >= kMinAxisLength)) return false;
    const Vec3 newUp = divided(n, nl);
    // The normal is already at right angles to u, so this takes out only rounding error.
    const Vec3 f = minus(u, scaled(newUp, dot(newUp, u)));
    const double fl = length(f);
    if (!(fl >= kMinAxisLength)) return false;
    const Vec3 newForward = divided(f, fl);
    Vec3 newRight = cross(newUp, newForward);
    if (dot(v, newRight) < 0) newRight = scaled(newRight, -1.0);
    // Written only after both length checks, because the caller passes the stored pose's own axes.
    right = newRight;
    up = newUp;
    forward = newForward;
    return true;
}

CarPose make_car_pose(const CarPose& stored, const CarState& car, const std::vector<SubStepPose>& poses,
                      const std::array<Vec3, 4>& wheelPoints, const VehicleDef* body) {
    CarPose pose = stored;
    // State positions are 64 to one pose unit: 640 becomes 10.
    pose.position = Vec3{car.carPosition[0] / 64, car.carPosition[1] / 64, car.carPosition[2] / 64};
    if (!poses.empty()) {
        const SubStepPose& last = poses.back();
        const std::int32_t c = last.contactCount;
        pose.contactCount = c;
        // The count is stored as it comes, but at most 8 points are copied; entries past the count
        // keep their stored values.
        for (std::int32_t i = 0; i < c && i < 8; ++i)
            pose.contactPoints[std::size_t(i)] = divided(last.contactPoints[std::size_t(i)], 64);

        PoseWeights wa{}, wb{};
        const bool weighted = custom_body_weights(body, wa, wb);
        // Plain bodies need four contacts; a body with fitted weights manages with three.
        if (c > 3 || (weighted && c > 2)) {
            std::array<Vec3, 4> p;
            for (std::size_t i = 0; i < 4; ++i) {
                const Vec3& w = wheelPoints[i];
                const double s = car.wheelSurface[i];
                // Surface codes 1 to 3 lower the wheel point by 2 units.
                const double e = (s >= 1 && s <= 3) ? 2.0 : 0.0;
                // The lowering comes after the division, so it is in pose units: y 640 on surface
                // 2 gives 8.
                p[i] = Vec3{w.x / 64, w.y / 64 - e, w.z / 64};
            }
            if (pose_axes(p, weighted ? &wa : nullptr, weighted ? &wb : nullptr, pose.right, pose.up, pose.forward))
                pose.valid = true;
            // The mean uses the wheel points without the surface lowering, unlike the axes above.
            Vec3 m{};
            for (std::size_t i = 0; i < 4; ++i) {
                m.x += wheelPoints[i].x / 64 * 0.25;
                m.y += wheelPoints[i].y / 64 * 0.25;
                m.z += wheelPoints[i].z / 64 * 0.25;
            }
            // Height of the car above the wheels' mean, measured along up: 1.5 gives l = 1.8. If
            // the axes failed, the stored up is used.
            const double l = dot(minus(pose.position, m), pose.up) + kGroundOffset;
            pose.groundPoint = minus(pose.position, scaled(pose.up, l));
        }
    }
    // Steering and angles are refreshed even without sub-steps or enough contacts.
    pose.steer = car.car_steeringAngle;
    pose.angles = car.carAngles;
    return pose;
}

}  // namespace rivlox
