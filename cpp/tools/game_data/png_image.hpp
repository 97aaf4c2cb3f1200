#pragma once
// RGBA pictures and a small PNG encoder.
//
// The encoder writes 8-bit RGBA (colour type 6) without interlacing. The
// zlib stream holds "stored" deflate blocks only (no compression): each block
// is a header byte, its length and the length's complement, then the bytes as
// they are, at most 65535 of them. Every scanline starts with filter type 0.
// The chunk checksums are CRC-32 (polynomial 0xEDB88320, as PNG and zlib use
// it) and the zlib stream ends with the Adler-32 of the raw scanlines. The
// files are larger than compressed ones, but every PNG reader takes them and
// the bytes follow from the pixels alone.

#include <cstdint>
#include <vector>

namespace gamedata {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;  // row by row, top row first

    Picture(int w, int h) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h)) {}
    Rgba& at(int x, int y) { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    const Rgba& at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

std::uint32_t crc32(const std::uint8_t* data, std::size_t length, std::uint32_t crc = 0);
std::uint32_t adler32(const std::uint8_t* data, std::size_t length);

std::vector<std::uint8_t> encode_png(const Picture& picture);

}  // namespace gamedata
