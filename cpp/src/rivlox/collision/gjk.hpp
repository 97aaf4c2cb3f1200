#pragma once
// The Gilbert-Johnson-Keerthi distance search between two shape cores
// (margins excluded), with the brute-force affine subset solver of
// collision/simplex.hpp in place of Johnson's recursion.

#include <cstdint>

#include "collision/shape.hpp"
#include "collision/simplex.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

inline constexpr std::int32_t kGjkMaxIterations = 64;

struct GjkResult {
    bool separated = false;  // the cores are apart
    // Set only when separated (0 otherwise):
    double distance = 0.0;  // core distance
    Vec3 v{};               // nearest point of A - B to the origin, = witness_a - witness_b
    Vec3 witness_a{};       // nearest point on A's core
    Vec3 witness_b{};       // nearest point on B's core
    // Set only when not separated: the final simplex (1 to 4 points).
    Simplex simplex;
    std::int32_t iterations = 0;  // completed refinement passes
};

GjkResult gjk_distance(const Shape& A, const Shape& B);

}  // namespace rivlox
