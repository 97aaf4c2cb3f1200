// The wheel-and-engine system of the full wheel level: assembly and solve.
#include "drivetrain/wheel_system.hpp"

#include <cstddef>

namespace rivlox {

// The unknown is the change of the spins over one step. Each diagonal starts with inertia over h,
// the engine torque and wheel forces go to rhs, then the constraint rows add to both.
void assemble_wheel_system(const WheelSystemInputs& in, WheelSystem& out) {
    auto M = [&](int r, int c) -> double& { return out.M[std::size_t(r * 5 + c)]; };
    out.M.fill(0.0);
    out.rhs.fill(0.0);
    M(0, 0) = in.IE / in.h;
    out.rhs[0] = in.Te;
    for (int w = 0; w < 4; ++w) {
        const int i = w + 1;
        const std::size_t e = std::size_t(w);
        M(i, i) = (((in.RW * in.RW) * in.m0) * in.k[e]) / in.Mw[e] + in.IW / in.h;
        out.rhs[std::size_t(i)] = ((-in.RW) * in.m0) * in.Fx[e];
    }
    const std::array<double, 5>& om = in.omega;
    for (int r = 0; r < in.rowCount; ++r) {
        const WheelConstraintRow& row = in.rows[r];
        const int s = in.rowStates[r];
        const std::array<double, 5>& c = row.c;
        // A slipping row applies a constant torque against its slip, so only rhs changes: state 1,
        // limit 50 and c = {0, 1, -1, 0, 0} take 50 from rhs[1] and add 50 to rhs[2].
        if (s != 0) {
            for (int j = 0; j < 5; ++j) out.rhs[std::size_t(j)] -= (s * row.limit) * c[std::size_t(j)];
            continue;
        }
        // A stuck row's torque is K times its slip after the step: the slip already present goes
        // to rhs, the part delta adds goes into M.
        const double v = (((((om[1] * c[1] + om[0] * c[0]) + om[2] * c[2]) + om[3] * c[3]) + om[4] * c[4])) * in.K;
        for (int j = 0; j < 5; ++j) {
            out.rhs[std::size_t(j)] -= v * c[std::size_t(j)];
            if (c[std::size_t(j)] != 0)
                for (int k = 0; k < 5; ++k) M(j, k) = ((c[std::size_t(j)] * in.K) * c[std::size_t(k)]) + M(j, k);
        }
    }
}

std::array<double, 5> advance_wheel_state(const std::array<double, 25>& M, const std::array<double, 5>& rhs) {
    std::array<double, 25> A = M;
    std::array<double, 5> b = rhs;
    auto a = [&](int r, int c) -> double& { return A[std::size_t(r * 5 + c)]; };
    for (int k = 0; k < 4; ++k) {
        for (int i = k + 1; i < 5; ++i) {
            const double f = a(i, k) / a(k, k);
            // Wheels and engine couple only through stuck rows, so many factors are zero and leave
            // row i unchanged.
            if (f == 0) continue;
            for (int j = k; j < 5; ++j) a(i, j) -= f * a(k, j);
            b[std::size_t(i)] -= f * b[std::size_t(k)];
        }
    }
    std::array<double, 5> delta{};
    // Back substitution runs upwards because row i needs the deltas after it.
    for (int i = 4; i >= 0; --i) {
        double s = b[std::size_t(i)];
        for (int j = i + 1; j < 5; ++j) s -= a(i, j) * delta[std::size_t(j)];
        delta[std::size_t(i)] = s / a(i, i);
    }
    return delta;
}

}  // namespace rivlox
