// The normal words of a scratch plane: the angle words, N8 and the tilted
// axes.
#include "classic/exact_surface_normal.hpp"

#include <cmath>

#include "classic/exact_element.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

constexpr double kRadToAngle = 162.97466172610083;

void put_axis(const Vec3& t, std::uint16_t* words) {
    words[0] = std::uint16_t(js_round_to_uint32(t.x * 16384));
    words[1] = std::uint16_t(js_round_to_uint32(t.y * 16384));
    words[2] = std::uint16_t(js_round_to_uint32(t.z * 16384));
}

}  // namespace

// The unit axes turned by `rodrigues` about the level unit axis k = (kx, +0,
// kz) by the angle of cosine c and sine s, all four finite, with the terms
// the axes' zero and unit components make left out. The tilt axis's y is +0
// (0 / H with H above zero), and with finite factors a product with 0 is a
// zero, a product with 1 the factor, and a sum with a zero the other term
// unless both are zeros: every value the full product leaves has the bits
// this one has, but for the sign of a zero, and a zero's sign changes no
// later sum's or product's magnitude nor the rounded word (both zeros round
// to 0). So the words are the full product's. In full, with d = k . v and
// kv = k x v, t = (kv s + v c) + (k d)(1 - c):
//   x axis: d = kx, kv = (0, kz, 0): t = (c + kx kx (1 - c), kz s, kz kx (1 - c))
//   y axis: d = 0,  kv = (-kz, 0, kx): t = (-(kz s), c, kx s)
//   z axis: d = kz, kv = (0, -kx, 0): t = (kx kz (1 - c), -(kx s), c + kz kz (1 - c))
void level_axis_turns(double kx, double kz, double c, double s, Vec3 t[3]) {
    const double rest = 1 - c;
    const double xz = (kz * kx) * rest;  // kx kz (1 - c) alike: a product's rounding is symmetric
    const double zs = kz * s, xs = kx * s;
    t[0] = Vec3{c + (kx * kx) * rest, zs, xz};
    t[1] = Vec3{-zs, c, xs};
    t[2] = Vec3{xz, -xs, c + (kz * kz) * rest};
}

void normal_words(const Vec3& n, NormalWords& out) {
    // The tilt axis and angle of the normal from straight up.
    const double H = std::sqrt(((n.z * n.z + 0) + 0) + n.x * n.x);
    const Vec3 u = H > 1e-9 ? Vec3{n.z / H, 0 / H, -n.x / H} : Vec3{1, 0, 0};
    out.angles[0] = std::uint16_t(js_round_to_uint32(quick_atan2(n.x, n.y) * kRadToAngle) & 0x3FF);
    out.angles[1] = std::uint16_t(js_round_to_uint32(quick_atan2(-n.z, n.y) * kRadToAngle) & 0x3FF);
    out.N8[0] = js_round_to_int32(n.x * 8192);
    out.N8[1] = js_round_to_int32(n.y * 8192);
    out.N8[2] = js_round_to_int32(n.z * 8192);
    if (std::isfinite(u.x) && std::isfinite(u.z) && std::isfinite(n.y) && std::isfinite(H)) {
        Vec3 t[3];
        level_axis_turns(u.x, u.z, n.y, H, t);
        for (int v = 0; v < 3; ++v) put_axis(t[v], out.axes + 3 * v);
        return;
    }
    // Infinities and NaN: the products with 0 are not zeros.
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int v = 0; v < 3; ++v) put_axis(rodrigues(u, n.y, H, axes[v]), out.axes + 3 * v);
}

}  // namespace rivlox
