#pragma once
// A point or direction of the floating-point simulation: three doubles.

namespace rivlox {

struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

}  // namespace rivlox
