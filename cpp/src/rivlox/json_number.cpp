// Number text of the JSON reader: short integers exactly through a 64-bit
// accumulator, everything else through the correctly rounded std::from_chars.
#include "json_number.hpp"

#include <charconv>
#include <cstdint>
#include <system_error>

namespace rivlox {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// At most 16 bytes of digits with one optional leading '-': the value fits a
// 64-bit integer, whose conversion to double rounds to nearest.
bool read_short_integer(std::string_view text, double& out) {
    if (text.size() > 16) return false;
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) i = 1;
    if (i == text.size()) return false;  // empty or the lone '-'
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (!is_digit(text[i])) return false;
        value = value * 10 + (text[i] - '0');
    }
    const double magnitude = double(value);
    // The negation of +0.0 keeps "-0" as negative zero.
    out = negative ? -magnitude : magnitude;
    return true;
}

// std::from_chars reports an out-of-range result both for overflow and for a
// nonzero value that rounds to zero. The decimal exponent of the leading
// nonzero digit tells them apart: only underflow has it below zero.
bool is_underflow(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    std::int64_t leadExponent = 0;
    bool found = false;
    std::int64_t intDigits = 0;
    for (; i < text.size() && is_digit(text[i]); ++i, ++intDigits) {
        if (!found && text[i] != '0') {
            found = true;
            leadExponent = -intDigits;  // completed below by the integer-part length
        }
    }
    if (found) leadExponent += intDigits - 1;
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (std::int64_t place = 1; i < text.size() && is_digit(text[i]); ++i, ++place) {
            if (!found && text[i] != '0') {
                found = true;
                leadExponent = -place;
            }
        }
    }
    if (!found) return false;
    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
        // Saturate: any exponent past a billion is out of range whatever the digits.
        for (; i < text.size() && is_digit(text[i]); ++i)
            if (exponent < 1000000000) exponent = exponent * 10 + (text[i] - '0');
        if (negative) exponent = -exponent;
    }
    return leadExponent + exponent < 0;
}

}  // namespace

bool json_number_from_text(std::string_view text, double& out) {
    if (read_short_integer(text, out)) return true;
    const char* first = text.data();
    const char* last = first + text.size();
    double value = 0.0;
    // General format: optional '-', digits, fraction, exponent; no '+', no hex.
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ptr != last) return false;
    if (result.ec == std::errc::result_out_of_range) {
        if (!is_underflow(text)) return false;
        out = text[0] == '-' ? -0.0 : 0.0;
        return true;
    }
    if (result.ec != std::errc()) return false;
    out = value;
    return true;
}

}  // namespace rivlox
