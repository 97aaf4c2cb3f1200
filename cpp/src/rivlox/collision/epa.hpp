#pragma once
// The expanding-polytope search for the penetration depth of two intersecting
// shape cores (margins excluded): the final simplex of the distance search is
// completed to a tetrahedron of A - B, whose face nearest to the origin is
// pushed out until the gain falls below a relative tolerance.

#include <cstdint>
#include <vector>

#include "collision/shape.hpp"
#include "collision/simplex.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

inline constexpr std::int32_t kEpaMaxIterations = 64;

// A face of the polytope: point indices counter-clockwise seen from outside,
// its unit outward normal and the distance of its plane from the origin.
struct EpaFace {
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
    Vec3 normal{};
    double distance = 0.0;
};

// A horizon edge of one expansion step.
struct EpaEdge {
    std::int32_t from = 0;
    std::int32_t to = 0;
    bool active = false;
};

// A failed search leaves every field 0 and ok false.
struct EpaResult {
    bool ok = false;
    double depth = 0.0;
    Vec3 normal{};     // the face normal, out of A - B
    Vec3 witness_a{};  // point on A's core
    Vec3 witness_b{};  // point on B's core
};

EpaResult epa_penetration(const Shape& A, const Shape& B, const Simplex& simplex);

// The face (a, b, c) turned so that its normal points away from the centroid.
EpaFace make_epa_face(const std::vector<SupportPoint>& points, const Vec3& centroid, std::int32_t a, std::int32_t b,
                      std::int32_t c);

}  // namespace rivlox
