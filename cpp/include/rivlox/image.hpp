#pragma once
// Bounds-checked access to the classic game's real-mode memory image.
//
// Every classic routine reads and writes the image through these functions:
// far pointers (segment * 16 + offset), single table elements at a far
// pointer (element offset wraps modulo 65536 inside its segment), and block
// copies and clears that run upward from a linear address. Data-segment
// variables (whose 16-bit offsets wrap before the segment base is added) go
// through rivlox/memory_map.hpp.
//
// Outside the image, reads give zero and writes are dropped. That outcome is
// defined and the same on every machine, so a damaged image can never make a
// routine touch memory past the buffer, and results stay reproducible.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rivlox {

using Image = std::vector<std::uint8_t>;

// The data segment begins at this image byte; DS:x is image byte kDataSegment + x.
inline constexpr std::uint32_t kDataSegment = 0x2D870;
// A start image holds at least this many bytes (1 MiB + 64 KiB).
inline constexpr std::size_t kMinImageSize = 0x110000;

// A far pointer as stored in the image: offset word, then segment word.
struct FarPtr {
    std::uint16_t offset = 0;
    std::uint16_t segment = 0;

    constexpr std::uint32_t linear() const { return std::uint32_t(segment) * 16u + offset; }
    // Element `index` of a table at this pointer: the offset wraps in its segment.
    constexpr std::uint32_t element(std::uint32_t byteIndex) const {
        return std::uint32_t(segment) * 16u + std::uint16_t(offset + byteIndex);
    }
    friend constexpr bool operator==(const FarPtr&, const FarPtr&) = default;
};

// Image byte of DS:x.
constexpr std::uint32_t ds_address(std::uint32_t dsOffset) { return kDataSegment + std::uint16_t(dsOffset); }

// --- linear addresses ------------------------------------------------------

inline bool in_image(const Image& mem, std::uint64_t address, std::uint64_t length = 1) {
    return address <= mem.size() && length <= mem.size() - address;
}

inline std::uint8_t lin_byte(const Image& mem, std::uint64_t address) {
    return address < mem.size() ? mem[std::size_t(address)] : 0;
}
inline void set_lin_byte(Image& mem, std::uint64_t address, std::uint8_t value) {
    if (address < mem.size()) mem[std::size_t(address)] = value;
}
// Little-endian word at a linear address, read byte by byte (no wrap).
inline std::uint16_t lin_word(const Image& mem, std::uint64_t address) {
    return std::uint16_t(lin_byte(mem, address) | (lin_byte(mem, address + 1) << 8));
}
inline std::int16_t lin_sword(const Image& mem, std::uint64_t address) { return std::int16_t(lin_word(mem, address)); }
inline void set_lin_word(Image& mem, std::uint64_t address, std::uint16_t value) {
    set_lin_byte(mem, address, std::uint8_t(value));
    set_lin_byte(mem, address + 1, std::uint8_t(value >> 8));
}

// Upward block copy into the image; bytes past the end are dropped.
void lin_write(Image& mem, std::uint64_t address, const std::uint8_t* src, std::size_t length);
// Upward block read; bytes past the end read as zero.
void lin_read(const Image& mem, std::uint64_t address, std::uint8_t* dst, std::size_t length);
// Upward clear; bytes past the end are ignored.
void lin_fill(Image& mem, std::uint64_t address, std::uint8_t value, std::size_t length);

// --- data segment ------------------------------------------------------------

// Data-segment variables, tables and records are read and written through
// their typed definitions in rivlox/memory_map.hpp.

// Table element access at a far pointer: byte index i is at offset + i mod 65536.
inline std::uint8_t far_byte(const Image& mem, FarPtr p, std::uint32_t byteIndex) {
    return lin_byte(mem, p.element(byteIndex));
}
inline void set_far_byte(Image& mem, FarPtr p, std::uint32_t byteIndex, std::uint8_t v) {
    set_lin_byte(mem, p.element(byteIndex), v);
}
// Word element: its two bytes each wrap inside the segment.
inline std::uint16_t far_word(const Image& mem, FarPtr p, std::uint32_t byteIndex) {
    return std::uint16_t(far_byte(mem, p, byteIndex) | (far_byte(mem, p, byteIndex + 1) << 8));
}
inline void set_far_word(Image& mem, FarPtr p, std::uint32_t byteIndex, std::uint16_t v) {
    set_far_byte(mem, p, byteIndex, std::uint8_t(v));
    set_far_byte(mem, p, byteIndex + 1, std::uint8_t(v >> 8));
}

}  // namespace rivlox
