// The closed-form exact surfaces of the curved element groups: loops,
// half-pipes, banked turns, banks and spirals, optionally from a shape
// mesh's height first.
#include <cmath>
#include <cstdint>

#include "classic/exact_element.hpp"
#include "collision/shape_queries.hpp"
#include "math/vec_math.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kLoopRadius = 447;
constexpr double kLoopCentreY = 524;
constexpr double kPipeRadius = 117.9;
constexpr double kPipeAxisY = 119.5;

// "physActive" bits of the element groups.
constexpr std::int32_t kSpiralBit = 4;
constexpr std::int32_t kLoopBit = 16;
constexpr std::int32_t kPipeBit = 64;
constexpr std::int32_t kBankBit = 128;

bool in(int id, int lo, int hi) { return id >= lo && id <= hi; }
bool is_loop(int id) { return in(id, 184, 203) || in(id, 208, 227); }
bool is_spiral(int id) { return in(id, 320, 415) || in(id, 424, 519); }

bool group_on(const World& w, std::int32_t bit) { return w.phys.exactAll || (w.phys.physActive & bit) != 0; }

std::int32_t word_at(const Image& mem, std::uint64_t at) { return lin_sword(mem, at); }

// A loop: the point on the circle of radius 447 around (., 524, 0) at the
// point's angle, kept between 30 degrees and the top; the record's angles
// and rows turned about the loop's axis.
bool loop_surface(ExactContext& ctx, int id, const Vec3& Ll, int f) {
    Vec3 Pr{}, m{};
    double rows[9];
    saved_element_record(ctx.world, id, Pr, m, rows);
    const std::uint64_t rec = ctx.base + 34 * std::uint64_t(id);
    // The angle round the loop, and the point and normal there.
    const double s = id >= 204 ? -1 : 1;
    const double phi = js_max(0.5235987755982988, js_min(kPi, quick_atan2(s * Ll.z, kLoopCentreY - Ll.y)));
    const double c = quick_cos(phi), sn = quick_sin(phi);
    const Vec3 turnedPoint = rotate_quarter_turns(Pr, f);
    const Vec3 P =
        rotate_quarter_turns_back(Vec3{turnedPoint.x, kLoopCentreY - c * kLoopRadius, (s * kLoopRadius) * sn}, f);
    const Vec3 N = rotate_quarter_turns_back(Vec3{0, c, (-s) * sn}, f);
    // The turn about the loop's axis from the saved normal to N.
    const Vec3 e = rotate_quarter_turns_back(Vec3{1, 0, 0}, f);
    const double dot = (N.y * m.y + m.x * N.x) + m.z * N.z;
    const double tri = ((m.z * N.x - m.x * N.z) * e.y + (m.y * N.z - N.y * m.z) * e.x) + (N.y * m.x - m.y * N.x) * e.z;
    const double psi = quick_atan2(tri, dot);

    std::uint16_t words[17];
    // Angle words A and B move by the turn; a zero angle stays.
    const double sigma = f >= 2 ? 1 : -1;
    for (int k = 0; k < 2; ++k) {
        const int a = word_at(ctx.mem, rec + 2 * std::uint64_t(k)) & 0x3FF;
        words[k] = a == 0 ? 0 : std::uint16_t(js_round_to_uint32(((sigma * psi) * 512) / kPi + a) & 0x3FF);
    }
    const std::int32_t N8[3] = {js_round_to_int32(N.x * 8192), js_round_to_int32(c * 8192),
                                js_round_to_int32(N.z * 8192)};
    put_plane_point_and_normal(ctx, P, N8, words);
    const double cp = quick_cos(psi), sp = quick_sin(psi);
    for (int v = 0; v < 3; ++v) {
        const Vec3 t = rodrigues(e, cp, sp, Vec3{rows[3 * v], rows[3 * v + 1], rows[3 * v + 2]});
        words[8 + 3 * v] = std::uint16_t(js_round_to_uint32(t.x * 16384));
        words[9 + 3 * v] = std::uint16_t(js_round_to_uint32(t.y * 16384));
        words[10 + 3 * v] = std::uint16_t(js_round_to_uint32(t.z * 16384));
    }
    for (int i = 0; i < 17; ++i) set_lin_word(ctx.mem, rec + 2 * std::uint64_t(i), words[i]);
    return true;
}

// A half-pipe: the inside of the cylinder of radius 117.9 around the line
// y = 119.5 along z'; a point on the axis has no surface.
bool pipe_surface(ExactContext& ctx, int id, const Vec3& Ll, int f) {
    const double yc = Ll.y - kPipeAxisY;
    const double r = std::sqrt((Ll.x * Ll.x + 0) + yc * yc);
    if (r == 0 || std::isnan(r)) return false;
    const Vec3 N{-Ll.x / r, -yc / r, 0};
    const Vec3 P{(Ll.x / r) * kPipeRadius, (yc / r) * kPipeRadius + kPipeAxisY, Ll.z};
    write_element_plane(ctx, id, rotate_quarter_turns_back(P, f), rotate_quarter_turns_back(N, f));
    return true;
}

// The shape tag of a group, when the collision level and the group's bit
// allow one: "btur", "rban", "lban", "rco0", "lco0".
const char* shape_tag(const World& w, int id) {
    if (w.phys.coll < 1) return nullptr;
    if (group_on(w, kBankBit)) {
        if (in(id, 28, 99)) return "btur";
        if (in(id, 140, 179)) return "rban";
        if (in(id, 100, 139)) return "lban";
    }
    if (group_on(w, kSpiralBit)) {
        if (in(id, 424, 519)) return "rco0";
        if (in(id, 320, 415)) return "lco0";
    }
    return nullptr;
}

