// Crash debris and the car events that change a car's race state.
#include <cmath>

#include "classic/car_pair.hpp"
#include "classic/classic_trig.hpp"
#include "records/classic_geometry.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

constexpr int kDebrisSlots = int(ds::kDebrisHeight.kCount);
constexpr DsTable<std::uint16_t, 48> kDebrisPairs[3] = {ds::kDebrisPairs0, ds::kDebrisPairs1, ds::kDebrisPairs2};

DsRecord<CarRecord> record_of(int car) { return car == 0 ? ds::kPlayerRecord : ds::kOpponentRecord; }

}  // namespace

// A nonzero height marks a slot as taken, so pieces go only into slots of height 0 and a full
// table gets none. Owners below 2 throw up to 18 pieces round the whole turn of 1024 units; other
// owners throw up to 8 over an arc of 192 that starts 96 units before the heading.
void spawn_crash_debris(World& world, int owner, int heading, int height) {
    Image& mem = world.memory;
    int step, factor, limit, kindBase;
    if (owner < 2) {
        step = 1024, factor = 6, limit = 18, kindBase = 4 * owner + 4;
    } else {
        heading -= 96;
        step = 192, factor = 1, limit = 8, kindBase = 0;
    }
    ds_set(mem, ds::kCrashFlag, 1);

    int free = 0;
    for (int k = 0; k < kDebrisSlots; ++k) {
        if (ds_get(mem, ds::kDebrisHeight[k]) == 0) ++free;
    }
    // The count is settled before the loop because it sets the angle between pieces. With m = 0
    // the loop body never runs, so the division by m is not reached.
    const int m = free < limit ? free : limit;
    int i = 0;
    for (int k = 0; k < kDebrisSlots && i < m; ++k) {
        if (ds_get(mem, ds::kDebrisHeight[k]) != 0) continue;
        ds_set(mem, ds::kDebrisOwner[k], std::uint8_t(owner));
        ds_set(mem, ds::kDebrisKind[k], std::uint8_t(kindBase + (i & 3)));
        // Slot k owns words 2k and 2k + 1 of each table, so 48 words serve slots 0 to 23.
        for (const DsTable<std::uint16_t, 48>& pairs : kDebrisPairs) {
            ds_set(mem, pairs[2 * k], 0);
            ds_set(mem, pairs[2 * k + 1], 0);
        }
        ds_set(mem, ds::kDebrisRandomA[k], std::uint16_t(classic_random(mem) * 4));
        ds_set(mem, ds::kDebrisRandomB[k], std::uint16_t(classic_random(mem) * 4));
        // With 18 pieces on a full turn, piece 1 lies 1024 / 18 = 56 units past the heading. The
        // mask below also folds negative headings: -96 becomes 928.
        const std::uint32_t spread = js_to_uint32(std::trunc(double(step * i) / double(m)));
        ds_set(mem, ds::kDebrisHeading[k], std::uint16_t((spread + std::uint32_t(heading)) & 0x3FF));
        const int r = classic_random(mem);
        const int h = wrap16(std::int64_t(wrap16(6 * r) >> 2) + height + 384);
        ds_set(mem, ds::kDebrisHeight[k], std::uint16_t(h));
        // The product wraps to 16 bits before the shift: h = 384 gives 2304 >> 2 = 576 with factor
        // 6, and 96 with factor 1.
        ds_set(mem, ds::kDebrisScaledHeight[k], std::uint16_t(wrap16(std::int64_t(h) * factor) >> 2));
        ++i;
    }
}

// The gates hold back only the queued event; the state changes in car_event happen either way.
void queue_crash_event(World& world, int car) {
    const Image& mem = world.memory;
    if (ds_get(mem, ds::kReplayGate) != 0 || ds_get(mem, ds::kSoundGate) == 0) return;
    const double value = ds_get(mem, car == 0 ? ds::kPlayerCrashValue : ds::kOpponentCrashValue);
    world.stepEvents.push_back(StepEvent{1, value, 0.0, 0.0, 0});
}

// The car's kCrashBmpFlag acts as a latch: once a crash, fall, stop or finish has set it, later
// events for that car return before writing anything. kCarEventRaceState leaves the flag at 0, so
// further events still get through.
void car_event(World& world, int kind, int car) {
    Image& mem = world.memory;
    const DsRecord<CarRecord> rec = record_of(car);
    const DsRecord<RaceStatus> status = ds::kRaceStatus;
    if (ds_get(mem, rec[car_record::kCrashBmpFlag]) != 0) return;
    const int fps = ds_get(mem, ds::kFramesPerSecond);
    const bool player = car == 0;
    const auto clear_speeds = [&] {
        ds_set(mem, rec[car_record::kSpeed], 0);
        ds_set(mem, rec[car_record::kSpeed2], 0);
    };
    // Must run before clear_speeds, or the noted stop speed would be 0. The end timer gets four
    // times the frame rate, 80 at 20 frames per second.
    const auto note_player_stop = [&] {
        if (!player) return;
        ds_set(mem, status[race_status::kStopSpeed], ds_get(mem, ds::kPlayerRecord[car_record::kSpeed2]));
        ds_set(mem, ds::kEndTimer, std::uint16_t(fps * 4));
    };
    switch (kind) {
        case kCarEventCrash:
        case kCarEventFall:
            ds_set(mem, rec[car_record::kCrashBmpFlag], 1);
            spawn_crash_debris(world, car, std::uint16_t(ds_get(mem, rec[car_record::kHeading])), 0);
            note_player_stop();
            queue_crash_event(world, car);
            // A plain crash keeps the car's speed words; a fall zeroes them.
            if (kind == kCarEventFall) clear_speeds();
            break;
        case kCarEventStop:
            queue_crash_event(world, car);
            ds_set(mem, rec[car_record::kCrashBmpFlag], 2);
            note_player_stop();
            clear_speeds();
            break;
        case kCarEventFinish:
            ds_set(mem, rec[car_record::kCrashBmpFlag], 3);
            if (player) {
                ds_set(mem, status[race_status::kPlayerFinishTime],
                       std::uint16_t(ds_get(mem, status[race_status::kPenaltyTime]) +
                                     ds_get(mem, status[race_status::kRaceTime]) + ds_get(mem, ds::kTimeBonus)));
                ds_set(mem, ds::kEndTimer, std::uint16_t(fps));
            } else {
                // Unlike the player's sum, the opponent's leaves out kPenaltyTime and starts no
                // end timer.
                ds_set(mem, status[race_status::kOpponentFinishTime],
                       std::uint16_t(ds_get(mem, status[race_status::kRaceTime]) + ds_get(mem, ds::kTimeBonus)));
            }
            break;
        case kCarEventRaceState:
            ds_set(mem, ds::kRaceOver, 1);
            ds_set(mem, ds::kEndTimer, 1);
            break;
        default: break;
    }
    ds_set(mem, status[player ? race_status::kPlayerEventTime : race_status::kOpponentEventTime],
           ds_get(mem, status[race_status::kRaceTime]));
    // Later player events leave a nonzero first kind in place; a fall is stored as 1.
    if (player && ds_get(mem, ds::kFirstEventKind) == 0)
        ds_set(mem, ds::kFirstEventKind, std::uint8_t(kind == kCarEventFall ? 1 : kind));
    // Comes last so that the copy includes the stop speed, finish time and event time written
    // above.
    if ((ds_get(mem, ds::kModeFlags) & 0x04) == 0) {
        ds_copy_record(mem, ds::kRaceStatus, ds::kRaceStatusCopy);
    }
}

}  // namespace rivlox
