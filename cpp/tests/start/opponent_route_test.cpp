#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rivlox/track_check.hpp"
#include "rivlox/track_setup.hpp"
#include "start/game_state.hpp"
#include "track_grid.hpp"

namespace {

using namespace classic_start_test;
using namespace rivlox;

constexpr int kNone = 0xFFFF;

// A path given by its successor and alternative-successor words (and the
// element code of every index), written into the base image's path tables.
struct Path {
    Image mem = base_image();

    Path(const std::vector<int>& next, const std::vector<int>& alt, const std::vector<int>& codes = {}) {
        const FarPtr n = ds_get(mem, ds::kSuccessors);
        const FarPtr a = ds_get(mem, ds::kAlternatives);
        const FarPtr e = ds_get(mem, ds::kPathElements);
        for (std::size_t i = 0; i < next.size(); ++i) {
            set_far_word(mem, n, 2u * std::uint32_t(i), std::uint16_t(next[i]));
            set_far_word(mem, a, 2u * std::uint32_t(i), std::uint16_t(i < alt.size() ? alt[i] : kNone));
            set_far_byte(mem, e, std::uint32_t(i), std::uint8_t(i < codes.size() ? codes[i] : 0x20));
        }
    }
    std::vector<int> route(int words) const {
        std::vector<int> r;
        const FarPtr t = ds_get(mem, ds::kOpponentRoute);
        for (int i = 0; i < words; ++i) r.push_back(far_word(mem, t, 2u * std::uint32_t(i)));
        return r;
    }
};

// An opponent file body: "sped" at offset 0, 256 cost bytes of 1 (codes 0x20,
// 0x21 cost `cheap` and `dear`).
Bytes sped(int cheap = 1, int dear = 1) {
    Bytes b(256, 1);
    b[0x20] = std::uint8_t(cheap);
    b[0x21] = std::uint8_t(dear);
    return b;
}

TEST(OpponentRoute, AClosedPathIsTheRoute) {
    Path p({1, 2, 3, 0}, {});
    setup_opponent_data(p.mem, sped(), 0);
    EXPECT_EQ(p.route(7), (std::vector<int>{0, 1, 2, 3, 0, 0, 1}));
}

TEST(OpponentRoute, OfTwoEquallyCheapRoutesTheFirstFoundWins) {
    // 1 forks to 2 (successor) and 3 (alternative); both rejoin at 4.
    Path p({1, 2, 4, 4, 0}, {kNone, 3});
    setup_opponent_data(p.mem, sped(), 0);
    EXPECT_EQ(p.route(7), (std::vector<int>{0, 1, 2, 4, 0, 0, 1}));
}

TEST(OpponentRoute, TheCheaperBranchWins) {
    Path p({1, 2, 4, 4, 0}, {kNone, 3}, {0x20, 0x20, 0x21, 0x20, 0x20});
    setup_opponent_data(p.mem, sped(1, 9), 0);
    EXPECT_EQ(p.route(7), (std::vector<int>{0, 1, 3, 4, 0, 0, 1}));
}

TEST(OpponentRoute, DeadEndsAndLoopsAreNoRoute) {
    // 1 forks into a dead end (2) and a loop back to 1 (3 -> 1).
    Path p({1, 2, kNone, 1}, {kNone, 3});
    const std::vector<int> before = p.route(8);
    setup_opponent_data(p.mem, sped(), 0);
    EXPECT_EQ(p.route(8), before);
}

TEST(OpponentRoute, SuccessorsOutsideThePathEndTheBranch) {
    // 0 goes on to 1, whose successor word is no path index, or to 2.
    Path p({1, 0x7000, 0}, {2});
    setup_opponent_data(p.mem, sped(), 0);
    EXPECT_EQ(p.route(5), (std::vector<int>{0, 2, 0, 0, 1}));
}

// A path of 900 pieces where every piece forks to the next two has
// exponentially many routes; the search still ends at once, with a route
// that follows the links and closes at the start.
TEST(OpponentRoute, ALatticeOfForksFinishesInBoundedTime) {
    std::vector<int> next(900), alt(900);
    for (int i = 0; i < 900; ++i) {
        next[std::size_t(i)] = i + 1 < 900 ? i + 1 : 0;
        alt[std::size_t(i)] = i + 2 < 900 ? i + 2 : kNone;
    }
    Path p(next, alt);
    const auto begin = std::chrono::steady_clock::now();
    setup_opponent_data(p.mem, sped(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(20));
    const std::vector<int> r = p.route(903);
    ASSERT_EQ(r[0], 0);
    std::size_t i = 0;
    while (r[i + 1] != 0) {
        const int u = r[i], v = r[i + 1];
        EXPECT_TRUE(next[std::size_t(u)] == v || alt[std::size_t(u)] == v) << u << " -> " << v;
        ++i;
    }
    EXPECT_EQ(next[std::size_t(r[i])], 0);
    EXPECT_EQ(r[i + 2], 0);
    EXPECT_EQ(r[i + 3], 1);
}

TEST(OpponentRoute, TargetSpeedsComeFromSpedAndReadZeroOutsideTheFile) {
    Path p({0}, {});
    Bytes res(20, 0);
    for (int k = 0; k < 20; ++k) res[std::size_t(k)] = std::uint8_t(100 + k);
    setup_opponent_data(p.mem, res, 10);
    for (std::uint32_t k = 0; k < 16; ++k) EXPECT_EQ(ds_get(p.mem, ds::kTargetSpeeds[k]), k < 10 ? 110 + k : 0) << k;
}

// On a track whose first branch at a fork ends in a dead end, the opponent
// takes the fork's other way.
TEST(OpponentRoute, TrackWithAForkAndADeadEnd) {
    using namespace piece;
    TrackGrid t;
    t.element(5, 20, kStart);
    t.element(5, 19, kFork);
    t.element(5, 18, kCornerES);    // north: a dead end at (6, 18)
    t.element(6, 19, kStraightEW);  // east: round to the start
    t.element(7, 19, kCornerSW);
    t.element(7, 20, kStraightNS);
    t.element(7, 21, kCornerWN);
    t.run(6, 21, -1, 0, 1, kStraightEW);
    t.element(5, 21, kCornerNE);
    Image mem = image_with(t);
    ASSERT_EQ(validate_track(mem), TrackCheckStatus::Ok);
    setup_opponent_data(mem, sped(), 0);
    const FarPtr route = ds_get(mem, ds::kOpponentRoute);
    const FarPtr cols = ds_get(mem, ds::kPathColumns);
    const FarPtr conns = ds_get(mem, ds::kPathConnections);
    // The fork's way east is a path piece of its own (connection 1 of the
    // fork's tile), the start's alternative successor: the route takes it.
    EXPECT_EQ(far_word(mem, route, 0), 0);
    const int fork = far_word(mem, route, 2);
    EXPECT_EQ(far_word(mem, ds_get(mem, ds::kAlternatives), 0), fork);
    EXPECT_EQ(far_byte(mem, cols, std::uint32_t(fork)), 5);
    EXPECT_EQ(far_byte(mem, conns, std::uint32_t(fork)) & 15, 1);
    EXPECT_EQ(far_byte(mem, cols, far_word(mem, route, 4)), 6);
}

}  // namespace
