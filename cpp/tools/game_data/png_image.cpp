/*
 * Turns a picture into the bytes of a PNG file, built up in memory. encode_png lays the pixels out
 * as scanlines, zlib_stored wraps them as the image data, and put_chunk frames each part with its
 * length and checksum. Every helper appends to the end of a byte vector, so the order of the calls
 * is the order in the file.
 */
#include "png_image.hpp"

#include <array>
#include <string>

namespace gamedata {

namespace {

// Entry n is byte n after eight shift steps, low bit first, so crc32 can take a whole byte per
// lookup.
std::array<std::uint32_t, 256> make_crc_table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

void put_u32_be(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

void put_chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    put_u32_be(out, std::uint32_t(data.size()));
    // The checksum covers type and data but not the length. An index is kept because the inserts
    // may reallocate the vector.
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put_u32_be(out, crc32(out.data() + typeAt, 4 + data.size()));
}

// The zlib stream of `raw` in stored blocks.
std::vector<std::uint8_t> zlib_stored(const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> z = {0x78, 0x01};  // deflate, 32 KiB window, no dictionary; 0x7801 % 31 == 0
    std::size_t at = 0;
    // The body runs once even for empty input, which still needs a final block. 70000 bytes give a
    // block of 65535 marked 0, then one of 4465 marked 1.
    do {
        const std::size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        // Block lengths go low byte first, unlike the big-endian numbers elsewhere in the file.
        z.push_back(std::uint8_t(n));
        z.push_back(std::uint8_t(n >> 8));
        z.push_back(std::uint8_t(~n));
        z.push_back(std::uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + n));
        at += n;
    } while (at < raw.size());
    put_u32_be(z, adler32(raw.data(), raw.size()));
    return z;
}

}  // namespace

std::uint32_t crc32(const std::uint8_t* data, std::size_t length, std::uint32_t crc) {
    static const std::array<std::uint32_t, 256> table = make_crc_table();
    // Inverting on entry and exit lets a caller pass an earlier result as crc and continue over
    // the next bytes.
    crc = ~crc;
    for (std::size_t i = 0; i < length; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t adler32(const std::uint8_t* data, std::size_t length) {
    std::uint32_t a = 1, b = 0;
    for (std::size_t i = 0; i < length; ++i) {
        // Reducing at each byte keeps both sums below 65521, so b fits the upper sixteen bits.
        a = (a + data[i]) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

std::vector<std::uint8_t> encode_png(const Picture& picture) {
    std::vector<std::uint8_t> raw;
    raw.reserve(std::size_t(picture.height) * (1 + 4 * std::size_t(picture.width)));
    for (int y = 0; y < picture.height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < picture.width; ++x) {
            const Rgba& p = picture.at(x, y);
            raw.insert(raw.end(), {p.r, p.g, p.b, p.a});
        }
    }
    std::vector<std::uint8_t> header;
    put_u32_be(header, std::uint32_t(picture.width));
    put_u32_be(header, std::uint32_t(picture.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, filter set 0, no interlace

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    put_chunk(png, "IHDR", header);
    put_chunk(png, "IDAT", zlib_stored(raw));
    put_chunk(png, "IEND", {});
    return png;
}

}  // namespace gamedata
