// The exact surface's memos: the packed key of a mesh query at a whole point
// tells every point, element code and second mesh of its domain apart and
// refuses every other point; the memos, packed or of full words, return on
// every hit what the function gave for that key, whatever came between.
#include "classic/exact_surface_memo.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <tuple>
#include <type_traits>
#include <vector>

namespace rivlox {
namespace {

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

TEST(PackedMeshPointKey, WholeCoordinatesToTheirSixteenBitsAndNothingElse) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double v;
        bool packs;
        std::uint16_t field;
    };
    const Case cases[] = {
        {0.0, true, 0},
        {1.0, true, 1},
        {-1.0, true, 0xFFFF},
        {32767.0, true, 0x7FFF},
        {-32768.0, true, 0x8000},
        {1023.0, true, 1023},
        {-0.0, false, 0},  // not the bits of 0
        {32768.0, false, 0},
        {-32769.0, false, 0},
        {65535.0, false, 0},   // would alias -1
        {-65536.0, false, 0},  // would alias 0
        {0.5, false, 0},
        {-0.5, false, 0},
        {32767.5, false, 0},
        {-32768.5, false, 0},
        {std::nextafter(1.0, 2.0), false, 0},
        {std::nextafter(-32768.0, 0.0), false, 0},
        {std::numeric_limits<double>::denorm_min(), false, 0},
        {inf, false, 0},
        {-inf, false, 0},
        {nan, false, 0},
        {1e300, false, 0},
    };
    for (const Case& c : cases) {
        for (int axis = 0; axis < 3; ++axis) {
            Vec3 Q{5, -7, 9};
            (axis == 0 ? Q.x : axis == 1 ? Q.y : Q.z) = c.v;
            std::uint64_t key = 0xABCD;
            const bool packed = packed_mesh_point_key(Q, 0x2A, true, key);
            ASSERT_EQ(packed, c.packs) << c.v << " on axis " << axis;
            if (!packed) {
                EXPECT_EQ(key, 0xABCDu) << "no key for a point that does not pack";
                continue;
            }
            const std::uint16_t fields[3] = {std::uint16_t(key), std::uint16_t(key >> 16), std::uint16_t(key >> 32)};
            const std::uint16_t others[3] = {5, std::uint16_t(-7), 9};
            for (int k = 0; k < 3; ++k) EXPECT_EQ(fields[k], k == axis ? c.field : others[k]) << c.v;
            EXPECT_EQ(key >> 48, 0x200u | 0x100u | 0x2Au);  // the set bit, the second mesh, the code
        }
    }
    // The code is taken to its byte, as the element-mesh cache takes it.
    std::uint64_t a = 0, b = 0;
    ASSERT_TRUE(packed_mesh_point_key(Vec3{1, 2, 3}, 0x1FF, false, a));
    ASSERT_TRUE(packed_mesh_point_key(Vec3{1, 2, 3}, 0xFF, false, b));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a >> 48, 0x2FFu);
}

// Seeded points crowded at the domain's edges and about zero, with every
// code and both second meshes: two packed keys are equal exactly when the
// coordinates' bits, the code's byte and the second mesh are.
TEST(PackedMeshPointKey, SeededPointsGiveEqualKeysOnlyForEqualQueries) {
    std::mt19937_64 engine(20261228);
    const auto coordinate = [&]() -> double {
        const std::uint64_t r = engine();
        const double near[] = {-32768, -32767, -1, 0, 1, 32766, 32767};
        switch (r % 4) {
            case 0: return near[(r >> 8) % 7];
            case 1: return double(std::int64_t((r >> 8) % 65536) - 32768);
            case 2: return double(std::int64_t((r >> 8) % 9) - 4);
            default: return double(std::int64_t((r >> 8) % 2048) - 1024);
        }
    };
    using Query = std::tuple<std::uint64_t, std::uint64_t, std::uint64_t, int, bool>;
    std::map<std::uint64_t, Query> seen;
    for (int k = 0; k < 200000; ++k) {
        const Vec3 Q{coordinate(), coordinate(), coordinate()};
        const int code = int(engine() % 512);
        const bool second = (engine() & 1) != 0;
        std::uint64_t key = 0;
        ASSERT_TRUE(packed_mesh_point_key(Q, code, second, key));
        ASSERT_NE(key, 0u);
        ASSERT_EQ(key >> 58, 0u) << "the top bits stay clear for the memo's own use";
        const Query query{bits(Q.x), bits(Q.y), bits(Q.z), code & 0xFF, second};
        const auto [at, inserted] = seen.emplace(key, query);
        ASSERT_TRUE(inserted || at->second == query) << "two queries share key " << std::hex << key;
    }
}

// The value a memo must give for a key: a function of the key alone.
struct Made {
    std::uint64_t of = 0;
    double payload[7] = {};
};
Made make(std::uint64_t key) {
    Made m;
    m.of = key;
    for (int i = 0; i < 7; ++i) m.payload[i] = double(key % 1000003) * (i + 1);
    return m;
}
bool same(const Made& a, const Made& b) {
    if (a.of != b.of) return false;
    for (int i = 0; i < 7; ++i)
        if (bits(a.payload[i]) != bits(b.payload[i])) return false;
    return true;
}

