#pragma once
// Unit factors and sign rules shared by the floating-point vehicle models.

namespace rivlox {

// rpm per rad/s.
inline constexpr double kRpm = 9.549296585513721;
inline constexpr double kTwoPi = 6.283185307179586;
// Radians per degree.
inline constexpr double kDegree = 0.017453292519943295;

// ECMAScript Math.sign: +1 or -1, the value itself for +0, -0 and NaN.
inline double js_sign(double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : x); }

// +1 or -1, and 0 for zero and NaN.
inline double sign_or_zero(double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); }

}  // namespace rivlox
