// The classic routines' fixed tables in the data segment.
#include <vector>

#include "fixed_math.hpp"
#include "sample_parts.hpp"

namespace sample {

int sine_table_value(int i) {
    const Fixed x = fixed_pi() * i / 512;
    return int(round_scaled(fixed_sin(x), 16384));
}

void write_classic_tables(ImageWriter& w) {
    // Sine of a quarter turn in 257 steps, 16384 = 1.0.
    std::vector<int> sine;
    for (int i = 0; i <= 256; ++i) sine.push_back(sine_table_value(i));
    w.ds_words(0x4C84, sine, "sine table");

    // Arc tangent of i / 256 in angle units (1024 per turn): 0 .. 128.
    std::vector<std::uint8_t> atan;
    for (int i = 0; i <= 256; ++i) {
        const Fixed t = (Fixed(i) << kFixedBits) / 256;
        atan.push_back(std::uint8_t(round_ratio(fixed_atan(t), fixed_pi(), 512)));
    }
    w.ds_bytes(0x3950, atan, "arc tangent table");

    // Steering tables: 16 rows by speed (car_speed2 / 4096, 16 mph a row),
    // columns no key, right, left, both; the angle change per frame. Fast
    // at walking pace, a third of that at top speed. At 10 frames per second
    // a frame is twice as long, so the rate doubles.
    std::vector<std::uint8_t> steer20, steer10;
    for (int row = 0; row < 16; ++row) {
        const int k = 24 - row;  // 24 .. 9
        for (int v : {0, k, -k, 0}) steer20.push_back(std::uint8_t(v));
        for (int v : {0, 2 * k, -2 * k, 0}) steer10.push_back(std::uint8_t(v));
    }
    w.ds_bytes(0x060A, steer20, "steering table, 20 frames per second");
    w.ds_bytes(0x064A, steer10, "steering table, 10 frames per second");

    // Gravity of the four wheel slots in fine units per frame squared:
    // 18 x 400 / 1049.87 = 6.86 m/s^2, the lighter gravity the classic
    // handling is tuned for.
    w.ds_words(0x0602, {18, 18, 18, 18}, "wheel gravity");

    // Soft-ground drag by the number n = 1 .. 4 of wheels on surface 4: the
    // speed keeps 1 - 1/w of itself per frame (0.5 % with one wheel on the
    // grass, 2 % with all four). Never 0: the divisor must not vanish.
    w.ds_words(0x068A, {200, 100, 67, 50}, "soft-ground drag");

    // Signs of the four base corners of a car box: x sign of corner c at
    // 0x694 + 2c, z sign at 0x69C + 2c, non-zero meaning minus. Corners
    // (+,+), (+,-), (-,-), (-,+).
    w.ds_words(0x0694, {0, 0, 1, 1, 0, 1, 1, 0}, "car box corner signs");

    // Shape descriptors (half length, height, half width): scenery objects
    // at jump take-off points have no body; the start gate's posts stand
    // 504 units to either side of the start tile's centre; obstacle points.
    w.ds_words(0x05EA, {0, 0, 0}, "scenery object shape");
    w.ds_words(0x05F2, {12, 180, 12}, "start gate post shape");
    w.ds_words(0x05FA, {10, 60, 10}, "obstacle point shape");

    // Ground heights: normal ground 0, raised ground (terrain 6) 450.
    w.ds_words(0x0178, {0, 450}, "ground heights");

    // The two 81-byte blocks that follow the track in buffer B carry a
    // recognisable pattern of their own (k, and 0x80 + k).
    std::vector<std::uint8_t> blockA, blockB;
    for (int k = 0; k < 81; ++k) {
        blockA.push_back(std::uint8_t(k));
        blockB.push_back(std::uint8_t(0x80 + k));
    }
    w.ds_bytes(0x009C, blockA, "buffer B block A");
    w.ds_bytes(0x00EE, blockB, "buffer B block B");

    // Crash events: enabled (0x9D48 = 0, 0xA268 = 1), values 1 for the
    // player and 2 for the opponent.
    w.ds_byte(0x9D48, 0, "crash event gate");
    w.ds_byte(0xA268, 1, "crash event enable");
    w.ds_word(0x81F4, 1, "player crash event value");
    w.ds_word(0x891C, 2, "opponent crash event value");
}

}  // namespace sample
