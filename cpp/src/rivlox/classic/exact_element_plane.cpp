// Writing an exact plane into an element record: the saved record, the
// Rodrigues turn of its orientation rows, the lattice point of the plane.
#include <cmath>
#include <cstdint>

#include "classic/classic_surface.hpp"
#include "classic/exact_element.hpp"
#include "rivlox/det_math.hpp"
#include "world/world.hpp"

namespace rivlox {

namespace {

// Radians to 10-bit classic angle units.
constexpr double kRadToAngle = 162.97466172610083;

// The record words: low 16 bits of ToUint32, which is also how NaN and
// out-of-range values store (0, and modulo 2^32).
std::uint16_t word_of(double v) { return std::uint16_t(js_to_uint32(v)); }

// The saved block and byte offset of an id's record.
struct SavedAt {
    int block;
    std::int64_t offset;
};
SavedAt saved_at(int id) {
    if (id >= 228 && id <= 275) return {1, std::int64_t(id - 228) * 34};
    if (id >= 28 && id <= 99) return {2, std::int64_t(id - 28) * 34};
    if ((id >= 320 && id <= 415) || (id >= 424 && id <= 519)) return {3, std::int64_t(id - 320) * 34};
    if (id >= 100 && id <= 179) return {4, std::int64_t(id - 100) * 34};
    return {0, std::int64_t(id) * 34 - 6120};
}

std::int32_t saved_word(const World& world, const SavedAt& at, int byte) {
    const std::vector<std::uint8_t>& b = world.exactBuffers[std::size_t(at.block)];
    const std::int64_t i = at.offset + byte;
    if (i < 0 || std::uint64_t(i + 1) >= b.size()) return 0;
    return std::int16_t(std::uint16_t(b[std::size_t(i)] | (b[std::size_t(i + 1)] << 8)));
}

double abs_of(std::int32_t v) { return std::fabs(double(v)); }

// The major axis of a normal (largest component), and its two minor axes.
void plane_axes(const std::int32_t n[3], int& a, int& b, int& c) {
    if (abs_of(n[0]) >= abs_of(n[1]) && abs_of(n[0]) >= abs_of(n[2])) {
        a = 0;
    } else {
        a = abs_of(n[1]) < abs_of(n[2]) ? 2 : 1;
    }
    b = a == 0 ? 1 : 0;
    c = a == 2 ? 1 : 2;
}

double norm_of(const std::int32_t n[3]) {
    return std::sqrt(((double(n[0]) * n[0] + 0) + double(n[1]) * n[1]) + double(n[2]) * n[2]);
}

}  // namespace

Vec3 rotate_quarter_turns(Vec3 v, int n) {
    for (int i = 0; i < (n & 3); ++i) v = Vec3{v.z, v.y, -v.x};
    return v;
}

Vec3 rotate_quarter_turns_back(Vec3 v, int n) {
    for (int i = 0; i < (n & 3); ++i) v = Vec3{-v.z, v.y, v.x};
    return v;
}

Vec3 rodrigues(const Vec3& k, double c, double s, const Vec3& v) {
    const double d = (k.x * v.x + k.y * v.y) + k.z * v.z;
    const Vec3 kv{k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x};
    return Vec3{(kv.x * s + v.x * c) + (k.x * d) * (1 - c), (kv.y * s + v.y * c) + (k.y * d) * (1 - c),
                (kv.z * s + v.z * c) + (k.z * d) * (1 - c)};
}

void saved_element_record(const World& world, int id, Vec3& point, Vec3& unitNormal, double rows[9]) {
    const SavedAt at = saved_at(id);
    point = Vec3{double(saved_word(world, at, 4)), double(saved_word(world, at, 6)), double(saved_word(world, at, 8))};
    const double x = saved_word(world, at, 10), y = saved_word(world, at, 12), z = saved_word(world, at, 14);
    const double len = std::sqrt(((x * x + 0) + y * y) + z * z);
    unitNormal = Vec3{x / len, y / len, z / len};
    for (int k = 0; k < 9; ++k) rows[k] = saved_word(world, at, 16 + 2 * k) * 6.103515625e-05;
}

void nearest_lattice_point_on_plane(const double p[3], const std::int32_t n[3], std::int32_t out[3]) {
    int a, b, c;
    plane_axes(n, a, b, c);
    const double L = norm_of(n);
    const double rb = js_round(p[b]), rc = js_round(p[c]);
    out[0] = out[1] = out[2] = 0;
    double best = INFINITY;
    for (int i = -6; i <= 6; ++i) {
        for (int j = -6; j <= 6; ++j) {
            const double xb = i + rb, xc = j + rc;
            const double t = p[a] - ((xb - p[b]) * n[b] + (xc - p[c]) * n[c]) / n[a];
            const double rt = js_round(t);
            const double score = (std::fabs(t - rt) * abs_of(n[a])) / L + double(std::abs(i) + std::abs(j)) * 1e-6;
            if (score < best) {
                best = score;
                out[a] = js_to_int32(rt);
                out[b] = js_to_int32(xb);
                out[c] = js_to_int32(xc);
            }
        }
    }
}

void project_to_lattice_plane(const double p[3], std::int32_t n[3], std::int32_t out[3]) {
    int a, b, c;
    plane_axes(n, a, b, c);
    const int s = abs_of(n[b]) <= abs_of(n[c]) ? b : c;
    const int t = s == b ? c : b;
    // A zero smaller minor component becomes 1, in the caller's normal too.
    if (n[s] == 0) n[s] = 1;
    const double L = norm_of(n);
    const double d = ((double(n[1]) * p[1]) + (double(n[0]) * p[0])) + (double(n[2]) * p[2]);
    nearest_lattice_point_on_plane(p, n, out);
    double e = std::fabs(d - ((double(out[1]) * n[1] + double(n[0]) * out[0]) + double(out[2]) * n[2])) / L;
    const double ra = js_round(p[a]);
    const int passes[2][2] = {{s, t}, {t, s}};
    for (const auto& pass : passes) {
        const int u = pass[0], v = pass[1];
        if (n[u] == 0) continue;
        const double rv = js_round(p[v]);
        for (int i = -2; i <= 2; ++i) {
            for (int j = -40; j <= 40; ++j) {
                const double xa = i + ra, xv = j + rv;
                const double xu = js_round(((d - n[a] * xa) - n[v] * xv) / n[u]);
                if (!(std::fabs(xu - p[u]) <= 8000)) continue;
                const double e2 = std::fabs(((d - n[a] * xa) - n[u] * xu) - n[v] * xv) / L;
                if (e2 < e) {
                    e = e2;
                    out[a] = js_to_int32(xa);
                    out[u] = js_to_int32(xu);
                    out[v] = js_to_int32(xv);
                }
            }
        }
    }
}

void write_element_plane(ExactContext& ctx, int id, const Vec3& P, const Vec3& N) {
    // The saved record.
    Vec3 Pr{}, r{};
    double rows[9];
    saved_element_record(ctx.world, id, Pr, r, rows);
    // The axis and angle that turn the saved normal onto N.
    Vec3 k{N.z * r.y - N.y * r.z, N.x * r.z - N.z * r.x, N.y * r.x - N.x * r.y};
    const double F = std::sqrt(((k.x * k.x + 0) + k.y * k.y) + k.z * k.z);
    const double o = (N.x * r.x + N.y * r.y) + N.z * r.z;
    k = F > 1e-9 ? Vec3{k.x / F, k.y / F, k.z / F} : Vec3{1, 0, 0};

    std::uint16_t words[17];
    // Angle words.
    words[0] = std::uint16_t(js_to_uint32(js_round(quick_atan2(N.x, N.y) * kRadToAngle)) & 0x3FF);
    words[1] = std::uint16_t(js_to_uint32(js_round(quick_atan2(-N.z, N.y) * kRadToAngle)) & 0x3FF);
    // Normal and point words.
    const std::int32_t N8[3] = {js_to_int32(js_round(N.x * 8192)), js_to_int32(js_round(N.y * 8192)),
                                js_to_int32(js_round(N.z * 8192))};
    std::int32_t point[3];
    if (ctx.world.phys.coll >= 1) {
        const double p[3] = {P.x, P.y, P.z};
        nearest_lattice_point_on_plane(p, N8, point);
    } else {
        point[0] = js_to_int32(js_round(P.x));
        point[1] = js_to_int32(js_round(P.y));
        point[2] = js_to_int32(js_round(P.z));
    }
    for (int i = 0; i < 3; ++i) {
        words[2 + i] = std::uint16_t(point[i]);
        words[5 + i] = std::uint16_t(N8[i]);
    }
    // Orientation words: the saved rows turned with the normal.
    for (int v = 0; v < 3; ++v) {
        const Vec3 t = rodrigues(k, o, F, Vec3{rows[3 * v], rows[3 * v + 1], rows[3 * v + 2]});
        words[8 + 3 * v] = word_of(js_round(t.x * 16384));
        words[9 + 3 * v] = word_of(js_round(t.y * 16384));
        words[10 + 3 * v] = word_of(js_round(t.z * 16384));
    }
    for (int i = 0; i < 17; ++i)
        set_lin_word(ctx.mem, ctx.base + 34 * std::uint64_t(id) + 2 * std::uint64_t(i), words[i]);
}

double element_plane_height_at(const ExactContext& ctx, int id, int y0) {
    const std::int64_t rec = element_record_address(ctx.world, id);
    const auto w = [&](int byte) { return std::int32_t(lin_sword(ctx.mem, std::uint64_t(rec + byte))); };
    const double dy = ctx.p.y - double(w(6) + y0);
    if (id < 4) return dy;
    return (((ctx.p.x - double(w(4) + ds_get(ctx.mem, ds::kTileCentreX))) * w(10) + w(12) * dy) +
            w(14) * (ctx.p.z - double(w(8) + ds_get(ctx.mem, ds::kTileCentreZ)))) *
           0.0001220703125;
}

}  // namespace rivlox
