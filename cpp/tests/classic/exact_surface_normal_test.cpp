// The normal words of a scratch plane against the plain form: the three
// unit axes turned by the full rotation product give the same nine words as
// the turns written out for the level tilt axis, on the contact normals of
// every built-in shape (turned back by each quarter turn, as the records
// take them) and on seeded normals with zero components of either sign,
// tilts about the 1e-9 bound, lengths other than 1, infinities and NaN.
#include "classic/exact_surface_normal.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "classic/exact_element.hpp"
#include "collision/builtin_shapes.hpp"
#include "collision/shape_queries.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {
namespace {

// The words as the record writer made them before: each axis through
// `rodrigues` in full.
void plain_normal_words(const Vec3& n, NormalWords& out) {
    const double H = std::sqrt(((n.z * n.z + 0) + 0) + n.x * n.x);
    const Vec3 u = H > 1e-9 ? Vec3{n.z / H, 0 / H, -n.x / H} : Vec3{1, 0, 0};
    out.angles[0] = std::uint16_t(js_round_to_uint32(quick_atan2(n.x, n.y) * 162.97466172610083) & 0x3FF);
    out.angles[1] = std::uint16_t(js_round_to_uint32(quick_atan2(-n.z, n.y) * 162.97466172610083) & 0x3FF);
    out.N8[0] = js_round_to_int32(n.x * 8192);
    out.N8[1] = js_round_to_int32(n.y * 8192);
    out.N8[2] = js_round_to_int32(n.z * 8192);
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int v = 0; v < 3; ++v) {
        const Vec3 t = rodrigues(u, n.y, H, axes[v]);
        out.axes[3 * v] = std::uint16_t(js_round_to_uint32(t.x * 16384));
        out.axes[3 * v + 1] = std::uint16_t(js_round_to_uint32(t.y * 16384));
        out.axes[3 * v + 2] = std::uint16_t(js_round_to_uint32(t.z * 16384));
    }
}

std::string describe(const Vec3& n) {
    char text[120];
    std::snprintf(text, sizeof text, "n (%a, %a, %a)", n.x, n.y, n.z);
    return text;
}

void expect_plain_words(const Vec3& n) {
    NormalWords got{}, want{};
    normal_words(n, got);
    plain_normal_words(n, want);
    for (int i = 0; i < 2; ++i) ASSERT_EQ(got.angles[i], want.angles[i]) << describe(n);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(got.N8[i], want.N8[i]) << describe(n);
    for (int i = 0; i < 9; ++i) ASSERT_EQ(got.axes[i], want.axes[i]) << "axis word " << i << ", " << describe(n);
}

TEST(NormalWords, ContactNormalsOfEveryBuiltinShapeGiveThePlainWords) {
    std::mt19937_64 engine(61);
    const auto unit = [&] { return double(engine() >> 11) * 0x1p-53; };
    int contacts = 0;
    const BuiltinShape* table = builtin_shape_table();
    for (int k = 0; k < kBuiltinShapeCount; ++k) {
        const ShapeGeometry* g = builtin_shape_geometry(table[k].name);
        ASSERT_NE(g, nullptr);
        double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
        for (std::int32_t v = 0; v < table[k].vertexCount; ++v)
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], table[k].vertices[3 * v + a]);
                hi[a] = std::max(hi[a], table[k].vertices[3 * v + a]);
            }
        for (int q = 0; q < 60; ++q) {
            // Whole points and others over the shape, up to 40 above it.
            Vec3 p{lo[0] + (hi[0] - lo[0]) * unit(), lo[1] + (hi[1] - lo[1] + 40) * unit(),
                   lo[2] + (hi[2] - lo[2]) * unit()};
            if (q % 2 == 0) p = Vec3{std::floor(p.x), std::floor(p.y), std::floor(p.z)};
            ShapePointHit hit;
            int surface = 0;
            if (shape_contact_3d(g, p, hit, surface) != 2) continue;
            ++contacts;
            for (int turns = 0; turns < 4; ++turns) expect_plain_words(rotate_quarter_turns_back(hit.normal, turns));
        }
    }
    EXPECT_GT(contacts, 1000);
}

TEST(NormalWords, SeededAndSpecialNormalsGiveThePlainWords) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double specials[] = {0.0,   -0.0,    1.0,   -1.0,   1e-9, -1e-9, std::nextafter(1e-9, 1.0),
                               1e-10, -1e-300, 1e300, 1e-160, inf,  -inf,  nan};
    for (const double x : specials)
        for (const double y : specials)
            for (const double z : specials) expect_plain_words(Vec3{x, y, z});

    std::mt19937_64 engine(62);
    const auto unit = [&] { return double(engine() >> 11) * 0x1p-53; };
    for (int k = 0; k < 200000; ++k) {
        Vec3 n{unit() * 2 - 1, unit() * 2 - 1, unit() * 2 - 1};
        switch (k % 6) {
            case 0: n.x = (k & 8) ? -0.0 : 0.0; break;  // no x: the tilt axis along x
            case 1: n.z = (k & 8) ? -0.0 : 0.0; break;  // no z
            case 2: n.x *= 1e-10, n.z *= 1e-10; break;  // tilts about the bound
            case 3: n.y = (k & 8) ? -0.0 : 0.0; break;  // a wall
            default: break;
        }
        const double len = std::sqrt((n.x * n.x + n.y * n.y) + n.z * n.z);
        if (k % 7 != 0 && len > 0) n = Vec3{n.x / len, n.y / len, n.z / len};  // mostly unit, as the contacts are
        expect_plain_words(n);
    }
}

// Before rounding: each component the full product gives, bit for bit, or
// a zero of either sign where it gives a zero, for seeded level axes (unit
// and not, zero components of either sign, tiny and huge finite values) and
// angles. The words alone would miss a difference of an ulp.
TEST(LevelAxisTurns, TheFullRotationsComponentsButForTheSignsOfZeros) {
    std::mt19937_64 engine(63);
    const auto unit = [&] { return double(engine() >> 11) * 0x1p-53; };
    const auto draw = [&](int kind) {
        switch (kind % 5) {
            case 0: return (engine() & 1) ? -0.0 : 0.0;
            case 1: return (unit() * 2 - 1) * 1e-200;
            case 2: return (unit() * 2 - 1) * 1e150;
            default: return unit() * 2 - 1;
        }
    };
    const auto same = [](double a, double b) {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) || (a == 0 && b == 0);
    };
    for (int k = 0; k < 300000; ++k) {
        double kx = draw(k), kz = draw(k / 5), c = unit() * 2 - 1, s = unit();
        if (k % 3 == 0) {
            const double H = std::sqrt(kx * kx + kz * kz);
            if (H > 0 && std::isfinite(H)) kx /= H, kz /= H;
        }
        if (k % 11 == 0) c = draw(k / 25), s = draw(k / 125);
        Vec3 t[3];
        level_axis_turns(kx, kz, c, s, t);
        const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (int v = 0; v < 3; ++v) {
            const Vec3 want = rodrigues(Vec3{kx, 0, kz}, c, s, axes[v]);
            ASSERT_TRUE(same(t[v].x, want.x) && same(t[v].y, want.y) && same(t[v].z, want.z))
                << "axis " << v << " k (" << kx << ", " << kz << ") c " << c << " s " << s;
        }
    }
}

}  // namespace
}  // namespace rivlox
