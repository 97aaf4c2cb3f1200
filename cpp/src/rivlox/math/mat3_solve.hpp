#pragma once
// A 3 x 3 linear system by Cramer's rule with a singular-matrix guard (the
// trailer's hitch constraint).

#include "rivlox/vec3.hpp"

namespace rivlox {

// Solves k x = b, k row-major. The determinant is the expansion along the
// first row, ((k0 (k4 k8 - k5 k7) - k1 (k3 k8 - k5 k6)) + k2 (k3 k7 - k4 k6));
// x_j is the same expression with column j replaced by b, divided by it.
// When |det| is not above 1e-30 (or NaN) the result is the zero vector.
Vec3 mat3_solve(const double k[9], const Vec3& b);

}  // namespace rivlox
