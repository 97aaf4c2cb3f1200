// Rotation matrices from classic car angles (1024 units per turn) and the
// conversions between those angles and orientation quaternions. Every
// product with a zero entry is evaluated on purpose: it turns an infinity
// into NaN as the stored results expect.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "math/vec_math.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

constexpr double k = kClassicAngleToRad;

// The first product of a rotation, (Ra Rb) or (Rc Rb), depends on two of
// the three angles: the last two are kept for the thread by their bits (a
// yaw turn has the same zero roll and pitch every sub-step, between car
// rotations whose angles change); a new pair takes the place used less lately.
struct PairProduct {
    std::uint64_t key[3] = {};
    double m[9] = {};
    bool used = false;
};

void rotation_of_angles(double out[9], double a, double b, double c, int order) {
    thread_local PairProduct pairs[2];
    thread_local int older = 0;
    const bool yawFirst = (order & 1) != 0;
    const double first = yawFirst ? c : a;
    std::uint64_t key[3];
    std::memcpy(&key[0], &first, sizeof first);
    std::memcpy(&key[1], &b, sizeof b);
    key[2] = yawFirst ? 1 : 0;
    int at = -1;
    for (int w = 0; w < 2; ++w) {
        const PairProduct& e = pairs[w];
        if (e.used && e.key[0] == key[0] && e.key[1] == key[1] && e.key[2] == key[2]) at = w;
    }
    if (at < 0) {
        at = older;
        PairProduct& e = pairs[at];
        double sf, cf, sb, cb;
        quick_sin_cos(first * k, sf, cf);
        quick_sin_cos(b * k, sb, cb);
        const double rb[9] = {1.0, 0.0, 0.0, 0.0, cb, sb, 0.0, -sb, cb};  // about the lateral axis
        if (yawFirst) {
            const double rc[9] = {cf, 0.0, -sf, 0.0, 1.0, 0.0, sf, 0.0, cf};  // about the vertical axis
            mat3_mul(e.m, rc, rb);
        } else {
            const double ra[9] = {cf, sf, 0.0, -sf, cf, 0.0, 0.0, 0.0, 1.0};  // about the forward axis
            mat3_mul(e.m, ra, rb);
        }
        std::memcpy(e.key, key, sizeof key);
        e.used = true;
    }
    older = 1 - at;
    const PairProduct& pair = pairs[at];
    double sl, cl;
    if (yawFirst) {
        quick_sin_cos(a * k, sl, cl);
        const double ra[9] = {cl, sl, 0.0, -sl, cl, 0.0, 0.0, 0.0, 1.0};
        mat3_mul(out, pair.m, ra);
    } else {
        quick_sin_cos(c * k, sl, cl);
        const double rc[9] = {cl, 0.0, -sl, 0.0, 1.0, 0.0, sl, 0.0, cl};
        mat3_mul(out, pair.m, rc);
    }
}

// The last rotations made on this thread, by the bits of their angles: a
// sub-step builds the car's rotation from the same angles in the step, the
// move and the checks after it. A function of the bits alone, so it serves
// every World stepped on the thread alike.
struct RotationMemo {
    static constexpr int kEntries = 4;
    struct Entry {
        std::uint64_t key[4] = {};
        double m[9] = {};
        bool used = false;
    };
    Entry entries[kEntries];
    int next = 0;
};

}  // namespace

void rot_y_matrix(double out[9], double a) {
    // The last angle's sine and cosine, kept for the thread by its bits: the
    // wheels of a sub-step turn by the same angle one after another.
    thread_local std::uint64_t lastKey = 0;
    thread_local double lastS = 0, lastC = 0;
    thread_local bool held = false;
    std::uint64_t key;
    std::memcpy(&key, &a, sizeof key);
    double s, c;
    if (held && key == lastKey) {
        s = lastS, c = lastC;
    } else {
        quick_sin_cos(a * k, s, c);
        lastKey = key, lastS = s, lastC = c, held = true;
    }
    const double m[9] = {c, 0.0, -s, 0.0, 1.0, 0.0, s, 0.0, c};
    for (int i = 0; i < 9; ++i) out[i] = m[i];
}

