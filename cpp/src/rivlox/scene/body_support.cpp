// The support polygon and static load shares of a custom body, and the
// least-squares plane fit they share with the roll-over model.
#include <cstddef>

#include "math/solve_3x3.hpp"
#include "math/vec_math.hpp"
#include "scene/body_support.hpp"

namespace rivlox {

namespace {

// A pair (i, j) bounds the polygon when no third point lies more than this
// far on the outward side of it.
constexpr double kOutsideTolerance = 1e-9;
// Shorter edges (duplicate wheel points) are no edges.
constexpr double kMinEdgeLength = 1e-6;
// Least static share of a wheel before the shares are normalised.
constexpr double kMinStaticShare = 0.01;

// The wheel points in wheel order; a wheel that the body's list lacks stands
// at the body's origin.
void collect_points(const VehicleDef& body, BodySupport& out) {
    out.pointCount = body_wheel_count(body);
    for (int k = 0; k < out.pointCount; ++k) {
        const std::size_t e = std::size_t(k);
        out.points[e] = e < body.wheels.size() ? std::array<double, 2>{body.wheels[e].lon, body.wheels[e].lat}
                                               : std::array<double, 2>{0.0, 0.0};
    }
}

bool no_point_outside(const BodySupport& s, int i, int j, double nx, double ny) {
    const std::array<double, 2>& pi = s.points[std::size_t(i)];
    for (int k = 0; k < s.pointCount; ++k) {
        if (k == i || k == j) continue;
        const std::array<double, 2>& pk = s.points[std::size_t(k)];
        if (((pk[1] - pi[1]) * ny + (pk[0] - pi[0]) * nx) > kOutsideTolerance) return false;
    }
    return true;
}

void find_support_edges(BodySupport& s) {
    s.edgeCount = 0;
    for (int i = 0; i < s.pointCount; ++i) {
        for (int j = 0; j < s.pointCount; ++j) {
            if (i == j) continue;
            const std::array<double, 2>& pi = s.points[std::size_t(i)];
            const std::array<double, 2>& pj = s.points[std::size_t(j)];
            const double dx = pj[0] - pi[0];
            const double dy = pj[1] - pi[1];
            const double len = det_hypot(dx, dy);
            if (len < kMinEdgeLength) continue;
            const double nx = dy / len;
            const double ny = -dx / len;
            if (!no_point_outside(s, i, j, nx, ny)) continue;
            s.edges[std::size_t(s.edgeCount++)] = SupportEdge{i, j, nx, ny, ny * pi[1] + nx * pi[0]};
        }
    }
}

// The plane fit at the body's origin, every share at least 0.01 (a NaN
// stays), normalised to a sum of 1.
void static_load_shares(BodySupport& s) {
    double w[kMaxBodyWheels];
    fit_plane_least_squares(s.points.data(), s.pointCount, 0.0, 0.0, w);
    double sum = 0;
    for (int k = 0; k < s.pointCount; ++k) {
        if (w[k] < kMinStaticShare) w[k] = kMinStaticShare;
        sum += w[k];
    }
    for (int k = 0; k < s.pointCount; ++k) s.loadShares[std::size_t(k)] = w[k] / sum;
}

}  // namespace

int body_wheel_count(const VehicleDef& body) {
    return body.N < 0 ? 0 : (body.N > kMaxBodyWheels ? kMaxBodyWheels : body.N);
}

void fit_plane_least_squares(const std::array<double, 2>* points, int count, double tu, double tv, double* values) {
    if (count <= 0) return;
    double su = 0, sv = 0, suu = 0, suv = 0, svv = 0;
    for (int k = 0; k < count; ++k) {
        const double u = points[k][0];
        const double v = points[k][1];
        su += u;
        sv += v;
        suu += u * u;
        suv += u * v;
        svv += v * v;
    }
    const double n = count;
    const double M[9] = {n, su, sv, su, suu, suv, sv, suv, svv};
    const double b[3] = {1.0, tu, tv};
    double c[3];
    solve_3x3(M, b, c);
    for (int k = 0; k < count; ++k) values[k] = (c[1] * points[k][0] + c[0]) + c[2] * points[k][1];
}

BodySupport build_body_support(const VehicleDef& body) {
    BodySupport s;
    collect_points(body, s);
    find_support_edges(s);
    static_load_shares(s);
    s.built = true;
    return s;
}

const BodySupport& body_support(const VehicleDef& body, std::optional<BodySupport>& scratch) {
    if (body.support.built) return body.support;
    scratch = build_body_support(body);
    return *scratch;
}

}  // namespace rivlox
