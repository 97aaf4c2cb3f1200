// The custom element record of a plane and the quarter turns of a piece.
#include "scene/plane_record.hpp"

#include "math/vec_math.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

constexpr double kPi = 3.141592653589793;

// A record word: Math.round, then the low 16 bits of ToUint32 (NaN gives 0).
std::uint16_t record_word(double value) { return std::uint16_t(js_round_to_uint32(value) & 0xFFFFu); }

}  // namespace

void write_plane_record(Image& image, std::uint32_t offset, const Vec3& p, const Vec3& d) {
    // The unit normal and its two angles: a tilts it towards x, b turns it
    // about x from y towards -z.
    const double length = det_hypot3(d.x, d.y, d.z);
    const Vec3 n{d.x / length, d.y / length, d.z / length};
    const double a = det_asin(js_max(-1.0, js_min(1.0, n.x)));
    const double b = det_atan2(-n.z, n.y);
    const double sa = det_sin(a), ca = det_cos(a);
    const double sb = det_sin(b), cb = det_cos(b);

    const double words[17] = {
        (a * 512) / kPi,
        (b * 512) / kPi,
        p.x,
        p.y,
        p.z,
        n.x * 8192,
        n.y * 8192,
        n.z * 8192,
        ca * 16384,
        ((-sa) * cb) * 16384,
        (sb * sa) * 16384,
        sa * 16384,
        (cb * ca) * 16384,
        ((-ca) * sb) * 16384,
        0.0 * 16384,
        sb * 16384,
        cb * 16384,
    };
    for (int i = 0; i < 17; ++i)
        set_lin_word(image, std::uint64_t(offset) + 2u * std::uint64_t(i), record_word(words[i]));
}

void rotate_quarter_turns(std::int32_t turns, double a, double b, double& outA, double& outB) {
    switch (turns) {
        case 1: outA = b, outB = -a; break;
        case 2: outA = -a, outB = -b; break;
        case 3: outA = -b, outB = a; break;
        default: outA = a, outB = b; break;
    }
}

Vec3 turn_by_piece_rotation(std::int32_t rotation, const Vec3& p) {
    switch (rotation) {
        case 1: return Vec3{p.z, p.y, -p.x};
        case 2: return Vec3{-p.x, p.y, -p.z};
        case 3: return Vec3{-p.z, p.y, p.x};
        default: return p;
    }
}

}  // namespace rivlox
