/*
 * Checks the car-to-car code against values worked out by hand: the overlap test, the collision
 * response, the crash debris and the car events. Each test builds its own world with `pair_world`,
 * writes the words the call will read into the memory image, makes the call and reads the changed
 * words back. Nothing is shared between tests, but within one test the later cases run on the
 * memory the earlier ones left, so their order matters. Where a call must change nothing, the
 * whole image is compared with a copy taken before it.
 */
#include "classic/car_pair.hpp"

#include <gtest/gtest.h>

#include "classic_track_fixture.hpp"

namespace rivlox {
namespace {

using test::put;
using test::put_shape;

constexpr DsRecord<ShapeDesc> kShapeA = test::kScratchShapeA;
constexpr DsRecord<ShapeDesc> kShapeB = test::kScratchShapeB;

std::unique_ptr<World> pair_world() {
    auto world = test::track_world();
    Image& mem = world->memory;
    // The pairs (sx, sz) run (0,0), (1,0), (1,1), (0,1), so neighbouring corners differ in one
    // axis only.
    const int sx[4] = {0, 1, 1, 0}, sz[4] = {0, 0, 1, 1};
    for (std::uint32_t c = 0; c < 4; ++c) {
        put(mem, ds::kCornerSignX[c], sx[c]);
        put(mem, ds::kCornerSignZ[c], sz[c]);
    }
    return world;
}

TEST(CarsOverlap, ReachRejectsBeforeTheBoxTest) {
    auto world = pair_world();
    Image& mem = world->memory;
    // Boxes of half length 1000 would overlap, but the reaches sum to 20.
    put_shape(mem, kShapeA, 1000, 50, 1000, 10);
    put_shape(mem, kShapeB, 1000, 50, 1000, 10);
    EXPECT_FALSE(cars_overlap(*world, kShapeA, ClassicPlacement{0, 0, 0}, kShapeB, ClassicPlacement{25, 0, 0}));
    // Each axis differs by only 15, less than the reach sum of 20, but the straight distance is
    // about 21.2. This case tells a true distance from a check per axis.
    EXPECT_FALSE(cars_overlap(*world, kShapeA, ClassicPlacement{0, 0, 0}, kShapeB, ClassicPlacement{15, 0, 15}));
    // Raising one reach is enough: the sum becomes 1010, well above the distance of 25, and the
    // boxes then decide.
    put_shape(mem, kShapeB, 1000, 50, 1000, 1000);
    EXPECT_TRUE(cars_overlap(*world, kShapeA, ClassicPlacement{0, 0, 0}, kShapeB, ClassicPlacement{25, 0, 0}));
}

// The reaches sum to 300, more than any distance used here, so the boxes alone decide. In the last
// case the gap along z is 130: unturned, the half widths give 40 + 40 = 80 and would miss, while
// the turned box gives 40 + 100 = 140 and hits.
TEST(CarsOverlap, CornersAgainstTheOtherBox) {
    auto world = pair_world();
    Image& mem = world->memory;
    put_shape(mem, kShapeA, 100, 50, 40, 150);
    put_shape(mem, kShapeB, 100, 50, 40, 150);
    const ClassicPlacement a{1000, 0, 1000};
    // Along x the half lengths sum to 200, so 150 apart overlaps and 250 apart does not.
    EXPECT_TRUE(cars_overlap(*world, kShapeA, a, kShapeB, ClassicPlacement{1150, 0, 1000}));
    EXPECT_FALSE(cars_overlap(*world, kShapeA, a, kShapeB, ClassicPlacement{1250, 0, 1000}));
    // Side by side along z, 79 apart: the half widths of 40 overlap.
    EXPECT_TRUE(cars_overlap(*world, kShapeA, a, kShapeB, ClassicPlacement{1000, 0, 1079}));
    EXPECT_FALSE(cars_overlap(*world, kShapeA, a, kShapeB, ClassicPlacement{1000, 0, 1081}));
    // Turned a quarter: B now reaches 100 along z.
    EXPECT_TRUE(cars_overlap(*world, kShapeA, a, kShapeB, ClassicPlacement{1000, 0, 1130, 0, 0, 256}));
}

// Writes the same value to both speed words and leaves the rest of the record alone, so hit
// markers, wheel angles and crash flags from an earlier call stay in place.
void put_car(Image& mem, int record, int heading, int speed2) {
    const DsRecord<CarRecord> r = ds_record_at<CarRecord>(record);
    put(mem, r[car_record::kHeading], heading);
    put(mem, r[car_record::kSpeed], speed2);
    put(mem, r[car_record::kSpeed2], speed2);
}

TEST(CollideCars, TheMinimumCostOfAHitAndTheTravelDirections) {
    auto world = pair_world();
    Image& mem = world->memory;
    put_car(mem, kPlayerRecord, 0, 5120);
    put_car(mem, kOpponentRecord, 0, 5120);
    // Makes the opponent's two speed words disagree. The check for 5120 below then shows that a
    // hit rewrites this word from kSpeed2 even for a car that loses no speed.
    put(mem, ds::kOpponentRecord[car_record::kSpeed], 999);
    // Same heading and speed: the closing speed 0 still counts as 10 and
    // costs (10 * 768) >> 2 = 1920.
    EXPECT_FALSE(collide_cars(*world, kPlayerRecord, kOpponentRecord));
    EXPECT_EQ(ds_get(mem, ds::kPlayerRecord[car_record::kSpeed2]), 5120 - 1920);
    EXPECT_EQ(ds_get(mem, ds::kPlayerRecord[car_record::kSpeed]), 5120 - 1920);
    EXPECT_EQ(ds_get(mem, ds::kOpponentRecord[car_record::kSpeed2]), 5120);
    EXPECT_EQ(ds_get(mem, ds::kOpponentRecord[car_record::kSpeed]), 5120);
    EXPECT_EQ(ds_get(mem, ds::kPlayerRecord[car_record::kHitMarker]), 1);
    EXPECT_EQ(ds_get(mem, ds::kOpponentRecord[car_record::kHitMarker]), 1);
    EXPECT_EQ(ds_get(mem, ds::kPlayerRecord[car_record::kWheelAngle]), 0);
    // Travel directions: the other car's heading minus the own, folded into -511 .. 511.
    put_car(mem, kPlayerRecord, 0, 0);
    put_car(mem, kOpponentRecord, 768, 0);
    collide_cars(*world, kPlayerRecord, kOpponentRecord);
    // 768 lies above 511, so a full turn of 1024 is taken off: 768 - 1024 = -256. For the opponent
    // -768 + 1024 = 256.
    EXPECT_EQ(ds_get(mem, ds::kPlayerRecord[car_record::kWheelAngle]), -256);   // 768 - 0
    EXPECT_EQ(ds_get(mem, ds::kOpponentRecord[car_record::kWheelAngle]), 256);  // 0 - 768
    // A car slower than the cost stops.
    put_car(mem, kPlayerRecord, 0, 1000);
    // Equal speeds cost the minimum of 1920 again; 1000 - 1920 would be negative, so the speed is
    // held at 0.
    put_car(mem, kOpponentRecord, 0, 1000);
    EXPECT_FALSE(collide_cars(*world, kPlayerRecord, kOpponentRecord));
    EXPECT_EQ(ds_get(mem, ds::kPlayerRecord[car_record::kSpeed2]), 0);
}

TEST(CollideCars, HeadOnHitAboveThirty) {
    auto world = pair_world();
    Image& mem = world->memory;
    put_car(mem, kPlayerRecord, 0, 100 * 256);
    // Heading 512 is half a turn, so the two speeds of 100 (in units of 256) add up to the closing
    // speed of 200.
    put_car(mem, kOpponentRecord, 512, 100 * 256);
    EXPECT_TRUE(collide_cars(*world, kPlayerRecord, kOpponentRecord));
    // C = 200: (200 * 768) wraps to 22528 in 16 bits, >> 2 is 5632.
    EXPECT_EQ(ds_get(mem, ds::kPlayerRecord[car_record::kSpeed2]), 25600 - 5632);
}

// A height word of 0 marks a free slot, so a live piece must never have height 0.
int free_slots(const Image& mem) {
    int n = 0;
    for (std::uint32_t k = 0; k < 24; ++k) n += ds_get(mem, ds::kDebrisHeight[k]) == 0;
    return n;
}

TEST(CrashDebris, EighteenPiecesRoundTheHeading) {
    auto world = pair_world();
    Image& mem = world->memory;
    // Occupied slots between the free ones force the spawn to skip them: 4 taken + 18 new leaves 2
    // of 24.
    for (const std::uint32_t k : {2u, 5u, 9u, 17u}) put(mem, ds::kDebrisHeight[k], 1);
    spawn_crash_debris(*world, 1, 100, 0);
    EXPECT_EQ(ds_get(mem, ds::kCrashFlag), 1);
    EXPECT_EQ(free_slots(mem), 2);
    // Counts pieces while k counts slots; the two drift apart at each occupied slot. Slot 3 holds
    // piece 2, with heading 2048 / 18 + 100 = 213.
    int i = 0;
    for (std::uint32_t k = 0; k < 24; ++k) {
        if (k == 2 || k == 5 || k == 9 || k == 17) continue;
        if (i == 18) {
            EXPECT_EQ(ds_get(mem, ds::kDebrisHeight[k]), 0) << k;
            continue;
        }
        EXPECT_EQ(ds_get(mem, ds::kDebrisHeading[k]), ((1024 * i) / 18 + 100) & 0x3FF) << i;
        EXPECT_EQ(ds_get(mem, ds::kDebrisOwner[k]), 1);
        EXPECT_EQ(ds_get(mem, ds::kDebrisKind[k]), 8 + (i & 3));
        const int h = std::int16_t(ds_get(mem, ds::kDebrisHeight[k]));
        EXPECT_GE(h, 384);
        // The product wraps to signed 16 bits before the shift. Height 384 gives 2304 >> 2 = 576;
        // from 5462 on the product no longer fits and turns negative.
        EXPECT_EQ(std::int16_t(ds_get(mem, ds::kDebrisScaledHeight[k])), wrap16(h * 6) >> 2);
        EXPECT_EQ(ds_get(mem, ds::kDebrisRandomA[k]) % 4, 0);
        ++i;
    }
    EXPECT_EQ(i, 18);
}

TEST(CrashDebris, SceneryFanAndNoFreeSlot) {
    auto world = pair_world();
    Image& mem = world->memory;
    spawn_crash_debris(*world, 3, 200, 10);
    EXPECT_EQ(free_slots(mem), 16);
    for (std::uint32_t k = 0; k < 8; ++k) {
        // The fan runs in steps of 24 from 104 to 272, with piece 4 exactly on the given heading
        // of 200.
        EXPECT_EQ(ds_get(mem, ds::kDebrisHeading[k]), (24 * int(k) + 200 - 96) & 0x3FF);
        EXPECT_EQ(ds_get(mem, ds::kDebrisKind[k]), int(k & 3));
        EXPECT_EQ(ds_get(mem, ds::kDebrisOwner[k]), 3);
        EXPECT_EQ(std::int16_t(ds_get(mem, ds::kDebrisScaledHeight[k])),
                  std::int16_t(ds_get(mem, ds::kDebrisHeight[k])) >> 2);
    }
    for (std::uint32_t k = 0; k < 24; ++k) put(mem, ds::kDebrisHeight[k], 7);
    put(mem, ds::kCrashFlag, 0);
    const Image before = mem;
    spawn_crash_debris(*world, 0, 0, 0);
    EXPECT_EQ(ds_get(mem, ds::kCrashFlag), 1);
    // Puts the one expected change back, so that the comparison proves no slot was touched.
    ds_set(mem, ds::kCrashFlag, 0);
    EXPECT_TRUE(mem == before);
}

void event_switches(Image& mem) {
    put(mem, ds::kFramesPerSecond, 20);
    put(mem, ds::kSoundGate, 1);
    // The two crash values differ so that an event's value shows which car it came from.
    put(mem, ds::kPlayerCrashValue, 11);
    put(mem, ds::kOpponentCrashValue, 22);
    for (std::uint32_t i = 0; i < RaceStatus::kSize; ++i) put(mem, ds_bytes_of(ds::kRaceStatus)[i], int(i + 1));
    // Must follow the fill above, which would overwrite the race time.
    put(mem, ds::kRaceStatus[race_status::kRaceTime], 345);
}

TEST(CarEvent, CrashOfThePlayer) {
    auto world = pair_world();
    Image& mem = world->memory;
    event_switches(mem);
    put_car(mem, kPlayerRecord, 40, 7000);
    car_event(*world, kCarEventCrash, 0);
    EXPECT_EQ(ds_get(mem, ds::kPlayerRecord[car_record::kCrashBmpFlag]), 1);
    EXPECT_EQ(free_slots(mem), 24 - 18);
    EXPECT_EQ(ds_get(mem, ds::kRaceStatus[race_status::kStopSpeed]), 7000);
    EXPECT_EQ(ds_get(mem, ds::kEndTimer), 80);
    EXPECT_EQ(ds_get(mem, ds::kRaceStatus[race_status::kPlayerEventTime]), 345);
    EXPECT_EQ(ds_get(mem, ds::kFirstEventKind), 1);
    EXPECT_EQ(ds_get(mem, ds::kPlayerRecord[car_record::kSpeed2]), 7000);  // a crash keeps the speed words
    ASSERT_EQ(world->stepEvents.size(), 1u);
    EXPECT_EQ(world->stepEvents[0].kind, 1);
    EXPECT_EQ(world->stepEvents[0].value, 11.0);
    // The status block, with the words just written, is copied.
    EXPECT_EQ(ds_get(mem, ds::kRaceStatusCopy[race_status::kFlags[0]]), 1);
    for (std::uint32_t i = 0; i < RaceStatus::kSize; ++i)
        EXPECT_EQ(ds_get(mem, ds_bytes_of(ds::kRaceStatusCopy)[i]), ds_get(mem, ds_bytes_of(ds::kRaceStatus)[i]));

    // A second event on the crashed car changes nothing.
    const Image before = mem;
    // The crash flag is already set, so neither the same kind nor another one gets through; the
    // image comparison covers timers, debris and speeds at once.
    car_event(*world, kCarEventCrash, 0);
    car_event(*world, kCarEventStop, 0);
    EXPECT_TRUE(mem == before);
    EXPECT_EQ(world->stepEvents.size(), 1u);
}

TEST(CarEvent, FallStopAndFinish) {
    auto world = pair_world();
    Image& mem = world->memory;
    event_switches(mem);
    put(mem, ds::kModeFlags, 4);  // no status copy
    put_car(mem, kOpponentRecord, 0, 3000);
    car_event(*world, kCarEventStop, 1);
    EXPECT_EQ(ds_get(mem, ds::kOpponentRecord[car_record::kCrashBmpFlag]), 2);
    EXPECT_EQ(ds_get(mem, ds::kOpponentRecord[car_record::kSpeed]), 0);
    EXPECT_EQ(ds_get(mem, ds::kOpponentRecord[car_record::kSpeed2]), 0);
    EXPECT_EQ(ds_get(mem, ds::kRaceStatus[race_status::kOpponentEventTime]), 345);
    EXPECT_EQ(ds_get(mem, ds::kFirstEventKind), 0);  // only the player's first event is kept
    EXPECT_EQ(ds_get(mem, ds::kRaceStatusCopy[race_status::kFlags[0]]), 0);
    ASSERT_EQ(world->stepEvents.size(), 1u);
    EXPECT_EQ(world->stepEvents[0].value, 22.0);
    EXPECT_EQ(free_slots(mem), 24);  // a stop makes no debris

    put_car(mem, kPlayerRecord, 0, 3000);
    car_event(*world, kCarEventFall, 0);
    EXPECT_EQ(ds_get(mem, ds::kPlayerRecord[car_record::kCrashBmpFlag]), 1);
    EXPECT_EQ(ds_get(mem, ds::kPlayerRecord[car_record::kSpeed2]), 0);
    EXPECT_EQ(ds_get(mem, ds::kFirstEventKind), 1);  // a fall counts as kind 1
    EXPECT_EQ(free_slots(mem), 24 - 18);

    // A new world is needed because both cars above already carry a crash flag and would ignore a
    // finish.
    auto finish = pair_world();
    Image& m2 = finish->memory;
    event_switches(m2);
    // Written after `event_switches`, which fills the whole status block.
    put(m2, ds::kRaceStatus[race_status::kPenaltyTime], 1000);
    put(m2, ds::kTimeBonus, 5);
    car_event(*finish, kCarEventFinish, 0);
    EXPECT_EQ(ds_get(m2, ds::kPlayerRecord[car_record::kCrashBmpFlag]), 3);
    EXPECT_EQ(ds_get(m2, ds::kRaceStatus[race_status::kPlayerFinishTime]), 1000 + 345 + 5);
    EXPECT_EQ(ds_get(m2, ds::kEndTimer), 20);
    car_event(*finish, kCarEventFinish, 1);
    // The opponent's time leaves out the penalty of 1000 that the player's includes: 350 against
    // 1350.
    EXPECT_EQ(ds_get(m2, ds::kRaceStatus[race_status::kOpponentFinishTime]), 345 + 5);
    EXPECT_EQ(ds_get(m2, ds::kFirstEventKind), 3);
    EXPECT_TRUE(finish->stepEvents.empty());
}

}  // namespace
}  // namespace rivlox
