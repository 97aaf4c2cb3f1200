// A 3 x 3 linear system by Cramer's rule, zero for a singular matrix.
#include "math/mat3_solve.hpp"

#include <cmath>

namespace rivlox {

namespace {

double det3(const double m[9]) {
    return (m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6])) +
           m[2] * (m[3] * m[7] - m[4] * m[6]);
}

double det_with_column(const double k[9], int j, const Vec3& b) {
    double m[9];
    for (int i = 0; i < 9; ++i) m[i] = k[i];
    m[j] = b.x;
    m[3 + j] = b.y;
    m[6 + j] = b.z;
    return det3(m);
}

}  // namespace

Vec3 mat3_solve(const double k[9], const Vec3& b) {
    const double det = det3(k);
    if (!(std::fabs(det) > 1e-30)) return Vec3{0.0, 0.0, 0.0};
    return Vec3{det_with_column(k, 0, b) / det, det_with_column(k, 1, b) / det, det_with_column(k, 2, b) / det};
}

}  // namespace rivlox
