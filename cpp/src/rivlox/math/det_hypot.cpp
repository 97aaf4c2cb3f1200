// Lengths of two- and three-component vectors: a compensated sum of squares
// of the components scaled by the largest one, so neither overflow nor the
// platform's hypot enters the result.

#include <cmath>
#include <limits>

#include "math/det_bits.hpp"
#include "math/vec_math.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

double det_hypot(double x, double y) {
    const double ax = std::fabs(x), ay = std::fabs(y);
    if (std::isinf(ax) || std::isinf(ay)) return std::numeric_limits<double>::infinity();
    if (std::isnan(ax) || std::isnan(ay)) return det::kStandardNaN;
    const double m = js_max(ax, ay);
    if (m == 0.0) return 0.0;
    // Kahan summation in the order x, y.
    double s = 0.0, c = 0.0;
    for (const double v : {ax, ay}) {
        const double t = (v / m) * (v / m) - c;
        const double s1 = s + t;
        c = (s1 - s) - t;
        s = s1;
    }
    return std::sqrt(s) * m;
}

double det_hypot3(double a, double b, double c) {
    const double aa = std::fabs(a), ab = std::fabs(b), ac = std::fabs(c);
    if (std::isinf(aa) || std::isinf(ab) || std::isinf(ac)) return std::numeric_limits<double>::infinity();
    if (std::isnan(aa) || std::isnan(ab) || std::isnan(ac)) return det::kStandardNaN;
    const double m = js_max(js_max(aa, ab), ac);
    if (m == 0.0) return 0.0;
    // Compensated sum in the order a, b, c.
    double sum = 0.0, comp = 0.0;
    for (const double v : {aa, ab, ac}) {
        const double q = v / m;
        const double s = q * q - comp;
        const double p = s + sum;
        comp = (p - sum) - s;
        sum = p;
    }
    return std::sqrt(sum) * m;
}

}  // namespace rivlox
