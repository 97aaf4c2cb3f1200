// The memory bound of a parse: a tree may take its base plus 16 bytes per
// byte of text, and a text whose tree would take more fails before taking it.
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rivlox/json.hpp"

namespace {

using namespace rivlox;

const std::string kTooLarge = "JSON: p\xf8\xedli\x9a velk\xe1 hodnota";

std::string repeated(const std::string& open, const std::string& item, const std::string& close, std::size_t count) {
    std::string s = open;
    for (std::size_t i = 0; i < count; ++i) s += (i ? "," : "") + item;
    return s + close;
}

std::string failure_of(const std::string& text) {
    try {
        parse_json(text);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(JsonBudget, GrowsWithTheTextFromItsBase) {
    EXPECT_EQ(json_tree_budget(0), kJsonTreeBaseBytes);
    EXPECT_EQ(json_tree_budget(1000), kJsonTreeBaseBytes + 1000 * kJsonTreeBytesPerTextByte);
    EXPECT_GE(json_tree_budget(SIZE_MAX), json_tree_budget(SIZE_MAX / 2)) << "no wrap";
}

// Each shape a hostile text can take: bare numbers (reserved at once),
// empty arrays and objects (through the scratch stack), members, long
// A count that fits is read whole; one whose tree takes twice the base
// beyond what its text allows fails. (Strings take less than 16 bytes of
// tree per byte of text, so no text of strings fails.)
TEST(JsonBudget, RefusesTreesPastTheBudgetInEveryShape) {
    struct Case {
        const char* what;
        std::string open, item, close;
        std::size_t bytesPerItem;  // at least what the tree takes per item
    };
    const std::vector<Case> cases = {
        {"numbers", "[", "0", "]", sizeof(Json)},
        {"empty arrays", "[", "[]", "]", 2 * sizeof(Json)},
        {"empty objects", "[", "{}", "]", 2 * sizeof(Json)},
        {"objects of one member", "[", "{\"a\":1}", "]", 3 * sizeof(Json)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t allowed = kJsonTreeBytesPerTextByte * (c.item.size() + 1);
        ASSERT_GT(c.bytesPerItem, allowed);
        const std::size_t tooMany = 2 * kJsonTreeBaseBytes / (c.bytesPerItem - allowed);
        EXPECT_EQ(failure_of(repeated(c.open, c.item, c.close, tooMany)), kTooLarge);
        const Json small = parse_json(repeated(c.open, c.item, c.close, 1000));
        EXPECT_EQ(small.size(), 1000u);
    }
}

// A real scene's density (about 21 bytes of tree per byte of text) parses
// far past the base.
TEST(JsonBudget, SceneShapedTextsOfMegabytesParse) {
    const std::string body = "{\"pos\":[12.5,3.25,-40.125],\"mass\":1250.5,\"shape\":\"box\",\"size\":[1.5,2.25,0.75]}";
    const std::string text = repeated("{\"objBodies\":[", body, "]}", 60000);
    ASSERT_GT(text.size(), std::size_t(4) << 20);
    EXPECT_EQ(parse_json(text).get("objBodies").size(), 60000u);
}

}  // namespace
