// Crash debris and the car events that change a car's race state.
#include <cmath>

#include "classic/car_pair.hpp"
#include "classic/classic_geometry.hpp"
#include "classic/classic_trig.hpp"
#include "rivlox/det_math.hpp"
#include "world/world.hpp"

namespace rivlox {

namespace {

constexpr int kDebrisSlots = 24;
constexpr std::uint32_t kDebrisKind = 0x914F;
constexpr std::uint32_t kDebrisOwner = 0x9167;
constexpr std::uint32_t kDebrisRandomA = 0x9022;
constexpr std::uint32_t kDebrisRandomB = 0x9052;
constexpr std::uint32_t kDebrisHeading = 0x9082;
constexpr std::uint32_t kDebrisHeight = 0x90B2;  // 0 = free slot
constexpr std::uint32_t kDebrisScaledHeight = 0x90E2;
constexpr std::uint32_t kDebrisPairs[3] = {0x8D24, 0x8D84, 0x8DE4};
constexpr std::uint32_t kCrashFlag = 0x914E;

constexpr std::uint32_t kFramesPerSecond = 0x9260;

std::uint32_t record_of(int car) { return car == 0 ? kPlayerRecord : kOpponentRecord; }

}  // namespace

void spawn_crash_debris(World& world, int owner, int heading, int height) {
    Image& mem = world.memory;
    int step, factor, limit, kindBase;
    if (owner < 2) {
        step = 1024, factor = 6, limit = 18, kindBase = 4 * owner + 4;
    } else {
        heading -= 96;
        step = 192, factor = 1, limit = 8, kindBase = 0;
    }
    set_ds_byte(mem, kCrashFlag, 1);

    int free = 0;
    for (int k = 0; k < kDebrisSlots; ++k) {
        if (ds_word(mem, kDebrisHeight + 2u * std::uint32_t(k)) == 0) ++free;
    }
    const int m = free < limit ? free : limit;
    int i = 0;
    for (int k = 0; k < kDebrisSlots && i < m; ++k) {
        const std::uint32_t uk = std::uint32_t(k);
        if (ds_word(mem, kDebrisHeight + 2u * uk) != 0) continue;
        set_ds_byte(mem, kDebrisOwner + uk, std::uint8_t(owner));
        set_ds_byte(mem, kDebrisKind + uk, std::uint8_t(kindBase + (i & 3)));
        for (const std::uint32_t pairs : kDebrisPairs) {
            set_ds_word(mem, pairs + 4u * uk, 0);
            set_ds_word(mem, pairs + 4u * uk + 2, 0);
        }
        set_ds_word(mem, kDebrisRandomA + 2u * uk, std::uint16_t(classic_random(mem) * 4));
        set_ds_word(mem, kDebrisRandomB + 2u * uk, std::uint16_t(classic_random(mem) * 4));
        const std::uint32_t spread = js_to_uint32(std::trunc(double(step * i) / double(m)));
        set_ds_word(mem, kDebrisHeading + 2u * uk, std::uint16_t((spread + std::uint32_t(heading)) & 0x3FF));
        const int r = classic_random(mem);
        const int h = wrap16(std::int64_t(wrap16(6 * r) >> 2) + height + 384);
        set_ds_word(mem, kDebrisHeight + 2u * uk, std::uint16_t(h));
        set_ds_word(mem, kDebrisScaledHeight + 2u * uk, std::uint16_t(wrap16(std::int64_t(h) * factor) >> 2));
        ++i;
    }
}

void queue_crash_event(World& world, int car) {
    const Image& mem = world.memory;
    if (ds_byte(mem, 0x9D48) != 0 || ds_byte(mem, 0xA268) == 0) return;
    const double value = ds_word(mem, car == 0 ? 0x81F4 : 0x891C);
    world.stepEvents.push_back(StepEvent{1, value, 0.0, 0.0, 0});
}

void car_event(World& world, int kind, int car) {
    Image& mem = world.memory;
    const std::uint32_t rec = record_of(car);
    if (ds_byte(mem, rec + 201) != 0) return;
    const int fps = ds_word(mem, kFramesPerSecond);
    const bool player = car == 0;
    const auto clear_speeds = [&] {
        for (std::uint32_t o = 42; o <= 45; ++o) set_ds_byte(mem, rec + o, 0);
    };
    const auto note_player_stop = [&] {
        if (!player) return;
        set_ds_word(mem, 0x8E70, ds_word(mem, kPlayerRecord + 44));
        set_ds_word(mem, 0x8E5E, std::uint16_t(fps * 4));
    };
    switch (kind) {
        case kCarEventCrash:
        case kCarEventFall:
            set_ds_byte(mem, rec + 201, 1);
            spawn_crash_debris(world, car, ds_word(mem, rec + 24), 0);
            note_player_stop();
            queue_crash_event(world, car);
            if (kind == kCarEventFall) clear_speeds();
            break;
        case kCarEventStop:
            queue_crash_event(world, car);
            set_ds_byte(mem, rec + 201, 2);
            note_player_stop();
            clear_speeds();
            break;
        case kCarEventFinish:
            set_ds_byte(mem, rec + 201, 3);
            if (player) {
                set_ds_word(mem, 0x8E66, std::uint16_t(ds_word(mem, 0x8E6E) + ds_word(mem, 0x8E64) + ds_word(mem, 0xA2B4)));
                set_ds_word(mem, 0x8E5E, std::uint16_t(fps));
            } else {
                set_ds_word(mem, 0x8E68, std::uint16_t(ds_word(mem, 0x8E64) + ds_word(mem, 0xA2B4)));
            }
            break;
        case kCarEventRaceState:
            set_ds_word(mem, 0x8E5C, 1);
            set_ds_word(mem, 0x8E5E, 1);
            break;
        default:
            break;
    }
    set_ds_word(mem, player ? 0x8E6A : 0x8E6C, ds_word(mem, 0x8E64));
    if (player && ds_byte(mem, 0x911A) == 0) set_ds_byte(mem, 0x911A, std::uint8_t(kind == kCarEventFall ? 1 : kind));
    if ((ds_byte(mem, 0x81F6) & 0x04) == 0) {
        for (std::uint32_t i = 0; i < 22; ++i) set_ds_byte(mem, 0x8BD8 + i, ds_byte(mem, 0x8E60 + i));
    }
}

}  // namespace rivlox
