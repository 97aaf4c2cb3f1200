// Writing an exact plane into an element record: the saved record, the
// Rodrigues turn of its orientation rows, the plane's point and normal words.
#include <cmath>
#include <cstdint>

#include "classic/classic_surface.hpp"
#include "classic/exact_element.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

// Radians to 10-bit classic angle units.
constexpr double kRadToAngle = 162.97466172610083;

// The record words: low 16 bits of ToUint32, which is also how NaN and
// out-of-range values store (0, and modulo 2^32).
std::uint16_t word_of(double v) { return std::uint16_t(js_to_uint32(v)); }

// The saved block and byte offset of an id's record.
struct SavedAt {
    // An index into `exactBuffers`, and the record's first byte within that block; the offset may
    // be negative or past the end, which `saved_word` tolerates.
    int block;
    std::int64_t offset;
};
// Records are 34 bytes apart, so an offset is the id's distance from its block's first id times
// 34. Block 3 starts at 320 and spans the gap 416-423: id 424 lies at 104 * 34 = 3536.
SavedAt saved_at(int id) {
    if (id >= 228 && id <= 275) return {1, std::int64_t(id - 228) * 34};
    if (id >= 28 && id <= 99) return {2, std::int64_t(id - 28) * 34};
    if ((id >= 320 && id <= 415) || (id >= 424 && id <= 519)) return {3, std::int64_t(id - 320) * 34};
    if (id >= 100 && id <= 179) return {4, std::int64_t(id - 100) * 34};
    // 6120 is 180 * 34, so block 0 starts at id 180. An id below 28 gets a negative offset.
    return {0, std::int64_t(id) * 34 - 6120};
}

std::int32_t saved_word(const World& world, const SavedAt& at, int byte) {
    const std::vector<std::uint8_t>& b = world.exactBuffers[std::size_t(at.block)];
    const std::int64_t i = at.offset + byte;
    // Both bytes must lie inside the block, else the word reads as 0. The sign is tested first
    // because the cast would turn a negative index into a huge one.
    if (i < 0 || std::uint64_t(i + 1) >= b.size()) return 0;
    return std::int16_t(std::uint16_t(b[std::size_t(i)] | (b[std::size_t(i + 1)] << 8)));
}

}  // namespace

// `k` must be of unit length, with `c` and `s` the cosine and sine of one angle. A quarter turn (c
// = 0, s = 1) about (0, 1, 0) takes (1, 0, 0) to (0, 0, -1).
Vec3 rodrigues(const Vec3& k, double c, double s, const Vec3& v) {
    const double d = (k.x * v.x + k.y * v.y) + k.z * v.z;
    const Vec3 kv{k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x};
    return Vec3{(kv.x * s + v.x * c) + (k.x * d) * (1 - c), (kv.y * s + v.y * c) + (k.y * d) * (1 - c),
                (kv.z * s + v.z * c) + (k.z * d) * (1 - c)};
}

// Reads the saved copy, not the live table, so turns computed from it don't build up over repeated
// writes. An all-zero normal divides 0 by 0 and comes out as NaN.
void saved_element_record(const World& world, int id, Vec3& point, Vec3& unitNormal, double rows[9]) {
    const SavedAt at = saved_at(id);
    point = Vec3{double(saved_word(world, at, 4)), double(saved_word(world, at, 6)), double(saved_word(world, at, 8))};
    const double x = saved_word(world, at, 10), y = saved_word(world, at, 12), z = saved_word(world, at, 14);
    const double len = std::sqrt(((x * x + 0) + y * y) + z * z);
    unitNormal = Vec3{x / len, y / len, z / len};
    for (int k = 0; k < 9; ++k) rows[k] = saved_word(world, at, 16 + 2 * k) * 6.103515625e-05;
}

// Fills words 2 to 7 only; the caller supplies the angle words 0 and 1 and the orientation words 8
// to 16.
void put_plane_point_and_normal(const ExactContext& ctx, const Vec3& P, const std::int32_t N8[3],
                                std::uint16_t words[17]) {
    std::int32_t point[3];
    if (ctx.world.phys.coll >= 1) {
        const double p[3] = {P.x, P.y, P.z};
        nearest_lattice_point_on_plane(p, N8, point);
    } else {
        point[0] = js_round_to_int32(P.x);
        point[1] = js_round_to_int32(P.y);
        point[2] = js_round_to_int32(P.z);
    }
    for (int i = 0; i < 3; ++i) {
        // The cast keeps the low 16 bits, so -5 is stored as 0xFFFB and reads back as -5 through a
        // signed read.
        words[2 + i] = std::uint16_t(point[i]);
        words[5 + i] = std::uint16_t(N8[i]);
    }
}

void write_element_plane(ExactContext& ctx, int id, const Vec3& P, const Vec3& N) {
    // The saved record.
    Vec3 Pr{}, r{};
    double rows[9];
    saved_element_record(ctx.world, id, Pr, r, rows);
    // The axis and angle that turn the saved normal onto N.
    Vec3 k{N.z * r.y - N.y * r.z, N.x * r.z - N.z * r.x, N.y * r.x - N.x * r.y};
    // For two unit normals the cross product's length is the sine of the angle between them and
    // the dot product its cosine, so `F` and `o` go straight into `rodrigues`.
    const double F = std::sqrt(((k.x * k.x + 0) + k.y * k.y) + k.z * k.z);
    const double o = (N.x * r.x + N.y * r.y) + N.z * r.z;
    // Nearly parallel normals give no usable axis, and dividing by `F` would blow up; with `o`
    // near 1 any unit axis leaves the rows as they were.
    k = F > 1e-9 ? Vec3{k.x / F, k.y / F, k.z / F} : Vec3{1, 0, 0};

    std::uint16_t words[17];
    // Angle words.
    words[0] = std::uint16_t(js_round_to_uint32(quick_atan2(N.x, N.y) * kRadToAngle) & 0x3FF);
    // The mask wraps negative angles into 0-1023: -45 degrees is about -128 units and is stored as
    // 896.
    words[1] = std::uint16_t(js_round_to_uint32(quick_atan2(-N.z, N.y) * kRadToAngle) & 0x3FF);
    // Normal and point words.
    const std::int32_t N8[3] = {js_round_to_int32(N.x * 8192), js_round_to_int32(N.y * 8192),
                                js_round_to_int32(N.z * 8192)};
    put_plane_point_and_normal(ctx, P, N8, words);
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

// The offset from the plane's point dotted with the normal, over 8192: a distance along the
// normal, not a vertical gap. The point words are relative to the tile centre and `y0`, which are
// added back first.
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
