/*
 * Packs each group of three bytes into a 24-bit number and spells it as four 6-bit characters,
 * high bits first.
 */
#include "base64.hpp"

namespace gamedata {

std::string base64_encode(const std::vector<std::uint8_t>& bytes) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = bytes.size() - i;
        // Absent bytes count as zero bits: a lone 0xFF gives v = 0xFF0000 and the text "/w==".
        const std::uint32_t v = (std::uint32_t(bytes[i]) << 16) | (n > 1 ? std::uint32_t(bytes[i + 1]) << 8 : 0) |
                                (n > 2 ? std::uint32_t(bytes[i + 2]) : 0);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += n > 1 ? kAlphabet[(v >> 6) & 63] : '=';
        out += n > 2 ? kAlphabet[v & 63] : '=';
    }
    return out;
}

}  // namespace gamedata
