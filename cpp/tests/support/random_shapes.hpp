#pragma once
// Seeded random convex shapes for the contact tests and benchmarks: spheres,
// boxes, cylinders of both kinds and hulls of about unit size, turned by
// random rotations, with centres a few units apart so that about half of the
// pairs overlap. The generator uses integer arithmetic and square roots only,
// so every machine draws the same shapes.

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "collision/shape.hpp"
#include "rivlox/vec3.hpp"

namespace shape_test {

using rivlox::Shape;
using rivlox::Vec3;

// splitmix64.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // Uniform in [lo, hi).
    double uniform(double lo, double hi) { return lo + (hi - lo) * double(next() >> 11) * 0x1p-53; }
    int below(int n) { return int(next() % std::uint64_t(n)); }

    // A point uniform in the unit ball.
    Vec3 in_ball() {
        for (;;) {
            const Vec3 p{uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
            if ((p.x * p.x + p.y * p.y) + p.z * p.z <= 1.0) return p;
        }
    }
    // A unit direction.
    Vec3 direction() {
        for (;;) {
            const Vec3 p = in_ball();
            const double l = std::sqrt((p.x * p.x + p.y * p.y) + p.z * p.z);
            if (l > 0.1) return Vec3{p.x / l, p.y / l, p.z / l};
        }
    }
    // The rows of a random rotation (from a unit quaternion).
    std::array<double, 9> rotation() {
        double q[4];
        for (;;) {
            double n = 0;
            for (double& c : q) {
                c = uniform(-1, 1);
                n += c * c;
            }
            if (n > 0.01 && n <= 1.0) {
                for (double& c : q) c /= std::sqrt(n);
                break;
            }
        }
        const double w = q[0], x = q[1], y = q[2], z = q[3];
        return {1 - 2 * (y * y + z * z), 2 * (x * y - z * w),     2 * (x * z + y * w),
                2 * (x * y + z * w),     1 - 2 * (x * x + z * z), 2 * (y * z - x * w),
                2 * (x * z - y * w),     2 * (y * z + x * w),     1 - 2 * (x * x + y * y)};
    }

private:
    std::uint64_t state_;
};

enum class Kind { Sphere, Box, Cylinder, Hull };
inline constexpr Kind kKinds[] = {Kind::Sphere, Kind::Box, Kind::Cylinder, Kind::Hull};

inline const char* kind_name(Kind k) {
    switch (k) {
        case Kind::Sphere: return "sphere";
        case Kind::Box: return "box";
        case Kind::Cylinder: return "cylinder";
        default: return "hull";
    }
}

// A random hull of `points` points (at least 4) around the centre.
inline Shape random_hull(Random& r, const Vec3& c, int points, double margin) {
    const double size = r.uniform(0.4, 1.5);
    const std::array<double, 9> R = r.rotation();
    std::vector<Vec3> p;
    for (int i = 0; i < points; ++i) {
        const Vec3 q{r.uniform(-1, 1) * size, r.uniform(-1, 1) * size * 0.7, r.uniform(-1, 1) * size * 0.5};
        p.push_back(Vec3{c.x + (R[0] * q.x + R[1] * q.y + R[2] * q.z), c.y + (R[3] * q.x + R[4] * q.y + R[5] * q.z),
                         c.z + (R[6] * q.x + R[7] * q.y + R[8] * q.z)});
    }
    return rivlox::make_hull(p, margin);
}

// Each draw is its own statement: the order in which a call's arguments are
// evaluated is unspecified, and compilers differ.
inline Shape random_shape(Random& r, Kind kind, const Vec3& c) {
    switch (kind) {
        case Kind::Sphere: {
            const double radius = r.uniform(0.2, 1.5);
            return rivlox::make_sphere(c, radius);
        }
        case Kind::Box: {
            const double margin = r.below(2) ? 0.0 : r.uniform(0.02, 0.3);
            const std::array<double, 9> axes = r.rotation();
            const double hx = r.uniform(0.2, 1.5);
            const double hy = r.uniform(0.2, 1.5);
            const double hz = r.uniform(0.2, 1.5);
            return rivlox::make_box(c, axes, Vec3{hx, hy, hz}, margin);
        }
        case Kind::Cylinder: {
            const Vec3 axis = r.direction();
            const double margin = r.uniform(0.02, 0.4);
            const bool outer = r.below(2) != 0;
            const double a = outer ? r.uniform(0.5, 1.5) : r.uniform(0.2, 1.2);
            const double b = outer ? r.uniform(0.8, 3.0) : r.uniform(0.2, 1.2);
            return outer ? rivlox::make_cylinder(c, axis, a, b, margin)
                         : rivlox::make_cylinder_core(c, axis, a, b, margin);
        }
        default: {
            const int points = 4 + r.below(13);
            const double margin = r.below(2) ? 0.0 : r.uniform(0.02, 0.2);
            return random_hull(r, c, points, margin);
        }
    }
}

struct ShapePair {
    Shape a;
    Shape b;
};

// A pair of the given kinds with centres up to `spread` apart.
inline ShapePair random_pair(Random& r, Kind ka, Kind kb, double spread = 3.5) {
    const Vec3 ca = Vec3{r.uniform(-1, 1), r.uniform(-1, 1), r.uniform(-1, 1)};
    const Vec3 offset = r.direction();
    const double d = r.uniform(0.0, spread);
    const Vec3 cb{ca.x + offset.x * d, ca.y + offset.y * d, ca.z + offset.z * d};
    Shape a = random_shape(r, ka, ca);
    Shape b = random_shape(r, kb, cb);
    return ShapePair{std::move(a), std::move(b)};
}

}  // namespace shape_test
