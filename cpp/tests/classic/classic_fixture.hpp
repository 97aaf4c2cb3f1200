#pragma once
// Small hand-made memory images for the classic routines: the sine and arc
// tangent tables and helpers to poke words and bytes of the data segment.

#include <cmath>
#include <cstdint>

#include "classic/classic_trig.hpp"
#include "rivlox/image.hpp"

namespace rivlox::test {

// The quarter-turn sine table (257 words, 16384 = 1.0) and the arc tangent
// table (257 bytes, angle units of 1024 per turn for ratios 0 .. 1).
inline void write_trig_tables(Image& mem) {
    const double pi = 3.14159265358979323846;
    for (int i = 0; i <= 256; ++i) {
        const int s = int(std::lround(std::sin(double(i) / 256.0 * pi / 2.0) * 16384.0));
        set_ds_word(mem, kClassicSineTable + 2u * std::uint32_t(i), std::uint16_t(s));
        const int a = int(std::lround(std::atan(double(i) / 256.0) * 1024.0 / (2.0 * pi)));
        set_ds_byte(mem, kClassicAtanTable + std::uint32_t(i), std::uint8_t(a));
    }
}

inline Image trig_image() {
    Image mem(kMinImageSize, 0);
    write_trig_tables(mem);
    return mem;
}

inline void put_word(Image& mem, std::uint32_t ds, int v) { set_ds_word(mem, ds, std::uint16_t(v)); }
inline void put_byte(Image& mem, std::uint32_t ds, int v) { set_ds_byte(mem, ds, std::uint8_t(v)); }

}  // namespace rivlox::test
