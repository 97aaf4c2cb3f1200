#pragma once
// Little-endian byte helpers shared by the replay readers and writers.
//
// Readers take the whole buffer and an offset and check every access against
// the buffer's size themselves before calling these; the helpers only assemble
// and split the numbers.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rivlox::replay_bytes {

inline std::uint32_t u16_at(const std::uint8_t* p) { return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8); }
inline std::uint32_t u24_at(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
}
inline std::uint32_t u32_at(const std::uint8_t* p) { return u24_at(p) | (std::uint32_t(p[3]) << 24); }

inline void put_u8(std::vector<std::uint8_t>& out, std::uint32_t v) { out.push_back(std::uint8_t(v)); }
inline void put_u16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
inline void put_u24(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put_u16(out, v);
    out.push_back(std::uint8_t(v >> 16));
}
inline void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put_u24(out, v);
    out.push_back(std::uint8_t(v >> 24));
}

}  // namespace rivlox::replay_bytes
