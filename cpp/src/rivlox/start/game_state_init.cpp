// The classic race start: counters, frame-rate constants, camera and the two
// cars on the start line.
#include <cstdint>

#include "classic/classic_trig.hpp"
#include "start/fatal.hpp"
#include "start/game_state.hpp"
#include "rivlox/track_check.hpp"

namespace rivlox {

namespace {

using namespace game_state_ds;

// v / 65536 rounded with halves upward: (v >> 16) + bit 15 of v, 16-bit.
int round16(std::int32_t v) { return wrap16((v >> 16) + ((v >> 15) & 1)); }

int scaled_sin(const Image& mem, int angle, int scale) {
    return round16(std::int32_t(classic_sin(mem, angle)) * scale);
}

// The start tile and heading as the track check left them.
struct StartTile {
    int heading;  // unsigned word
    int col;
    int onHill;
    int row;
    int height;
};

StartTile start_tile(const Image& mem) {
    StartTile s;
    s.heading = ds_word(mem, track_check_ds::kStartHeading);
    s.col = ds_sbyte(mem, track_check_ds::kStartColumn);
    s.onHill = ds_sbyte(mem, track_check_ds::kStartOnHill);
    s.row = ds_sbyte(mem, track_check_ds::kStartRow);
    s.height = ds_sword(mem, kGroundHeights + 2 * s.onHill);
    return s;
}

void set_record_dword(Image& mem, std::uint32_t at, std::int32_t v) {
    set_ds_word(mem, at, std::uint16_t(std::uint32_t(v)));
    set_ds_word(mem, at + 2, std::uint16_t(std::uint32_t(v) >> 16));
}

// Clears the flag bytes of the records at the far pointer DS:0xA2B0: 110 of
// them at D000:0000, else 20, 1120 bytes apart, the offset carried into the
// segment.
void clear_object_flags(Image& mem) {
    const FarPtr p = ds_farptr(mem, kObjectBlocks);
    const int n = (p.segment == 0xD000 && p.offset == 0) ? 110 : 20;
    for (int i = 0; i < n; ++i) {
        const std::uint32_t o = std::uint32_t(p.offset) + 1012u + 1120u * std::uint32_t(i);
        const std::uint16_t segment = std::uint16_t(p.segment + (o >> 16) * 0x1000u);
        set_lin_byte(mem, FarPtr{std::uint16_t(o), segment}.linear(), 0);
    }
}

}  // namespace

void write_car_start_fields(Image& mem, std::uint32_t record, std::uint32_t block, int gearbox, std::int32_t x64,
                            std::int32_t y64, std::int32_t z64, int heading) {
    auto word = [&](std::uint32_t at, int v) { set_ds_word(mem, record + at, std::uint16_t(v)); };
    auto byte = [&](std::uint32_t at, int v) { set_ds_byte(mem, record + at, std::uint8_t(v)); };
    const int idleRpm = ds_word(mem, block + 6);
    const int gearRatio = ds_word(mem, block + 16);
    const int knobX = ds_word(mem, block + 32);
    const int knobY = ds_word(mem, block + 34);

    set_record_dword(mem, record + 0, x64);
    set_record_dword(mem, record + 4, std::int32_t(std::uint32_t(y64) + 512u));
    set_record_dword(mem, record + 8, z64);
    set_record_dword(mem, record + 12, x64);
    set_record_dword(mem, record + 16, y64);
    set_record_dword(mem, record + 20, z64);
    word(24, heading);
    word(26, 0);
    word(28, 0);
    word(30, 0);  // car_pseudoGravity
    word(32, 0);  // car_steeringAngle
    word(34, idleRpm);  // car_currpm, car_lastrpm, car_idlerpm2
    word(36, idleRpm);
    word(38, idleRpm);
    word(40, 0);
    word(42, 0);  // car_speed, car_speed2, car_lastspeed
    word(44, 0);
    word(46, 0);
    word(48, gearRatio);       // car_gearratio
    word(50, gearRatio >> 8);  // car_gearratioshr8
    word(52, knobX);           // car_knob_x
    word(54, 0);               // car_36MwhlAngle
    word(56, knobY);           // car_knob_y
    word(58, knobX);           // car_knob_x2
    word(60, knobY);           // car_knob_y2
    for (std::uint32_t at = 62; at <= 68; at += 2) word(at, 0);
    word(70, 1000);  // car_surfacegrip_sum
    for (std::uint32_t at = 72; at < 116; ++at) byte(at, 0);
    // The eight per-wheel vectors start at the car's position.
    const int x = wrap16(x64 >> 6), y = wrap16(y64 >> 6), z = wrap16(z64 >> 6);
    for (std::uint32_t k = 0; k < 8; ++k) {
        word(116 + 6 * k, x);
        word(118 + 6 * k, y);
        word(120 + 6 * k, z);
    }
    byte(188, 0);  // car_is_braking, car_is_accelerating
    byte(189, 0);
    byte(190, 1);  // car_current_gear
    byte(191, 2);  // car_sumSurfFrontWheels, car_sumSurfRearWheels, car_sumSurfAllWheels
    byte(192, 2);
    byte(193, 4);
    for (std::uint32_t at = 194; at <= 197; ++at) byte(at, 1);
    for (std::uint32_t at = 198; at <= 203; ++at) byte(at, 0);
    byte(204, gearbox);  // car_transmission
    byte(205, 0);
    byte(206, 0);  // step counter
    byte(207, 1);  // field_CF
}

void place_start_car(Image& mem, std::uint32_t record, std::uint32_t block, int gearbox, int sideAngle) {
    const StartTile s = start_tile(mem);
    const int a = s.heading;
    const int x = wrap16(ds_word(mem, track_check_ds::kColumnX + 2 * s.col) + scaled_sin(mem, a + 0x200, 840) +
                         scaled_sin(mem, a + sideAngle, 144));
    const int z = wrap16(ds_word(mem, track_check_ds::kRowZ + 2 * s.row) + scaled_sin(mem, a + 0x300, 840) +
                         scaled_sin(mem, a + sideAngle + 0x100, 144));
    const int y = wrap16(s.height);
    write_car_start_fields(mem, record, block, gearbox, x * 64, y * 64, z * 64, (-a) & 0xFFFF);
}

void init_game_state(Image& mem) {
    set_ds_word(mem, 0xA2B4, 0);
    clear_object_flags(mem);

    const int f = ds_sword(mem, kFramesPerSecond);
    set_ds_byte(mem, kSteeringTable, f == 10 ? 74 : 10);
    set_ds_byte(mem, kSteeringTable + 1, 6);
    set_ds_word(mem, kRaceFrames, std::uint16_t(f * 30));
    if (f == 0) throw Fatal(kNoFrameRateText);
    set_ds_word(mem, kFrameTime, std::uint16_t(100 / f));

    set_ds_byte(mem, 0x931A, 1);
    set_ds_byte(mem, 0x9DBF, 2);
    set_ds_word(mem, 0x7592, 0);
    set_ds_byte(mem, 0x926A, 0);
    set_ds_byte(mem, 0x81CC, 0);
    set_ds_word(mem, 0x965A, 0);
    set_ds_byte(mem, 0x9118, 1);
    set_ds_word(mem, 0x8E5E, 1);
    set_ds_byte(mem, 0x9119, 0);
    set_ds_byte(mem, 0x911A, 0);
    set_ds_word(mem, 0x8E5C, 0);
    set_ds_word(mem, 0x9018, 0);
    set_ds_byte(mem, 0x911B, 0);
    set_ds_byte(mem, 0x911C, 0);
    for (std::uint32_t at = 0x911E; at <= 0x914D; ++at) set_ds_byte(mem, at, 0);
    for (std::uint32_t at = 0x90B2; at <= 0x90E1; ++at) set_ds_byte(mem, at, 0);

    // Camera start: behind and beside the start tile.
    const StartTile s = start_tile(mem);
    const int a = s.heading;
    set_ds_word(mem, kCamera, std::uint16_t(scaled_sin(mem, a + 0x200, 16384) + scaled_sin(mem, a + 0x300, 2048) +
                                            s.col * 1024));
    set_ds_word(mem, kCamera + 2, std::uint16_t(s.height + 960));
    set_ds_word(mem, kCamera + 4, std::uint16_t(scaled_sin(mem, a + 0x300, 16384) +
                                                scaled_sin(mem, a + 0x400, 2048) +
                                                ds_word(mem, track_check_ds::kRowZ2 + 2 * s.row)));
    for (std::uint32_t copy : {0x8E4Au, 0x8E50u, 0x8E56u})
        for (std::uint32_t k = 0; k < 6; ++k) set_ds_byte(mem, copy + k, ds_byte(mem, kCamera + k));
    for (std::uint32_t at = 0x8E60; at <= 0x8E63; ++at) set_ds_byte(mem, at, 0);
    for (std::uint32_t at = 0x8E64; at <= 0x8E74; at += 2) set_ds_word(mem, at, 0);

    place_start_car(mem, kPlayerRecord, kPlayerBlock, ds_sbyte(mem, 0x9239), 0x100);

    set_ds_word(mem, 0x9016, 0);
    for (std::uint32_t at : {0x9181u, 0x9182u, 0x917Fu, 0x9180u}) set_ds_byte(mem, at, 0);
    set_ds_word(mem, 0x901A, std::uint16_t(s.col));
    set_ds_word(mem, 0x901C, std::uint16_t(s.col));
    set_ds_word(mem, 0x901E, std::uint16_t(s.row));
    set_ds_word(mem, 0x9020, std::uint16_t(s.row));

    // The player's first target: its step counter is record byte 206, its
    // path position record byte 74.
    const int playerStep = ds_byte(mem, kPlayerRecord + 206);
    set_ds_byte(mem, kPlayerRecord + 206, std::uint8_t(playerStep + 1));
    opponent_waypoint(mem, ds_word(mem, kPlayerRecord + 74), kPlayerTarget, playerStep, 0);

    place_start_car(mem, kOpponentRecord, kOpponentBlock, 1, 0x300);

    if (ds_byte(mem, kOpponentNumber) != 0) {
        const int step = ds_byte(mem, kOpponentRecord + 206);
        set_ds_byte(mem, kOpponentRecord + 206, std::uint8_t(step + 1));
        const std::uint32_t position = ds_word(mem, kOpponentRecord + 74);
        const int entry = far_word(mem, ds_farptr(mem, kOpponentRoute), 2 * position);
        opponent_waypoint(mem, entry, kOpponentTarget, step, kTargetSpeed);
    }
    set_ds_byte(mem, 0x914E, 0);
}

}  // namespace rivlox
