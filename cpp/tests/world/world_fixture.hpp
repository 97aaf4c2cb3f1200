#pragma once
// Small helpers of the World tests: images and car records written byte by byte.

#include <cstdint>
#include <memory>
#include <vector>

#include "rivlox/image.hpp"
#include "rivlox/phys_config.hpp"
#include "world/world.hpp"

namespace rivlox::test {

inline std::unique_ptr<World> make_world(std::size_t size = kMinImageSize, std::uint8_t fill = 0) {
    const std::vector<std::uint8_t> image(size, fill);
    return std::make_unique<World>(image.data(), image.size(), PhysConfig{});
}

inline void set_record_byte(World& w, int record, int offset, std::uint8_t v) {
    set_ds_byte(w.memory, std::uint32_t(record + offset), v);
}
inline void set_record_word(World& w, int record, int offset, std::uint16_t v) {
    set_ds_word(w.memory, std::uint32_t(record + offset), v);
}
inline std::vector<std::uint8_t> record_bytes(const World& w, int record) {
    std::vector<std::uint8_t> out(kCarRecordSize);
    for (int i = 0; i < kCarRecordSize; ++i) out[std::size_t(i)] = ds_byte(w.memory, std::uint32_t(record + i));
    return out;
}

}  // namespace rivlox::test
