/*
 * Checks the lookup of a tagged item in a resource held in memory, which yields the item's
 * absolute position in the file or -1. A small builder lays out the header, tags and offsets from
 * a list, and one table of cases runs the lookup over sound, cut-short and out-of-range resources.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "start/res_file.hpp"

namespace {

using rivlox::res_find_tag;
using Bytes = std::vector<std::uint8_t>;

// A resource with the given tags and raw offsets, followed by `data` bytes.
Bytes resource(const std::vector<std::pair<std::string, std::uint32_t>>& items, std::size_t data) {
    Bytes b = {0, 0, 0, 0, std::uint8_t(items.size()), std::uint8_t(items.size() >> 8)};
    for (const auto& [tag, offset] : items) b.insert(b.end(), tag.begin(), tag.end());
    // Offsets follow all the tags, four bytes each, low byte first. They count from the end of
    // this table, at 6 + 8 * items.
    for (const auto& [tag, offset] : items)
        for (int k = 0; k < 4; ++k) b.push_back(std::uint8_t(offset >> (8 * k)));
    b.resize(b.size() + data, 0);
    return b;
}

TEST(ResFindTag, Cases) {
    struct Case {
        const char* name;
        Bytes res;
        const char* tag;
        int result;
    };
    // With two items the data starts at 6 + 16 = 22, so offset 5 gives 27. With one it starts at
    // 14: offset 0xFFFFFFF8 acts as -8 and gives 6.
    const Case cases[] = {
        {"first item", resource({{"simd", 0}, {"gnam", 5}}, 10), "simd", 22},
        {"second item", resource({{"simd", 0}, {"gnam", 5}}, 10), "gnam", 27},
        {"the first of two equal tags", resource({{"gnam", 3}, {"gnam", 5}}, 10), "gnam", 25},
        {"last byte of the file", resource({{"gnam", 9}}, 10), "gnam", 23},
        {"offset at the end of the file", resource({{"gnam", 10}}, 10), "gnam", -1},
        {"offset past the end", resource({{"gnam", 1000}}, 10), "gnam", -1},
        {"offset wrapping to a negative number", resource({{"gnam", 0x80000000u}}, 10), "gnam", -1},
        {"offset wrapping back into the file", resource({{"gnam", 0xFFFFFFF8u}}, 10), "gnam", 6},
        {"no such tag", resource({{"simd", 0}}, 10), "gsna", -1},
        {"all four bytes count", resource({{"simd", 0}}, 10), "simD", -1},
        {"no items", resource({}, 10), "simd", -1},
        {"tag table cut short",
         [] {
             // Two items need 22 bytes; with 21 the lookup fails even though the tag itself is
             // intact.
             Bytes b = resource({{"simd", 0}, {"gnam", 0}}, 0);
             b.pop_back();
             return b;
         }(),
         "simd", -1},
        {"shorter than the count", Bytes{0, 0, 0, 0, 1}, "simd", -1},
        {"empty", Bytes{}, "simd", -1},
        {"tag not of four characters", resource({{"sim", 0}}, 10), "sim", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(res_find_tag(c.res, c.tag), c.result) << c.name;
}

}  // namespace
