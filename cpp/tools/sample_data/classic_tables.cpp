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
    w.put(rivlox::ds::kSineTable, sine, "sine table");

    // Arc tangent of i / 256 in angle units (1024 per turn): 0 .. 128.
    std::vector<int> atan;
    for (int i = 0; i <= 256; ++i) {
        const Fixed t = (Fixed(i) << kFixedBits) / 256;
        atan.push_back(int(round_ratio(fixed_atan(t), fixed_pi(), 512)));
    }
    w.put(rivlox::ds::kAtanTable, atan, "arc tangent table");

    // Steering tables: 16 rows by speed (car_speed2 / 4096, 16 mph a row),
    // columns no key, right, left, both; the angle change per frame. Fast
    // at walking pace, a third of that at top speed. At 10 frames per second
    // a frame is twice as long, so the rate doubles.
    std::vector<int> steer20, steer10;
    for (int row = 0; row < 16; ++row) {
        const int k = 24 - row;  // 24 .. 9
        for (int v : {0, k, -k, 0}) steer20.push_back(v);
        for (int v : {0, 2 * k, -2 * k, 0}) steer10.push_back(v);
    }
    w.put(rivlox::ds::kSteeringTable20, steer20, "steering table, 20 frames per second");
    w.put(rivlox::ds::kSteeringTable10, steer10, "steering table, 10 frames per second");

    // Gravity of the four wheel slots in fine units per frame squared:
    // 18 x 400 / 1049.87 = 6.86 m/s^2, the lighter gravity the classic
    // handling is tuned for.
    w.put(rivlox::ds::kGravityWords, {18, 18, 18, 18}, "wheel gravity");

    // Soft-ground drag by the number n = 1 .. 4 of wheels on surface 4: the
    // speed keeps 1 - 1/w of itself per frame (0.5 % with one wheel on the
    // grass, 2 % with all four). Never 0: the divisor must not vanish.
    w.put(rivlox::ds::kSlowdownDivisors.from(1), {200, 100, 67, 50}, "soft-ground drag");

    // Signs of the four base corners of a car box, x then z, non-zero
    // meaning minus. Corners (+,+), (+,-), (-,-), (-,+).
    w.put(rivlox::ds::kCornerSignX, {0, 0, 1, 1}, "car box corner x signs");
    w.put(rivlox::ds::kCornerSignZ, {0, 1, 1, 0}, "car box corner z signs");

    // Shape descriptors (half extents along x and z, height; no reach):
    // scenery objects at jump take-off points have no body; the start
    // gate's posts stand 504 units to either side of the start tile's
    // centre; obstacle points.
    const auto shape = [&](rivlox::DsRecord<rivlox::ShapeDesc> at, int half, int height, const char* what) {
        using namespace rivlox::shape_desc;
        w.put(at[kHalfX], std::int16_t(half), what);
        w.put(at[kHeight], std::int16_t(height), what);
        w.put(at[kHalfZ], std::int16_t(half), what);
    };
    shape(rivlox::ds::kSceneryShape, 0, 0, "scenery object shape");
    shape(rivlox::ds::kElementPostShape, 12, 180, "start gate post shape");
    shape(rivlox::ds::kElementPointShape, 10, 60, "obstacle point shape");

    // Ground heights: normal ground 0, raised ground (terrain 6) 450.
    w.put(rivlox::ds::kGroundHeights, {0, 450}, "ground heights");

    // The two 81-byte blocks that follow the track in buffer B carry a
    // recognisable pattern of their own (k, and 0x80 + k).
    std::vector<int> blockA, blockB;
    for (int k = 0; k < int(rivlox::ds::kTrackTailA.kCount); ++k) {
        blockA.push_back(k);
        blockB.push_back(0x80 + k);
    }
    w.put(rivlox::ds::kTrackTailA, blockA, "buffer B block A");
    w.put(rivlox::ds::kTrackTailB, blockB, "buffer B block B");

    // Crash events: enabled (replay gate 0, sound gate 1), values 1 for the
    // player and 2 for the opponent.
    w.put(rivlox::ds::kReplayGate, 0, "crash event gate");
    w.put(rivlox::ds::kSoundGate, 1, "crash event enable");
    w.put(rivlox::ds::kPlayerCrashValue, 1, "player crash event value");
    w.put(rivlox::ds::kOpponentCrashValue, 2, "opponent crash event value");
}

}  // namespace sample
