// Number text and field writers shared by the core's JSON writers.
#include <charconv>
#include <cmath>

#include "rivlox/mode_settings.hpp"

namespace rivlox {

std::string json_format_number(double value) {
    // JSON has no NaN or infinity; null reads back as "no value" everywhere.
    if (!std::isfinite(value)) return "null";
    char buffer[64];
    // to_chars with a precision prints as printf does in the C locale, so the
    // decimal point is '.' whatever locale the process runs in.
    const bool integral = value == std::floor(value) && std::fabs(value) < 1e15;
    const auto result =
        integral ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0)      // "%.0f"
                 : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);  // "%.17g"
    return std::string(buffer, result.ptr);
}

void json_write_string(std::string& text, std::string_view value) {
    static constexpr char kHex[] = "0123456789abcdef";
    text += '"';
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (byte < 0x20) {
            text += "\\u00";
            text += kHex[byte >> 4];
            text += kHex[byte & 0xF];
        } else {
            // Bytes of 0x80 and above pass as they are: UTF-8 stays UTF-8.
            text += c;
        }
    }
    text += '"';
}

static void write_key(std::string& text, std::string_view key) {
    json_write_string(text, key);
    text += ':';
}

void json_write_number(std::string& text, std::string_view key, double value) {
    if (text != "{") text += ',';
    write_key(text, key);
    text += json_format_number(value);
}

void json_write_number_field(std::string& text, std::string_view key, double value) {
    text += ',';
    write_key(text, key);
    text += json_format_number(value);
}

void json_write_bool(std::string& text, std::string_view key, bool value) {
    text += ',';
    write_key(text, key);
    text += value ? "true" : "false";
}

}  // namespace rivlox
