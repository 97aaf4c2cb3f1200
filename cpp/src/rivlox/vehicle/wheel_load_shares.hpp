#pragma once
// The static and dynamic load shares of the four wheels.
//
// Wheel numbering: 0 and 1 front, 2 and 3 rear; wheels 0 and 3 on one side,
// 1 and 2 on the other.

namespace rivlox {

// Static and dynamic load shares of the four wheels:
// f = max(0.1, min(0.9, m - (k * 0.2) * ax)) (front share),
// g = max(0.1, min(0.9, s - (k * 0.3) * ay)) (share of the side of wheels 1 and 2),
// out = ((1 - g) f, g f, (1 - f) g, (1 - f)(1 - g)).
void wheel_load_shares(double ax, double ay, double m, double s, double k, double out[4]);

}  // namespace rivlox
