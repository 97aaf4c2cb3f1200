// Number text of the JSON reader. Short integers and plain decimals are
// converted by exact double arithmetic; everything else goes through the
// correctly rounded std::from_chars. Either way the result is the double
// nearest to the decimal value (ties to even).
#include "json/json_number.hpp"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <system_error>

namespace rivlox {

namespace {

// Powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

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

// The general conversion: optional '-', digits, fraction, exponent; no '+', no hex.
bool convert_general(std::string_view text, double& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    double value = 0.0;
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

}  // namespace

// Whether `c` belongs to the run that makes up a number's text.
bool is_number_byte(char c) { return is_digit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'; }

const char* json_read_number_text(const char* p, const char* end, double& out, bool& valid) {
    const char* start = p;
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    // The plain form first: digits, then at most one point and more digits.
    std::uint64_t mantissa = 0;
    const char* digitsStart = p;
    for (; p != end && is_digit(*p); ++p) mantissa = mantissa * 10 + std::uint64_t(*p - '0');
    const char* fractionStart = p;
    bool point = false;
    if (p != end && *p == '.') {
        point = true;
        fractionStart = ++p;
        for (; p != end && is_digit(*p); ++p) mantissa = mantissa * 10 + std::uint64_t(*p - '0');
    }
    const std::ptrdiff_t digits = (fractionStart - digitsStart) - (point ? 1 : 0) + (p - fractionStart);
    const std::ptrdiff_t fractionDigits = point ? p - fractionStart : 0;
    // digits keep the accumulator below 2^63 (it is unsigned, so more
    // digits only wrap, and then the plain form is not used).
    if ((p == end || !is_number_byte(*p)) && digits > 0 && digits <= 18) {
        // An integer below 2^63 converts to the nearest double; an integer of at
        // most 2^53 and a power of ten up to 1e22 are exact doubles, so their
        // IEEE quotient is the correctly rounded value of the decimal.
        if (!point || (mantissa <= (std::uint64_t(1) << 53) && fractionDigits <= 22)) {
            double magnitude = double(std::int64_t(mantissa));
            if (point) magnitude /= kExactPowersOfTen[fractionDigits];
            // The negation of +0.0 keeps "-0" as negative zero.
            out = negative ? -magnitude : magnitude;
            valid = true;
            return p;
        }
    }
    // Anything else: the rest of the run, then the general conversion.
    while (p != end && is_number_byte(*p)) ++p;
    valid = false;
    if (p == start) return p;
    valid = convert_general(std::string_view(start, std::size_t(p - start)), out);
    return p;
}

}  // namespace rivlox
