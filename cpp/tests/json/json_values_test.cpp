// Values the reader builds: literals, numbers, strings, arrays and objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>

#include "json_test_util.hpp"
#include "rivlox/json.hpp"

using rivlox::Json;
using rivlox::parse_json;

namespace {

TEST(JsonValues, ContainersAndLiterals) {
    EXPECT_EQ(parse_json("{}").kind, Json::Object);
    EXPECT_EQ(parse_json("{}").size(), 0u);
    EXPECT_EQ(parse_json("[ ]").kind, Json::Array);
    EXPECT_EQ(parse_json("[ ]").size(), 0u);
    EXPECT_EQ(parse_json(" 1 \r\n").number, 1.0);
    EXPECT_EQ(parse_json("\t null").kind, Json::Null);

    const Json a = parse_json("[true,false,null,\"s\",[1],{\"k\":2}]");
    ASSERT_EQ(a.size(), 6u);
    EXPECT_TRUE(a.at(0).is_bool() && a.at(0).boolean);
    EXPECT_TRUE(a.at(1).is_bool() && !a.at(1).boolean);
    EXPECT_TRUE(a.at(2).is_null());
    EXPECT_EQ(a.at(3).text, "s");
    EXPECT_EQ(a.at(4).at(0).number, 1.0);
    EXPECT_EQ(a.at(5).get("k").number, 2.0);
}

TEST(JsonValues, ArraysWithTrickyElements) {
    // Commas, brackets and escaped quotes inside strings are no separators.
    const Json strings = parse_json("[\"a,b\",\"c]\",\"d\\\"],[\", 1 , \"\\\\\"]");
    ASSERT_EQ(strings.size(), 5u);
    EXPECT_EQ(strings.at(0).text, "a,b");
    EXPECT_EQ(strings.at(1).text, "c]");
    EXPECT_EQ(strings.at(2).text, "d\"],[");
    EXPECT_EQ(strings.at(3).number, 1.0);
    EXPECT_EQ(strings.at(4).text, "\\");

    // Scalars and containers mixed, nested a few levels.
    const Json mixed = parse_json("[1,2,[3,[4,5],6],7,{\"a\":[8,{\"b\":[9]}]},[],{},10]");
    ASSERT_EQ(mixed.size(), 8u);
    EXPECT_EQ(mixed.at(2).at(1).at(1).number, 5.0);
    EXPECT_EQ(mixed.at(2).at(2).number, 6.0);
    EXPECT_EQ(mixed.at(4).get("a").at(1).get("b").at(0).number, 9.0);
    EXPECT_EQ(mixed.at(5).size(), 0u);
    EXPECT_TRUE(mixed.at(6).is_object());
    EXPECT_EQ(mixed.at(7).number, 10.0);

    // Long arrays of every scalar kind keep their order.
    std::string text = "[";
    for (int i = 0; i < 1000; ++i)
        text += (i ? "," : "") + std::to_string(i) + ",\"s" + std::to_string(i) + "\",true,null";
    text += "]";
    const Json many = parse_json(text);
    ASSERT_EQ(many.size(), 4000u);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(many.at(std::size_t(4 * i)).number, double(i));
        ASSERT_EQ(many.at(std::size_t(4 * i + 1)).text, "s" + std::to_string(i));
        ASSERT_TRUE(many.at(std::size_t(4 * i + 2)).boolean);
        ASSERT_TRUE(many.at(std::size_t(4 * i + 3)).is_null());
    }
}

TEST(JsonValues, DuplicateMemberLastWinsFirstPositionStays) {
    const Json o = parse_json("{\"b\":1,\"a\":2,\"b\":3}");
    ASSERT_EQ(o.keys.size(), 2u);
    EXPECT_EQ(o.keys[0], "b");
    EXPECT_EQ(o.keys[1], "a");
    EXPECT_EQ(o.get("b").number, 3.0);
    EXPECT_EQ(o.size(), 2u);
    // Members iterate in bytewise key order, the shorter first on a common prefix.
    std::string order;
    for (const auto& [key, value] : o.members) order += key;
    EXPECT_EQ(order, "ab");

    const Json p = parse_json("{\"\xc3\xa9\":1,\"z\":2,\"za\":3,\"Z\":4}");
    order.clear();
    for (const auto& [key, value] : p.members) order += key + ",";
    EXPECT_EQ(order, "Z,z,za,\xc3\xa9,");

    // A duplicate's earlier value is replaced whole, even when its kind differs.
    const Json q = parse_json("{\"a\":[1,2,3],\"a\":{\"x\":1}}");
    EXPECT_TRUE(q.get("a").is_object());
    EXPECT_TRUE(q.get("a").elements.empty());
}

