#pragma once
// The thread's memos of the exact surface: the last results of pure
// functions of some doubles' bits (the mesh contacts and walls at a point,
// the words of a normal, the lattice point of a plane).
//
// The queries of a sub-step often meet the same triangle (and often at the
// same point) as a query before them, so the thread keeps what they gave;
// being a function of the bits alone, a memo serves every World stepped on
// the thread alike. The two cars meet many distinct points (and faces)
// between repeats, more than a short list can hold or search cheaply: each
// key has a set of two places, chosen by a mix of its bits; a new key takes
// the set's older place. A miss computes what a hit would have returned, so
// which keys a memo holds never changes a result, only how often it is
// computed.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "rivlox/vec3.hpp"

namespace rivlox {

// A memo keyed by a row of 64-bit words: a coordinate's bits, or an integer's
// value, so that no word means a number it is not.
template <int Keys, typename Value, int Sets>
struct HashedBitsMemo {
    using Key = std::uint64_t[Keys];
    static_assert(Keys >= 1 && Keys <= 6);
    // A set's two keys lie together, apart from the values: a lookup reads
    // only the keys of its set, a value only when its key matched.
    struct Set {
        Key keys[2] = {};
        bool used[2] = {};
        bool older = false;  // the place a new key of the set takes
    };
    Set sets[Sets];
    Value values[Sets][2] = {};

    static constexpr std::uint64_t kOdd[6] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                                              0xD6E8FEB86659FD93ull, 0xFF51AFD7ED558CCDull, 0xC4CEB9FE1A85EC53ull};

    // One multiply a word, each by its own odd constant and all of them side
    // by side (not one after another, which would wait on each product):
    // every bit of a word reaches the top bits of its product, and their sum
    // chooses the set by its top bits (integral coordinates differ only in
    // their top bits, so the low ones would not do). The sum is written out
    // word by word, its constants immediate.
    static std::size_t set_of(const Key& key) {
        const std::uint64_t h = [&]<std::size_t... I>(std::index_sequence<I...>) { return ((key[I] * kOdd[I]) + ...); }
        (std::make_index_sequence<Keys>{});
        return std::size_t(((h >> 32) * std::uint64_t(Sets)) >> 32);
    }
    // Word by word, the first word (a coordinate's bits) telling most keys apart.
    static bool same_key(const Key& a, const Key& b) {
        for (int i = 0; i < Keys; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    // The key's set goes to `set`, for the put that follows a miss.
    const Value* find(const Key& key, std::size_t& set) {
        const std::size_t s = set = set_of(key);
        Set& here = sets[s];
        for (int w = 0; w < 2; ++w) {
            if (here.used[w] && same_key(here.keys[w], key)) {
                here.older = w == 0;
                return &values[s][w];
            }
        }
        return nullptr;
    }
    void put(std::size_t s, const Key& key, const Value& value) {
        Set& here = sets[s];
        const int w = here.older ? 1 : 0;
        std::memcpy(here.keys[w], key, sizeof key);
        here.used[w] = true;
        values[s][w] = value;
        here.older = w == 0;
    }
    // Forgets every key, in place: a memo of many sets is not built anew.
    void clear() {
        for (Set& set : sets) set.used[0] = set.used[1] = set.older = false;
    }
};

// The key of a mesh query at a point Q of the element frame on the meshes of
// element code `code` (0 .. 255), with or without its second element's mesh,
// as one word: each coordinate as a 16-bit two's complement integer in bits
// 0-15, 16-31 and 32-47, the code in 48-55, the second mesh in 56 and a set
// bit 57, so that no key is 0. Only whole coordinates from -32768 to 32767
// pack, and not -0 (whose bits are not those of 0): on that domain a
// coordinate is its integer exactly, and the integers' 16-bit forms are
// distinct, so the word tells every (Q, code, second) apart. False, and no
// key, for any other point (a fraction, -0, a larger magnitude, NaN).
inline bool packed_mesh_point_key(const Vec3& Q, int code, bool second, std::uint64_t& key) {
    const auto field = [](double v, int shift, std::uint64_t& word) {
        if (!(v >= -32768.0 && v <= 32767.0)) return false;
        const std::int32_t i = std::int32_t(v);  // in range: the cast is defined
        if (std::bit_cast<std::uint64_t>(double(i)) != std::bit_cast<std::uint64_t>(v)) return false;
        word |= std::uint64_t(std::uint16_t(i)) << shift;
        return true;
    };
    std::uint64_t word = (std::uint64_t(1) << 57) | (std::uint64_t(second) << 56) | (std::uint64_t(code & 0xFF) << 48);
    if (!field(Q.x, 0, word) || !field(Q.y, 16, word) || !field(Q.z, 32, word)) return false;
    key = word;
    return true;
}

// A memo of the mesh queries at whole points, keyed by their packed words:
// the keys of a set are 16 bytes (a row of five words, the coordinates' bits
// and the meshes' addresses, took 88), so that a lookup, hit or miss, mostly
// finds its set in the nearer caches; the values lie apart, each on a cache
// line of its own where it fits one. The place a new key of a set takes is
// the top bit of its first key word.
template <typename Value, int Sets>
struct PackedPointMemo {
    static_assert(Sets > 0 && (Sets & (Sets - 1)) == 0 && Sets <= (1 << 20));
    static constexpr int kSetBits = std::countr_zero(unsigned(Sets));
    static constexpr std::uint64_t kSecondOlder = std::uint64_t(1) << 63;

    std::uint64_t keys[Sets][2] = {};
    struct alignas(64) Place {
        Value value;
    };
    Place values[Sets][2] = {};

    // The top bits of one multiply by an odd constant: every bit of the
    // word reaches them.
    static std::size_t set_of(std::uint64_t key) {
        return std::size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - kSetBits));
    }
    const Value* find(std::uint64_t key, std::size_t& set) {
        const std::size_t s = set = set_of(key);
        std::uint64_t* here = keys[s];
        if ((here[0] & ~kSecondOlder) == key) {
            here[0] |= kSecondOlder;
            return &values[s][0].value;
        }
        if (here[1] == key) {
            here[0] &= ~kSecondOlder;
            return &values[s][1].value;
        }
        return nullptr;
    }
    void put(std::size_t s, std::uint64_t key, const Value& value) {
        std::uint64_t* here = keys[s];
        if (here[0] & kSecondOlder) {
            here[1] = key;
            here[0] &= ~kSecondOlder;
            values[s][1].value = value;
        } else {
            here[0] = key | kSecondOlder;
            values[s][0].value = value;
        }
    }
    void clear() { std::memset(keys, 0, sizeof keys); }
};

}  // namespace rivlox
