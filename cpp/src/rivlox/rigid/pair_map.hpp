#pragma once
// The pair table of a contact cache: pair key -> packed contact range, found
// by open addressing. Clearing keeps the table's storage, so a warmed-up
// world fills it every step without allocating. Only looked up, never
// walked: nothing depends on where an entry sits.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rivlox {

class PairMap {
public:
    // An empty table holds no storage until its first entry.
    PairMap() = default;

    // The value stored for key, or -1 when key is absent.
    std::int32_t find(std::int32_t key) const {
        if (keys_.empty()) return -1;
        const std::size_t i = slot_of(key);
        return used_[i] ? values_[i] : -1;
    }
    bool contains(std::int32_t key) const { return !keys_.empty() && used_[slot_of(key)] != 0; }
    // Sets key's value; true when the key was new. The table stays at most
    // half full.
    bool assign(std::int32_t key, std::int32_t value) {
        if ((count_ + 1) * 2 > keys_.size()) rehash(keys_.size() < 8 ? 16 : keys_.size() * 2);
        const std::size_t i = slot_of(key);
        values_[i] = value;
        if (used_[i]) return false;
        used_[i] = 1;
        keys_[i] = key;
        ++count_;
        return true;
    }
    void clear() {
        std::fill(used_.begin(), used_.end(), std::uint8_t{0});
        count_ = 0;
    }
    std::size_t size() const { return count_; }

private:
    std::size_t slot_of(std::int32_t key) const {
        const std::size_t mask = keys_.size() - 1;
        std::size_t i = (static_cast<std::uint32_t>(key) * 2654435761u) & mask;
        while (used_[i] && keys_[i] != key) i = (i + 1) & mask;
        return i;
    }
    void rehash(std::size_t capacity) {
        std::vector<std::int32_t> keys(capacity), values(capacity);
        std::vector<std::uint8_t> used(capacity);
        keys.swap(keys_);
        values.swap(values_);
        used.swap(used_);
        count_ = 0;
        for (std::size_t i = 0; i < used.size(); ++i)
            if (used[i]) assign(keys[i], values[i]);
    }

    std::vector<std::int32_t> keys_;
    std::vector<std::int32_t> values_;
    std::vector<std::uint8_t> used_;
    std::size_t count_ = 0;
};

}  // namespace rivlox
