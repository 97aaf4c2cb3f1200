#pragma once
// A 3 x 3 linear system by Cramer's rule (the least-squares plane fit of the
// roll-over model uses it).

namespace rivlox {

// Solves M x = b, M row-major. The determinant is evaluated as
// ((M11 M22 - M21 M12) M00 - (M10 M22 - M12 M20) M01) + (M21 M10 - M11 M20) M02;
// a determinant of 0 or NaN is replaced by 1e-12. x_j is the same expression
// on M with column j replaced by b, divided by the determinant.
void solve_3x3(const double M[9], const double b[3], double x[3]);

}  // namespace rivlox
