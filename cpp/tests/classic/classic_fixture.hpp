#pragma once
// Small hand-made memory images for the classic routines: the sine and arc
// tangent tables; support/ds_put.hpp writes the data segment's places.

#include <cmath>
#include <cstdint>

#include "classic/classic_trig.hpp"
#include "rivlox/memory_map.hpp"
#include "support/ds_put.hpp"

namespace rivlox::test {

// The quarter-turn sine table (257 words, 16384 = 1.0) and the arc tangent
// table (257 bytes, angle units of 1024 per turn for ratios 0 .. 1).
inline void write_trig_tables(Image& mem) {
    const double pi = 3.14159265358979323846;
    for (int i = 0; i <= 256; ++i) {
        const int s = int(std::lround(std::sin(double(i) / 256.0 * pi / 2.0) * 16384.0));
        ds_set(mem, ds::kSineTable[i], std::uint16_t(s));
        const int a = int(std::lround(std::atan(double(i) / 256.0) * 1024.0 / (2.0 * pi)));
        ds_set(mem, ds::kAtanTable[i], std::uint8_t(a));
    }
}

inline Image trig_image() {
    Image mem(kMinImageSize, 0);
    write_trig_tables(mem);
    return mem;
}

}  // namespace rivlox::test
