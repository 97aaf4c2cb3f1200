// A 3 x 3 linear system by Cramer's rule.
#include "math/solve_3x3.hpp"

#include <cmath>

namespace rivlox {

namespace {

// The determinant in its fixed grouping.
double det3(const double m[9]) {
    return ((m[4] * m[8] - m[7] * m[5]) * m[0] - (m[3] * m[8] - m[5] * m[6]) * m[1]) +
           (m[7] * m[3] - m[4] * m[6]) * m[2];
}

}  // namespace

void solve_3x3(const double M[9], const double b[3], double x[3]) {
    double det = det3(M);
    if (det == 0 || std::isnan(det)) det = 1e-12;
    for (int j = 0; j < 3; ++j) {
        double m[9];
        for (int k = 0; k < 9; ++k) m[k] = M[k];
        for (int r = 0; r < 3; ++r) m[r * 3 + j] = b[r];
        x[j] = det3(m) / det;
    }
}

}  // namespace rivlox