// A banked turn: a quarter cone about the frame point (-1024, -1024) rising
// 13/24 of a unit per unit of radius between the radii 1416 and 1656.
void banked_turn(const Vec3& Ll, Vec3& P, Vec3& N) {
    const double u = js_max(0, Ll.x + 1024), v = js_max(0, Ll.z + 1024);
    double rho = std::sqrt((u * u + 0) + v * v);
    if (rho == 0 || std::isnan(rho)) rho = 1;
    const double R = js_max(1416, js_min(1656, rho));
    const double k = std::sqrt(1.2934027777777777);
    P = Vec3{(u / rho) * R - 1024, (R - 1416) * 0.5416666666666666, (v / rho) * R - 1024};
    N = Vec3{((u / rho) * -0.5416666666666666) / k, 1 / k, ((v / rho) * -0.5416666666666666) / k};
}

// A bank: a sine ramp along z' from 0 to 130, tilted across x' by hand.
void bank(int id, const Vec3& Ll, Vec3& P, Vec3& N) {
    const double sigma = id <= 139 ? -1 : 1;
    const double t = js_max(-514, js_min(514, Ll.z));
    const double w = ((t + 334) * 1.5707963267948966) / 848;
    const double H = t <= -334 ? 0 : (t >= 514 ? 130 : quick_sin(w) * 130);
    const double G = (-334 < t && t < 514) ? quick_cos(w) * 0.24080604066431197 : 0;
    const double F = (120 - sigma * Ll.x) / 240;
    const Vec3 n{sigma * H / 240, 1, -(G * F)};
    const double len = std::sqrt(((n.x * n.x + 0) + 1) + n.z * n.z);
    P = Vec3{Ll.x, H * F, t};
    N = Vec3{n.x / len, n.y / len, n.z / len};
}

}  // namespace

bool helix_element_profile(int id, const Vec3& L, double out[6]) {
    double s, q;
    if (in(id, 424, 519)) {
        s = 1, q = (id >> 2) - 106;
    } else if (in(id, 320, 415)) {
        s = -1, q = (id >> 2) - 80;
    } else {
        return false;
    }
    // The point's angle, within half a turn of its sector's centre.
    const double g = q * 15 + 7.5;
    const double x = s * L.x;
    const double alpha = (quick_atan2(L.z, x) * 180) / kPi;
    const double A = js_max(0, js_min(360, (std::fmod((alpha - g) + 540, 360) - 180) + g));
    // The radius between the ramp's edges, and the height up the turn.
    const double R = js_max(392, js_min(632, std::sqrt((x * x + 0) + L.z * L.z)));
    const double a = A * kPi / 180;
    const double c = quick_cos(a), sn = quick_sin(a);
    const double h = A <= 345 ? (A * 19) / 15 : ((A - 345) * 13) / 15 + 437;
    const double m = ((A <= 345 ? 19.0 : 13.0) / 15 * 180) / kPi;
    out[0] = (c * R) * s;
    out[1] = h;
    out[2] = sn * R;
    const Vec3 t{m * sn, R, (-m) * c};
    const double len = std::sqrt(((t.x * t.x + 0) + R * R) + t.z * t.z);
    out[3] = (t.x / len) * s;
    out[4] = R / len;
    out[5] = t.z / len;
    return true;
}

bool exact_analytic_surface(ExactContext& ctx, int id, const Vec3& L, int f) {
    World& w = ctx.world;
    const Vec3 Ll = rotate_quarter_turns(L, f);
    const auto write = [&](const Vec3& P, const Vec3& N) {
        write_element_plane(ctx, id, rotate_quarter_turns_back(P, f), rotate_quarter_turns_back(N, f));
        return true;
    };
    // Loops and half-pipes.
    if (is_loop(id)) return group_on(w, kLoopBit) && loop_surface(ctx, id, Ll, f);
    if (in(id, 228, 275)) return group_on(w, kPipeBit) && pipe_surface(ctx, id, Ll, f);

    // A shape mesh's height under the point, when the group names one.
    if (const char* tag = shape_tag(w, id)) {
        ShapePointHit out;
        int surface = 0;
        const int r = shape_height_at(tag, Ll, out, surface);
        if (r == 1) return write(Vec3{Ll.x, 0, Ll.z}, Vec3{0, 1, 0});
        if (r == 2) {
            write(out.point, out.normal);
            if (surface != 0) ds_set(ctx.mem, ds::kGroundKind, std::uint8_t(surface));
            return true;
        }
    }

    // The closed formulas.
    Vec3 P{}, N{};
    if (in(id, 28, 99)) {
        if (!group_on(w, kBankBit)) return false;
        banked_turn(Ll, P, N);
    } else if (is_spiral(id)) {
        if (!group_on(w, kSpiralBit)) return false;
        double out[6];
        if (!helix_element_profile(id, Ll, out)) return false;
        P = Vec3{out[0], out[1], out[2]};
        N = Vec3{out[3], out[4], out[5]};
    } else if (in(id, 100, 179)) {
        if (!group_on(w, kBankBit)) return false;
        bank(id, Ll, P, N);
    } else {
        return false;
    }
    return write(P, N);
}

}  // namespace rivlox
