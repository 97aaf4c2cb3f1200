/*
 * Reads sines and arc tangents from tables in the image and builds distances on them. An arc
 * tangent folds its vector into one octant, looks up the ratio of the smaller to the larger
 * component and unfolds the angle again. A distance takes that angle and divides one component by
 * its sine or cosine.
 */
#include "classic/classic_trig.hpp"

#include <cmath>

namespace rivlox {

namespace {

std::int16_t sine_word(const Image& mem, int index) { return ds_get(mem, ds::kSineTable[index]); }

int abs16(int v) { return v < 0 ? -v : v; }

}  // namespace

std::int16_t classic_sin(const Image& mem, int angle) {
    const int i = angle & 0xFF;
    const int q = (angle >> 8) & 3;
    switch (q) {
        case 0: return sine_word(mem, i);
        // The second quarter reads the table backwards: angle 300 has i = 44 and takes word 212,
        // and i = 0 takes word 256, the last of the 257.
        case 1: return sine_word(mem, 256 - i);
        case 2: return std::int16_t(wrap16(-int(sine_word(mem, i))));
        default: return std::int16_t(wrap16(-int(sine_word(mem, 256 - i))));
    }
}

int classic_atan2(const Image& mem, int a, int b) {
    const int sa = std::int16_t(std::uint16_t(a));
    const int sb = std::int16_t(std::uint16_t(b));
    const int aa = abs16(sa);
    const int ab = abs16(sb);
    int octant = 0;
    if (sa < 0) octant |= 4;
    if (sb < 0) octant |= 2;
    if (aa > ab) octant |= 1;

    int r;
    if (aa == ab) {
        if (aa == 0) return 0;
        r = 128;
    } else {
        const int lo = aa < ab ? aa : ab;
        const int hi = aa < ab ? ab : aa;
        // The ratio in 1/65536 steps, rounded to 1/256 by its low byte.
        const int x = int(std::floor(double(lo) * 65536.0 / double(hi)));
        // A ratio just under 1 can round up to k = 256: 32767 over 32768 gives x = 65534, which
        // needs the table's 257th entry.
        const int k = ((x & 0xFF) >= 128 ? x + 256 : x) >> 8;
        r = ds_get(mem, ds::kAtanTable[k]);
    }
    // Equal components leave the lowest bit clear: (5, -5) is octant 2 with r = 128, so the angle
    // is 384.
    switch (octant) {
        case 0: return r;
        case 1: return 256 - r;
        case 2: return 512 - r;
        case 3: return r + 256;
        case 4: return -r;
        case 5: return r - 256;
        case 6: return r - 512;
        default: return -256 - r;
    }
}

std::uint16_t classic_distance(const Image& mem, int a, int b) {
    const int sa = std::int16_t(std::uint16_t(a));
    const int sb = std::int16_t(std::uint16_t(b));
    int d = abs16(classic_atan2(mem, sa, sb));
    if (d >= 256) d = 512 - d;
    double q;
    // Up to 128 units from the b axis b is the larger component, beyond that a; dividing the
    // larger one avoids a divisor near 0.
    if (d <= 128) {
        const double c = double(std::uint16_t(classic_sin(mem, d + 256)));
        q = std::floor((double(abs16(sb)) * 16384.0) / c);
    } else {
        const double s = double(std::uint16_t(classic_sin(mem, d)));
        q = std::floor((double(abs16(sa)) * 16384.0) / s);
    }
    // A zero table word gives infinity; the classic register keeps only 16 bits.
    if (!(q >= 0.0 && q < 4294967296.0)) return 0;
    return std::uint16_t(std::uint32_t(q) & 0xFFFFu);
}

}  // namespace rivlox
