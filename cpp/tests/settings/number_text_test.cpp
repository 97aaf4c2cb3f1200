// The number text of the writers and the field writers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "rivlox/json.hpp"
#include "rivlox/mode_settings.hpp"

using rivlox::json_format_number;

namespace {

// Checks the text form of single numbers, strings and key-value pairs that JSON output is built
// from. Finite numbers must come back from parse_json with the same value and sign, which calls
// for up to 17 significant digits; strings must come back byte for byte.
TEST(NumberText, FormatsIntegralAndOtherValues) {
    struct Case {
        double value;
        const char* text;
    };
    // Whole numbers print without a point, and 17 significant digits keep 1e16 in plain form while
    // 1e21 needs an exponent. Negative zero keeps its sign.
    const Case cases[] = {
        {200, "200"},
        {0, "0"},
        {-0.0, "-0"},
        {-7, "-7"},
        {0.33, "0.33000000000000002"},
        {1e15, "1000000000000000"},  // by "%.17g"
        {999999999999999.0, "999999999999999"},
        {-999999999999999.0, "-999999999999999"},
        {4294967295.0, "4294967295"},
        {-2147483648.0, "-2147483648"},
        {0.5, "0.5"},
        {-123.25, "-123.25"},
        {1e16, "10000000000000000"},
        {1e21, "1e+21"},
        {1.5e-300, "1.5000000000000001e-300"},
        {5e-324, "4.9406564584124654e-324"},
    };
    for (const auto& c : cases) EXPECT_EQ(json_format_number(c.value), c.text) << c.text;
}

TEST(NumberText, NonFiniteValuesAreWrittenAsNull) {
    // JSON has no NaN or infinity; null is what the core's reader accepts.
    EXPECT_EQ(json_format_number(std::nan("")), "null");
    EXPECT_EQ(json_format_number(std::numeric_limits<double>::infinity()), "null");
    EXPECT_EQ(json_format_number(-std::numeric_limits<double>::infinity()), "null");
}

TEST(NumberText, EveryFiniteNumberReadsBackExactly) {
    const double values[] = {0.1,  1.0 / 3.0, -2.5e-310, 1.7976931348623157e308, 123456789.125,
                             -0.0, 1e15,      1e15 - 1,  9007199254740993.0,     3.0e-5};
    for (double v : values) {
        const rivlox::Json back = rivlox::parse_json(json_format_number(v));
        EXPECT_EQ(back.number, v) << json_format_number(v);
        // 0.0 and -0.0 compare equal, so the sign bit needs its own check to catch a lost minus.
        EXPECT_EQ(std::signbit(back.number), std::signbit(v)) << json_format_number(v);
    }
}

TEST(NumberText, FieldWriters) {
    // No comma goes in after an opening brace, and the closing brace is left to the caller.
    std::string text = "{";
    rivlox::json_write_number(text, "a", 1);
    rivlox::json_write_number(text, "b", 2.5);
    rivlox::json_write_number_field(text, "c", -1);
    rivlox::json_write_bool(text, "d", true);
    rivlox::json_write_bool(text, "e", false);
    EXPECT_EQ(text, "{\"a\":1,\"b\":2.5,\"c\":-1,\"d\":true,\"e\":false");

    std::string field;
    // This writer puts its comma in front even when the text is empty, so it fits only after an
    // earlier field.
    rivlox::json_write_number_field(field, "x", 0);
    EXPECT_EQ(field, ",\"x\":0");
}

TEST(NumberText, StringsAreEscapedByteByByte) {
    std::string text;
    rivlox::json_write_string(text, std::string("a\"b\\c\x01\x1f\x7f\xc3\xa9", 10));
    EXPECT_EQ(text, "\"a\\\"b\\\\c\\u0001\\u001f\x7f\xc3\xa9\"");
    EXPECT_EQ(rivlox::parse_json(text).text, std::string("a\"b\\c\x01\x1f\x7f\xc3\xa9", 10));
}

}  // namespace
