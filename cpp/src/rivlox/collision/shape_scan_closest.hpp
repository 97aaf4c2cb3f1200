#pragma once
// The closest point of a shape-mesh triangle to a point, by its Voronoi
// regions, from the triangle's corners and its edges from the first corner.
//
// The scans keep each triangle's corners and edges in its record, made once
// with the geometry, and find the closest point inline from them; the plain
// form takes the same corners from the vertex array and the edges by the
// same subtractions, so both give the same bits.

#include <cstdint>

#include "rivlox/vec3.hpp"

namespace rivlox {

// The closest point of triangle (A, B, C) with its weights u, v, w of the
// corners and the region code: 0 face, 1 edge AB, 2 edge BC, 4 edge CA
// (bits of the edges the point lies on), 3 corner B, 5 corner A, 6 corner C.
struct TrianglePoint {
    Vec3 point{};
    double u = 0.0, v = 0.0, w = 0.0;
    std::uint8_t region = 0;
};

// A triangle's corners and its edges B - A and C - A.
struct TriangleCorners {
    Vec3 A{}, B{}, C{};
    Vec3 ab{}, ac{};
};

inline TriangleCorners triangle_corners(const Vec3& A, const Vec3& B, const Vec3& C) {
    return TriangleCorners{A, B, C, Vec3{B.x - A.x, B.y - A.y, B.z - A.z}, Vec3{C.x - A.x, C.y - A.y, C.z - A.z}};
}

[[gnu::always_inline]] inline void closest_on_triangle(const TriangleCorners& t, const Vec3& p, TrianglePoint& out) {
    const auto dot = [](const Vec3& a, const Vec3& b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; };
    const Vec3& A = t.A;
    const Vec3& ab = t.ab;
    const Vec3& ac = t.ac;
    double v = 0, w = 0;
    std::uint8_t region = 0;
    // The Voronoi regions: corners, edges, then the face.
    const Vec3 ap{p.x - A.x, p.y - A.y, p.z - A.z};
    const double d1 = dot(ab, ap), d2 = dot(ac, ap);
    const Vec3 bp{p.x - t.B.x, p.y - t.B.y, p.z - t.B.z};
    const double d3 = dot(ab, bp), d4 = dot(ac, bp);
    const Vec3 cp{p.x - t.C.x, p.y - t.C.y, p.z - t.C.z};
    const double d5 = dot(ab, cp), d6 = dot(ac, cp);
    const double vc = d1 * d4 - d3 * d2;
    const double vb = d5 * d2 - d1 * d6;
    const double va = d3 * d6 - d5 * d4;
    if (d1 <= 0.0 && d2 <= 0.0) {
        region = 5;
    } else if (d3 >= 0.0 && d4 <= d3) {
        region = 3, v = 1;
    } else if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) {
        region = 1, v = d1 / (d1 - d3);
    } else if (d6 >= 0.0 && d5 <= d6) {
        region = 6, w = 1;
    } else if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) {
        region = 4, w = d2 / (d2 - d6);
    } else if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0) {
        region = 2, w = (d4 - d3) / ((d5 - d6) + (d4 - d3)), v = 1 - w;
    } else {
        const double denom = 1 / ((va + vb) + vc);
        v = vb * denom, w = vc * denom;
    }
    out.point = Vec3{(v * ab.x + A.x) + w * ac.x, (v * ab.y + A.y) + w * ac.y, (v * ab.z + A.z) + w * ac.z};
    out.u = (1 - v) - w;
    out.v = v;
    out.w = w;
    out.region = region;
}

}  // namespace rivlox