void rotation_from_car_angles(double out[9], double a, double b, double c, int order) {
    thread_local RotationMemo memo;
    std::uint64_t key[4];
    std::memcpy(&key[0], &a, sizeof a);
    std::memcpy(&key[1], &b, sizeof b);
    std::memcpy(&key[2], &c, sizeof c);
    key[3] = std::uint64_t(std::int64_t(order));
    for (const RotationMemo::Entry& e : memo.entries) {
        if (e.used && e.key[0] == key[0] && e.key[1] == key[1] && e.key[2] == key[2] && e.key[3] == key[3]) {
            std::memcpy(out, e.m, sizeof e.m);
            return;
        }
    }
    RotationMemo::Entry& e = memo.entries[memo.next];
    memo.next = (memo.next + 1) % RotationMemo::kEntries;
    rotation_of_angles(e.m, a, b, c, order);
    std::memcpy(e.key, key, sizeof key);
    e.used = true;
    std::memcpy(out, e.m, sizeof e.m);
}

Quat quat_from_car_angles(double heading, double pitch, double roll) {
    double m[9];
    rotation_from_car_angles(m, -roll, -pitch, -heading, 0);
    // Trace method; s = 2 sqrt(...) as the root added to itself.
    const double tr = (m[4] + m[0]) + m[8];
    double w, x, y, z;
    if (tr > 0.0) {
        const double r = std::sqrt(tr + 1.0);
        const double s = r + r;
        w = s * 0.25;
        x = (m[5] - m[7]) / s;
        y = (m[6] - m[2]) / s;
        z = (m[1] - m[3]) / s;
    } else if (m[0] > m[4] && m[0] > m[8]) {
        const double r = std::sqrt(((m[0] + 1.0) - m[4]) - m[8]);
        const double s = r + r;
        w = (m[5] - m[7]) / s;
        x = s * 0.25;
        y = (m[3] + m[1]) / s;
        z = (m[6] + m[2]) / s;
    } else if (m[4] > m[8]) {
        const double r = std::sqrt(((m[4] + 1.0) - m[0]) - m[8]);
        const double s = r + r;
        w = (m[6] - m[2]) / s;
        x = (m[3] + m[1]) / s;
        y = s * 0.25;
        z = (m[7] + m[5]) / s;
    } else {
        const double r = std::sqrt(((m[8] + 1.0) - m[0]) - m[4]);
        const double s = r + r;
        w = (m[1] - m[3]) / s;
        x = (m[6] + m[2]) / s;
        y = (m[7] + m[5]) / s;
        z = s * 0.25;
    }
    return quat_normalize(Quat{w, x, y, z});
}

ClassicAngles classic_angles_from_orientation(const Quat& q) {
    const Vec3 f = quat_rotate(q, Vec3{0.0, 0.0, 1.0});
    const Vec3 r = quat_rotate(q, Vec3{1.0, 0.0, 0.0});
    ClassicAngles out;
    out.heading = std::fmod(std::fmod(quick_atan2(-f.x, f.z) / k, 1024.0) + 1024.0, 1024.0);

    const double h = out.heading * k;
    double sh, ch;
    quick_sin_cos(h, sh, ch);
    out.pitch = quick_atan2((f.y * 0.0 - sh * f.x) + ch * f.z, -((f.x * 0.0 + f.y) + f.z * 0.0)) / k - 256.0;

    const double p = out.pitch * k;
    const double a = (r.x * 0.0 + r.y) + r.z * 0.0;
    const double b = (ch * r.x + r.y * 0.0) + sh * r.z;
    const double c = (r.y * 0.0 - sh * r.x) + ch * r.z;
    const double xx = (a * quick_cos(p) + b * 0.0) + (-quick_sin(p)) * c;
    const double yy = (a * 0.0 + b) + c * 0.0;
    out.roll = quick_atan2(yy, xx) / k - 256.0;
    return out;
}

}  // namespace rivlox
