#pragma once
// Small helpers of the World tests: images and car records written byte by byte.

#include <cstdint>
#include <memory>
#include <vector>

#include "records/world.hpp"
#include "rivlox/image.hpp"
#include "rivlox/phys_config.hpp"

namespace rivlox::test {

inline std::unique_ptr<World> make_world(std::size_t size = kMinImageSize, std::uint8_t fill = 0) {
    const std::vector<std::uint8_t> image(size, fill);
    return std::make_unique<World>(image.data(), image.size(), PhysConfig{});
}

// Byte `offset` of a car record, and a little-endian word from there: the
// mirror's tests poke single bytes of its field groups.
inline void set_record_byte(World& w, int record, int offset, std::uint8_t v) {
    ds_set(w.memory, ds_bytes_of(ds_record_at<CarRecord>(record))[offset], v);
}
inline void set_record_word(World& w, int record, int offset, std::uint16_t v) {
    set_record_byte(w, record, offset, std::uint8_t(v));
    set_record_byte(w, record, offset + 1, std::uint8_t(v >> 8));
}
inline std::vector<std::uint8_t> record_bytes(const World& w, int record) {
    std::vector<std::uint8_t> out(kCarRecordSize);
    const auto bytes = ds_bytes_of(ds_record_at<CarRecord>(record));
    for (int i = 0; i < kCarRecordSize; ++i) out[std::size_t(i)] = ds_get(w.memory, bytes[i]);
    return out;
}

}  // namespace rivlox::test
