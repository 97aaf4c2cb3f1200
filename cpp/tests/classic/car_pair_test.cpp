#include "classic/car_pair.hpp"

#include <gtest/gtest.h>

#include "classic_track_fixture.hpp"

namespace rivlox {
namespace {

using test::put_byte;
using test::put_word;

constexpr std::uint32_t kShapeA = 0x1000;
constexpr std::uint32_t kShapeB = 0x1010;

void put_shape(Image& mem, std::uint32_t at, int hx, int hy, int hz, int reach) {
    put_word(mem, at, hx);
    put_word(mem, at + 2, hy);
    put_word(mem, at + 4, hz);
    put_word(mem, at + 6, reach);
}

std::unique_ptr<World> pair_world() {
    auto world = test::track_world();
    Image& mem = world->memory;
    const int sx[4] = {0, 1, 1, 0}, sz[4] = {0, 0, 1, 1};
    for (std::uint32_t c = 0; c < 4; ++c) {
        put_word(mem, 0x0694 + 2 * c, sx[c]);
        put_word(mem, 0x069C + 2 * c, sz[c]);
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
    EXPECT_FALSE(cars_overlap(*world, kShapeA, ClassicPlacement{0, 0, 0}, kShapeB, ClassicPlacement{15, 0, 15}));
    put_shape(mem, kShapeB, 1000, 50, 1000, 1000);
    EXPECT_TRUE(cars_overlap(*world, kShapeA, ClassicPlacement{0, 0, 0}, kShapeB, ClassicPlacement{25, 0, 0}));
}

TEST(CarsOverlap, CornersAgainstTheOtherBox) {
    auto world = pair_world();
    Image& mem = world->memory;
    put_shape(mem, kShapeA, 100, 50, 40, 150);
    put_shape(mem, kShapeB, 100, 50, 40, 150);
    const ClassicPlacement a{1000, 0, 1000};
    EXPECT_TRUE(cars_overlap(*world, kShapeA, a, kShapeB, ClassicPlacement{1150, 0, 1000}));
    EXPECT_FALSE(cars_overlap(*world, kShapeA, a, kShapeB, ClassicPlacement{1250, 0, 1000}));
    // Side by side along z, 79 apart: the half widths of 40 overlap.
    EXPECT_TRUE(cars_overlap(*world, kShapeA, a, kShapeB, ClassicPlacement{1000, 0, 1079}));
    EXPECT_FALSE(cars_overlap(*world, kShapeA, a, kShapeB, ClassicPlacement{1000, 0, 1081}));
    // Turned a quarter: B now reaches 100 along z.
    EXPECT_TRUE(cars_overlap(*world, kShapeA, a, kShapeB, ClassicPlacement{1000, 0, 1130, 0, 0, 256}));
}

void put_car(Image& mem, std::uint32_t record, int heading, int speed2) {
    put_word(mem, record + 24, heading);
    put_word(mem, record + 42, speed2);
    put_word(mem, record + 44, speed2);
}

TEST(CollideCars, TheMinimumCostOfAHitAndTheTravelDirections) {
    auto world = pair_world();
    Image& mem = world->memory;
    put_car(mem, kPlayerRecord, 0, 5120);
    put_car(mem, kOpponentRecord, 0, 5120);
    put_word(mem, kOpponentRecord + 42, 999);
    // Same heading and speed: the closing speed 0 still counts as 10 and
    // costs (10 * 768) >> 2 = 1920.
    EXPECT_FALSE(collide_cars(*world, kPlayerRecord, kOpponentRecord));
    EXPECT_EQ(ds_word(mem, kPlayerRecord + 44), 5120 - 1920);
    EXPECT_EQ(ds_word(mem, kPlayerRecord + 42), 5120 - 1920);
    EXPECT_EQ(ds_word(mem, kOpponentRecord + 44), 5120);
    EXPECT_EQ(ds_word(mem, kOpponentRecord + 42), 5120);
    EXPECT_EQ(ds_byte(mem, kPlayerRecord + 200), 1);
    EXPECT_EQ(ds_byte(mem, kOpponentRecord + 200), 1);
    EXPECT_EQ(ds_sword(mem, kPlayerRecord + 54), 0);
    // Travel directions: the other car's heading minus the own, folded into -511 .. 511.
    put_car(mem, kPlayerRecord, 0, 0);
    put_car(mem, kOpponentRecord, 768, 0);
    collide_cars(*world, kPlayerRecord, kOpponentRecord);
    EXPECT_EQ(ds_sword(mem, kPlayerRecord + 54), -256);   // 768 - 0
    EXPECT_EQ(ds_sword(mem, kOpponentRecord + 54), 256);  // 0 - 768
    // A car slower than the cost stops.
    put_car(mem, kPlayerRecord, 0, 1000);
    put_car(mem, kOpponentRecord, 0, 1000);
    EXPECT_FALSE(collide_cars(*world, kPlayerRecord, kOpponentRecord));
    EXPECT_EQ(ds_word(mem, kPlayerRecord + 44), 0);
}

TEST(CollideCars, HeadOnHitAboveThirty) {
    auto world = pair_world();
    Image& mem = world->memory;
    put_car(mem, kPlayerRecord, 0, 100 * 256);
    put_car(mem, kOpponentRecord, 512, 100 * 256);
    EXPECT_TRUE(collide_cars(*world, kPlayerRecord, kOpponentRecord));
    // C = 200: (200 * 768) wraps to 22528 in 16 bits, >> 2 is 5632.
    EXPECT_EQ(ds_word(mem, kPlayerRecord + 44), 25600 - 5632);
}

int free_slots(const Image& mem) {
    int n = 0;
    for (std::uint32_t k = 0; k < 24; ++k) n += ds_word(mem, 0x90B2 + 2 * k) == 0;
    return n;
}

TEST(CrashDebris, EighteenPiecesRoundTheHeading) {
    auto world = pair_world();
    Image& mem = world->memory;
    for (const std::uint32_t k : {2u, 5u, 9u, 17u}) put_word(mem, 0x90B2 + 2 * k, 1);
    spawn_crash_debris(*world, 1, 100, 0);
    EXPECT_EQ(ds_byte(mem, 0x914E), 1);
    EXPECT_EQ(free_slots(mem), 2);
    int i = 0;
    for (std::uint32_t k = 0; k < 24; ++k) {
        if (k == 2 || k == 5 || k == 9 || k == 17) continue;
        if (i == 18) {
            EXPECT_EQ(ds_word(mem, 0x90B2 + 2 * k), 0) << k;
            continue;
        }
        EXPECT_EQ(ds_word(mem, 0x9082 + 2 * k), ((1024 * i) / 18 + 100) & 0x3FF) << i;
        EXPECT_EQ(ds_byte(mem, 0x9167 + k), 1);
        EXPECT_EQ(ds_byte(mem, 0x914F + k), 8 + (i & 3));
        const int h = ds_sword(mem, 0x90B2 + 2 * k);
        EXPECT_GE(h, 384);
        EXPECT_EQ(ds_sword(mem, 0x90E2 + 2 * k), wrap16(h * 6) >> 2);
        EXPECT_EQ(ds_word(mem, 0x9022 + 2 * k) % 4, 0);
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
        EXPECT_EQ(ds_word(mem, 0x9082 + 2 * k), (24 * int(k) + 200 - 96) & 0x3FF);
        EXPECT_EQ(ds_byte(mem, 0x914F + k), int(k & 3));
        EXPECT_EQ(ds_byte(mem, 0x9167 + k), 3);
        EXPECT_EQ(ds_sword(mem, 0x90E2 + 2 * k), ds_sword(mem, 0x90B2 + 2 * k) >> 2);
    }
    for (std::uint32_t k = 0; k < 24; ++k) put_word(mem, 0x90B2 + 2 * k, 7);
    put_byte(mem, 0x914E, 0);
    const Image before = mem;
    spawn_crash_debris(*world, 0, 0, 0);
    EXPECT_EQ(ds_byte(mem, 0x914E), 1);
    set_ds_byte(mem, 0x914E, 0);
    EXPECT_TRUE(mem == before);
}

void event_switches(Image& mem) {
    put_word(mem, 0x9260, 20);
    put_byte(mem, 0xA268, 1);
    put_word(mem, 0x81F4, 11);
    put_word(mem, 0x891C, 22);
    for (std::uint32_t i = 0; i < 22; ++i) put_byte(mem, 0x8E60 + i, int(i + 1));
    put_word(mem, 0x8E64, 345);
}

TEST(CarEvent, CrashOfThePlayer) {
    auto world = pair_world();
    Image& mem = world->memory;
    event_switches(mem);
    put_car(mem, kPlayerRecord, 40, 7000);
    car_event(*world, kCarEventCrash, 0);
    EXPECT_EQ(ds_byte(mem, kPlayerRecord + 201), 1);
    EXPECT_EQ(free_slots(mem), 24 - 18);
    EXPECT_EQ(ds_word(mem, 0x8E70), 7000);
    EXPECT_EQ(ds_word(mem, 0x8E5E), 80);
    EXPECT_EQ(ds_word(mem, 0x8E6A), 345);
    EXPECT_EQ(ds_byte(mem, 0x911A), 1);
    EXPECT_EQ(ds_word(mem, kPlayerRecord + 44), 7000);  // a crash keeps the speed words
    ASSERT_EQ(world->stepEvents.size(), 1u);
    EXPECT_EQ(world->stepEvents[0].kind, 1);
    EXPECT_EQ(world->stepEvents[0].value, 11.0);
    // The status block, with the words just written, is copied.
    EXPECT_EQ(ds_byte(mem, 0x8BD8), 1);
    for (std::uint32_t i = 0; i < 22; ++i) EXPECT_EQ(ds_byte(mem, 0x8BD8 + i), ds_byte(mem, 0x8E60 + i));

    // A second event on the crashed car changes nothing.
    const Image before = mem;
    car_event(*world, kCarEventCrash, 0);
    car_event(*world, kCarEventStop, 0);
    EXPECT_TRUE(mem == before);
    EXPECT_EQ(world->stepEvents.size(), 1u);
}

TEST(CarEvent, FallStopAndFinish) {
    auto world = pair_world();
    Image& mem = world->memory;
    event_switches(mem);
    put_byte(mem, 0x81F6, 4);  // no status copy
    put_car(mem, kOpponentRecord, 0, 3000);
    car_event(*world, kCarEventStop, 1);
    EXPECT_EQ(ds_byte(mem, kOpponentRecord + 201), 2);
    EXPECT_EQ(ds_word(mem, kOpponentRecord + 42), 0);
    EXPECT_EQ(ds_word(mem, kOpponentRecord + 44), 0);
    EXPECT_EQ(ds_word(mem, 0x8E6C), 345);
    EXPECT_EQ(ds_byte(mem, 0x911A), 0);  // only the player's first event is kept
    EXPECT_EQ(ds_byte(mem, 0x8BD8), 0);
    ASSERT_EQ(world->stepEvents.size(), 1u);
    EXPECT_EQ(world->stepEvents[0].value, 22.0);
    EXPECT_EQ(free_slots(mem), 24);  // a stop makes no debris

    put_car(mem, kPlayerRecord, 0, 3000);
    car_event(*world, kCarEventFall, 0);
    EXPECT_EQ(ds_byte(mem, kPlayerRecord + 201), 1);
    EXPECT_EQ(ds_word(mem, kPlayerRecord + 44), 0);
    EXPECT_EQ(ds_byte(mem, 0x911A), 1);  // a fall counts as kind 1
    EXPECT_EQ(free_slots(mem), 24 - 18);

    auto finish = pair_world();
    Image& m2 = finish->memory;
    event_switches(m2);
    put_word(m2, 0x8E6E, 1000);
    put_word(m2, 0xA2B4, 5);
    car_event(*finish, kCarEventFinish, 0);
    EXPECT_EQ(ds_byte(m2, kPlayerRecord + 201), 3);
    EXPECT_EQ(ds_word(m2, 0x8E66), 1000 + 345 + 5);
    EXPECT_EQ(ds_word(m2, 0x8E5E), 20);
    car_event(*finish, kCarEventFinish, 1);
    EXPECT_EQ(ds_word(m2, 0x8E68), 345 + 5);
    EXPECT_EQ(ds_byte(m2, 0x911A), 3);
    EXPECT_TRUE(finish->stepEvents.empty());
}

}  // namespace
}  // namespace rivlox