TEST(JsonValues, Numbers) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"0", 0.0},
        {"007", 7.0},
        {"-12", -12.0},
        {"9999999999999999", 9999999999999999.0},    // 16 digits: the integer path
        {"12345678901234567", 12345678901234568.0},  // 17 digits: correctly rounded
        {"-1234567890123456", -1234567890123456.0},  // 16 bytes with the sign
        {"0.33", 0.33},
        {"1e15", 1e15},
        {"1E+2", 100.0},
        {"-2.5e-3", -2.5e-3},
        {".5", 0.5},
        {"1.", 1.0},
        {"-.5", -0.5},
        {"00.25", 0.25},
        {"1.5e3", 1500.0},
        {"123456789012345678", 123456789012345678.0},    // 18 digits
        {"1234567890123456789", 1234567890123456789.0},  // 19 digits
        {"900719925474099.35", 900719925474099.35},      // mantissa above 2^53
        {"0.0000000000000000000001", 1e-22},             // 22 fraction digits
        {"0.00000000000000000000001", 1e-23},            // 23
        {"12345.678", 12345.678},
        {"-99999.999", -99999.999},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"4.9406564584124654e-324", 4.9406564584124654e-324},  // smallest subnormal
        {"0.1000000000000000055511151231257827", 0.1},
        // Exactly halfway between 2 and the next double: ties go to the even one.
        {"2.0000000000000002220446049250313080847263336181640625", 2.0},
        {"2.0000000000000002220446049250313080847263336181640626", 2.0000000000000004},
    };
    for (const auto& c : cases) {
        const Json v = parse_json(c.text);
        EXPECT_EQ(v.kind, Json::Number) << c.text;
        EXPECT_EQ(v.number, c.value) << c.text;
    }
}

TEST(JsonValues, SignedZeroAndUnderflow) {
    EXPECT_TRUE(std::signbit(parse_json("-0").number));
    EXPECT_FALSE(std::signbit(parse_json("0").number));
    EXPECT_TRUE(std::signbit(parse_json("-0.0e5").number));
    // A value too small for a double reads as zero of its sign on every library.
    for (const char* text : {"1e-400", "2.4703282292062327e-324", "0.0001e-99999999999999999999"}) {
        const Json v = parse_json(text);
        EXPECT_EQ(v.number, 0.0) << text;
        EXPECT_FALSE(std::signbit(v.number)) << text;
    }
    EXPECT_TRUE(std::signbit(parse_json("-1e-400").number));
    // ...while one too large stays a fault.
    EXPECT_EQ(json_test::parse_fault("1.7976931348623159e308"), json_test::kInvalidNumber);
    EXPECT_EQ(json_test::parse_fault("123e99999999999999999999"), json_test::kInvalidNumber);
}

TEST(JsonValues, StringEscapes) {
    struct Case {
        const char* text;
        std::string bytes;
    };
    const Case cases[] = {
        {"\"\\\"\\/\\\\\"", "\"/\\"},
        {"\"\\b\\f\\n\\r\\t\"", "\b\f\n\r\t"},
        {"\"\\u0041\\u00e9\"", "A\xc3\xa9"},
        {"\"\\u00E9\"", "\xc3\xa9"},
        {"\"\\u20AC\"", "\xe2\x82\xac"},
        {"\"\\uD83D\\uDE00\"", "\xf0\x9f\x98\x80"},
        {"\"\\uDBFF\\uDFFF\"", "\xf4\x8f\xbf\xbf"},
        {"\"\\uD83D\"", "\xed\xa0\xbd"},  // a lone high surrogate
        {"\"\\uDE00\"", "\xed\xb8\x80"},  // a lone low surrogate
        {"\"\\uD83Dx\"", "\xed\xa0\xbdx"},
        // A high surrogate before an escape that is no low surrogate is not
        // combined: both stand as their own code points.
        {"\"\\uD83D\\u0041\"",
         "\xed\xa0\xbd"
         "A"},
        {"\"\\uD83D\\uD83D\\uDE00\"", "\xed\xa0\xbd\xf0\x9f\x98\x80"},
        {"\"\\uD83D\\n\"", "\xed\xa0\xbd\n"},
        // Raw bytes pass unchecked: control characters and invalid UTF-8 too.
        {"\"a\x01\xff\tb\"", "a\x01\xff\tb"},
    };
    for (const auto& c : cases) {
        const Json v = parse_json(c.text);
        EXPECT_EQ(v.kind, Json::String) << c.text;
        EXPECT_EQ(v.text, c.bytes) << c.text;
    }
    // A zero byte inside a string is kept.
    const std::string withZero("\"a\\u0000b\"");
    EXPECT_EQ(parse_json(withZero).text, std::string("a\0b", 3));
}