// A set's two places keep its two most recently used keys: a third key
// takes the place of the one used longer ago, and a hit makes its key the
// more recent.
TEST(PackedPointMemo, ASetKeepsItsTwoMostRecentlyUsedKeys) {
    auto memo = std::make_unique<PackedPointMemo<Made, 16>>();
    std::vector<std::uint64_t> inSet;  // keys of set 0
    for (std::uint64_t k = 1; inSet.size() < 4; ++k) {
        const std::uint64_t key = (std::uint64_t(1) << 57) | k;
        if (PackedPointMemo<Made, 16>::set_of(key) == 0) inSet.push_back(key);
    }
    std::size_t set = 99;
    const auto put = [&](std::uint64_t key) {
        ASSERT_EQ(memo->find(key, set), nullptr);
        ASSERT_EQ(set, 0u);
        memo->put(set, key, make(key));
    };
    const auto holds = [&](std::uint64_t key) {
        std::size_t s;
        const Made* m = memo->find(key, s);
        if (m) {
            EXPECT_TRUE(same(*m, make(key)));
        }
        return m != nullptr;
    };
    put(inSet[0]);
    put(inSet[1]);
    EXPECT_TRUE(holds(inSet[0]));  // now the more recent
    put(inSet[2]);                 // takes inSet[1]'s place
    EXPECT_FALSE(holds(inSet[1]));
    EXPECT_TRUE(holds(inSet[2]));
    EXPECT_TRUE(holds(inSet[0]));
    put(inSet[3]);  // takes inSet[2]'s place
    EXPECT_TRUE(holds(inSet[0]));
    EXPECT_TRUE(holds(inSet[3]));
    EXPECT_FALSE(holds(inSet[2]));
    memo->clear();
    for (const std::uint64_t key : inSet) EXPECT_FALSE(holds(key));
}

// Against the function itself: a long seeded run of lookups over more keys
// than the memo holds (some sharing sets, some repeating soon), each miss
// followed by its put, as the exact surface does it, and a clear now and
// then. Every hit is the function's value for its key, and a key put and
// looked up again at once is always found in the set the miss named.
struct Words {
    std::uint64_t w[3];
};
template <typename Memo, typename KeyOf>
void expect_hits_are_the_functions_values(Memo& memo, KeyOf key_of, std::uint64_t ids, std::uint64_t seed) {
    constexpr bool kWords = std::is_same_v<decltype(key_of(0)), Words>;
    const auto find = [&memo](const auto& key, std::size_t& set) {
        if constexpr (kWords) {
            return memo.find(key.w, set);
        } else {
            return memo.find(key, set);
        }
    };
    std::mt19937_64 engine(seed);
    std::vector<std::uint64_t> recent;
    int hits = 0, lookups = 0;
    for (int k = 0; k < 100000; ++k) {
        const std::uint64_t r = engine();
        std::uint64_t id = r % ids;
        if (!recent.empty() && (r >> 40) % 3 == 0) id = recent[(r >> 20) % recent.size()];
        if ((r >> 50) == 0) memo.clear();
        const auto key = key_of(id);
        std::size_t set;
        ++lookups;
        if (const Made* known = find(key, set)) {
            ++hits;
            ASSERT_TRUE(same(*known, make(id))) << "key " << id;
            continue;
        }
        if constexpr (kWords) {
            memo.put(set, key.w, make(id));
        } else {
            memo.put(set, key, make(id));
        }
        std::size_t again;
        const Made* stored = find(key, again);
        ASSERT_TRUE(stored != nullptr && same(*stored, make(id)));
        ASSERT_EQ(again, set);
        recent.push_back(id);
        if (recent.size() > 64) recent.erase(recent.begin());
    }
    EXPECT_GT(hits, lookups / 5);
}

TEST(PackedPointMemo, HitsAreTheValuesPutForTheirKeys) {
    auto memo = std::make_unique<PackedPointMemo<Made, 1024>>();
    // Whole points about an element's centre, the way the wheels meet them,
    // a distinct point for each id.
    const auto key_of = [](std::uint64_t id) {
        std::uint64_t key = 0;
        const Vec3 Q{double(std::int64_t(id % 37) - 18), double(std::int64_t(id / 37 % 13) - 6),
                     double(std::int64_t(id / 481) - 6)};
        EXPECT_TRUE(packed_mesh_point_key(Q, int(id % 3), id % 5 == 0, key));
        return key;
    };
    expect_hits_are_the_functions_values(*memo, key_of, 6000, 7);
}

TEST(HashedBitsMemo, HitsAreTheValuesPutForTheirKeys) {
    auto memo = std::make_unique<HashedBitsMemo<3, Made, 64>>();
    // Keys of doubles' bits, the same in one word for all, in the others
    // differing in their top bits only.
    const auto key_of = [](std::uint64_t id) {
        return Words{{bits(double(id % 17)), bits(0.25), bits(double(id / 17))}};
    };
    expect_hits_are_the_functions_values(*memo, key_of, 400, 11);
}

}  // namespace
}  // namespace rivlox
