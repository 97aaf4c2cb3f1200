// The point of a triangle nearest to a point, after Ericson's Voronoi-region
// method (Real-Time Collision Detection, 5.1.5): the three vertex regions,
// the three edge regions, then the face.
#include "collision/contact_vec.hpp"
#include "collision/triangle_contact.hpp"

namespace rivlox {

using contact::dot;
using contact::sub;

// Each region test returns as soon as it matches, so later tests reuse the earlier dot products
// and the face case is what remains once vertices and edges are excluded.
Vec3 closest_point_on_triangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 ab = sub(b, a);
    const Vec3 ac = sub(c, a);
    const Vec3 ap = sub(p, a);
    const double d1 = dot(ab, ap);
    const double d2 = dot(ac, ap);
    if (d1 <= 0.0 && d2 <= 0.0) return a;

    const Vec3 bp = sub(p, b);
    const double d3 = dot(ab, bp);
    const double d4 = dot(ac, bp);
    // The difference d4 - d3 is bp along b to c, so p lies past b on both of its edges.
    if (d3 >= 0.0 && d4 <= d3) return b;

    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) {
        // The divisor equals |ab| squared. With a = (0,0,0), b = (4,0,0), c = (0,0,4), p =
        // (1,5,-2), v is 4 / 16 = 0.25, giving (1,0,0).
        const double v = d1 / (d1 - d3);
        return Vec3{a.x + ab.x * v, a.y + ab.y * v, a.z + ab.z * v};
    }

    const Vec3 cp = sub(p, c);
    const double d5 = dot(ab, cp);
    const double d6 = dot(ac, cp);
    if (d6 >= 0.0 && d5 <= d6) return c;

    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) {
        const double w = d2 / (d2 - d6);
        return Vec3{a.x + ac.x * w, a.y + ac.y * w, a.z + ac.z * w};
    }

    const double va = d3 * d6 - d5 * d4;
    if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0) {
        const double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        const Vec3 bc = sub(c, b);
        return Vec3{b.x + bc.x * w, b.y + bc.y * w, b.z + bc.z * w};
    }

    // The weights of b and c are normalised by the sum; a implicitly takes the rest.
    const double denom = 1.0 / ((va + vb) + vc);
    const double v = vb * denom;
    const double w = vc * denom;
    return Vec3{(ab.x * v + a.x) + ac.x * w, (ab.y * v + a.y) + ac.y * w, (ab.z * v + a.z) + ac.z * w};
}

}  // namespace rivlox