TEST(JsonValues, AccessorsOnMissingAndWrongKinds) {
    const Json doc = parse_json("{\"n\":5,\"s\":\"1\",\"t\":true,\"f\":false,\"a\":[1]}");
    const Json& null = Json::shared_null();
    EXPECT_EQ(&doc.get("missing"), &null);
    EXPECT_EQ(&doc.get("n").get("x"), &null);
    EXPECT_EQ(&doc.get("a").at(1), &null);
    EXPECT_EQ(&doc.get("n").at(0), &null);
    EXPECT_EQ(&doc.at(0), &null);  // an object has no elements
    EXPECT_EQ(doc.get("missing").number_or(5), 5.0);
    EXPECT_FALSE(doc.has("missing"));
    EXPECT_TRUE(doc.has("n"));
    EXPECT_FALSE(doc.get("n").has("n"));

    EXPECT_EQ(doc.get("n").number_or(0), 5.0);
    EXPECT_EQ(doc.get("t").number_or(7), 1.0);
    EXPECT_EQ(doc.get("f").number_or(7), 0.0);
    EXPECT_EQ(doc.get("s").number_or(7), 7.0);
    EXPECT_EQ(doc.get("a").number_or(7), 7.0);
    EXPECT_EQ(doc.number_or(7), 7.0);

    EXPECT_TRUE(doc.get("n").truthy());
    EXPECT_TRUE(doc.get("t").truthy());
    EXPECT_FALSE(doc.get("f").truthy());
    EXPECT_FALSE(doc.get("s").truthy());
    EXPECT_FALSE(doc.get("a").truthy());
    EXPECT_FALSE(doc.truthy());
    EXPECT_FALSE(null.truthy());
    Json nan;
    nan.kind = Json::Number;
    nan.number = std::nan("");
    EXPECT_TRUE(nan.truthy());
    EXPECT_FALSE(parse_json("-0").truthy());

    EXPECT_EQ(doc.size(), 5u);
    EXPECT_EQ(doc.get("a").size(), 1u);
    EXPECT_EQ(doc.get("s").size(), 0u);
    EXPECT_EQ(null.size(), 0u);
}

TEST(JsonValues, DefaultValueIsEmptyNull) {
    const Json v;
    EXPECT_EQ(v.kind, Json::Null);
    EXPECT_FALSE(v.boolean);
    EXPECT_EQ(v.number, 0.0);
    EXPECT_TRUE(v.text.empty() && v.elements.empty() && v.keys.empty() && v.members.empty());
}

}  // namespace

namespace {

// The exact fast paths give the same double as the general conversion, over
// pseudo-random plain decimals of every length the fast paths take and beyond.
TEST(JsonValues, PlainDecimalsMatchTheGeneralConversion) {
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int n = 0; n < 20000; ++n) {
        std::string text = (next() & 1) ? "-" : "";
        const int intDigits = int(next() % 12);
        const int fracDigits = int(next() % 25);
        for (int i = 0; i < intDigits; ++i) text += char('0' + next() % 10);
        if (fracDigits > 0 || intDigits == 0) {
            text += '.';
            for (int i = 0; i < std::max(fracDigits, 1); ++i) text += char('0' + next() % 10);
        }
        double expected = 0.0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), expected);
        ASSERT_EQ(r.ec, std::errc()) << text;
        const double got = parse_json(text).number;
        ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text;
    }
}

}  // namespace
