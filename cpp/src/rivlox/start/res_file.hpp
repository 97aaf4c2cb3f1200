#pragma once
// Classic resource files (.RES): a table of four-character item tags and
// item offsets, followed by the item data.
//
//   offset 0       4 bytes   not read
//   offset 4       2 bytes   number n of items, unsigned
//   offset 6       4 x n     item tags
//   offset 6 + 4n  4 x n     item offsets, unsigned 32-bit, counted from 6 + 8n
//   offset 6 + 8n  ...       item data

#include <cstdint>
#include <string_view>
#include <vector>

namespace rivlox {

// Byte offset of the data of the first item whose tag equals `tag` (all four
// bytes), or -1 when the resource is shorter than its tag table, has no items,
// has no such tag, or the item's offset points at or past the end of the file.
int res_find_tag(const std::vector<std::uint8_t>& res, std::string_view tag);

}  // namespace rivlox
