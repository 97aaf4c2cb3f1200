/*
 * Copies and fills byte ranges of the memory image, clipped at its end: writes and fills drop the
 * excess, while reads return zeros for it.
 */
#include "rivlox/image.hpp"

#include <algorithm>
#include <cstring>

namespace rivlox {

namespace {
// Number of bytes of [address, address + length) that lie inside the image.
std::size_t bytes_inside(const Image& mem, std::uint64_t address, std::size_t length) {
    // Checked first so the unsigned subtraction below cannot wrap; with size 100, address 96 and
    // length 8, 4 bytes remain.
    if (address >= mem.size()) return 0;
    return std::size_t(std::min<std::uint64_t>(length, mem.size() - address));
}
}  // namespace

void lin_write(Image& mem, std::uint64_t address, const std::uint8_t* src, std::size_t length) {
    const std::size_t n = bytes_inside(mem, address, length);
    if (n) std::memmove(mem.data() + address, src, n);
}

void lin_read(const Image& mem, std::uint64_t address, std::uint8_t* dst, std::size_t length) {
    const std::size_t n = bytes_inside(mem, address, length);
    if (n) std::memmove(dst, mem.data() + address, n);
    // Clears the uncovered tail, so dst is fully set even when the address lies outside.
    if (n < length) std::memset(dst + n, 0, length - n);
}

void lin_fill(Image& mem, std::uint64_t address, std::uint8_t value, std::size_t length) {
    const std::size_t n = bytes_inside(mem, address, length);
    if (n) std::memset(mem.data() + address, value, n);
}

}  // namespace rivlox
