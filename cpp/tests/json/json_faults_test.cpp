// Every fault of the reader: the message, and that nothing else is accepted.
#include <gtest/gtest.h>

#include <string>

#include "json_test_util.hpp"

using namespace json_test;

namespace {

struct FaultCase {
    std::string text;
    std::string message;
};

TEST(JsonFaults, SyntaxFaultsGiveTheirMessage) {
    const FaultCase cases[] = {
        {"", kUnexpectedEnd},
        {"   ", kUnexpectedEnd},
        {"[", kUnexpectedEnd},
        {"{\"a\":", kUnexpectedEnd},
        {"{", kExpectedString},
        {"{\"a\":1,}", kExpectedString},
        {"{1:2}", kExpectedString},
        {"{\"a\" 1}", kExpectedColon},
        {"{\"a\"", kExpectedColon},
        {"{\"a\":1", kExpectedCommaOrBrace},
        {"{\"a\":1 \"b\":2}", kExpectedCommaOrBrace},
        {"[1", kExpectedCommaOrBracket},
        {"[1 2]", kExpectedCommaOrBracket},
        {"[truex]", kExpectedCommaOrBracket},
        {"[1,]", kInvalidValue},
        {"x", kInvalidValue},
        {"]", kInvalidValue},
        {"{\"a\":}", kInvalidValue},
        {"1 2", kTrailingText},
        {"truex", kTrailingText},
        {"{}}", kTrailingText},
        {"1e400", kInvalidNumber},
        {"-1e400", kInvalidNumber},
        {"1e", kInvalidNumber},
        {"+1", kInvalidNumber},
        {"-", kInvalidNumber},
        {"--1", kInvalidNumber},
        {"1.2.3", kInvalidNumber},
        {"0x10", kTrailingText},  // "0" is read, "x10" is left over
        {"\"a\\x\"", kUnknownEscape},
        {"\"a\\", kEndInString},
        {"\"abc", kUnterminatedString},
        {"\"\\u00", kShortUnicode},
        {"\"\\u00g0\"", kBadUnicode},
        {"\"\\uD83D\\u12x4\"", kBadUnicode},  // the escape after a high surrogate is checked too
        {"\"\\uD83D\\u1", kShortUnicode},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_fault(c.text), c.message) << "text: " << c.text;
}

// The reasons are kept as single-byte Windows-1250 text.
TEST(JsonFaults, ReasonsAreWindows1250Bytes) {
    EXPECT_EQ(parse_fault(""), std::string("JSON: \x6e\x65\xe8\x65\x6b\x61\x6e\xfd\x20\x6b\x6f\x6e\x65\x63"));
    EXPECT_EQ(parse_fault("{"), std::string("JSON: \xe8\x65\x6b\xe1\x6e\x20\xf8\x65\x74\xec\x7a\x65\x63"));
    EXPECT_EQ(parse_fault("1e400"), std::string("JSON: \x6e\x65\x70\x6c\x61\x74\x6e\xe9\x20\xe8\xed\x73\x6c\x6f"));
}

TEST(JsonFaults, NestingIsBounded) {
    // A hostile text of opening brackets fails cleanly instead of exhausting the stack.
    EXPECT_EQ(parse_fault(std::string(100000, '[')), kTooDeep);
    std::string objects;
    for (int i = 0; i < 100000; ++i) objects += "{\"a\":";
    EXPECT_EQ(parse_fault(objects), kTooDeep);

    // The bound itself is accepted, one more level is not.
    const auto nested = [](int depth) {
        return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']');
    };
    EXPECT_EQ(parse_fault(nested(rivlox::kJsonMaxDepth)), "(no fault)");
    EXPECT_EQ(parse_fault(nested(rivlox::kJsonMaxDepth + 1)), kTooDeep);

    // Depth counts nesting, not how many containers a text holds.
    std::string wide = "[";
    for (int i = 0; i < 5000; ++i) wide += "[[]],";
    wide += "{}]";
    EXPECT_EQ(parse_fault(wide), "(no fault)");
}

}  // namespace
