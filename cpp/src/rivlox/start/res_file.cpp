/*
 * Finds an item in a loaded resource by scanning its tag table and turning the matching offset
 * into a position in the byte vector.
 */
#include "start/res_file.hpp"

#include <cstddef>

namespace rivlox {

namespace {

// Little-endian; the caller must make sure that at + 3 lies inside the vector.
std::uint32_t read_u32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
           (std::uint32_t(b[at + 3]) << 24);
}

}  // namespace

int res_find_tag(const std::vector<std::uint8_t>& res, std::string_view tag) {
    if (res.size() < 6 || tag.size() != 4) return -1;
    const std::size_t n = std::size_t(res[4]) | (std::size_t(res[5]) << 8);
    const std::size_t dataStart = 6 + 8 * n;
    // Covers both tables, so the loop's reads stay in bounds: two items need 22 bytes.
    if (n == 0 || res.size() < dataStart) return -1;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t t = 6 + 4 * i;
        if (res[t] != std::uint8_t(tag[0]) || res[t + 1] != std::uint8_t(tag[1]) ||
            res[t + 2] != std::uint8_t(tag[2]) || res[t + 3] != std::uint8_t(tag[3]))
            continue;
        // The offset sum wraps at 32 bits and is then read as a signed number.
        const std::uint32_t sum = std::uint32_t(dataStart) + read_u32(res, 6 + 4 * n + 4 * i);
        const std::int64_t r = std::int32_t(sum);
        // The first match decides, even when its offset is bad.
        return (r >= 0 && r < std::int64_t(res.size())) ? int(r) : -1;
    }
    return -1;
}

}  // namespace rivlox
