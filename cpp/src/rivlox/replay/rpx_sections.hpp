#pragma once
// The tagged sections of the replay extension (0xDF down to 0xD1), shared by
// the `.RPX` reader and writer in rpx_file.cpp.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rivlox/replay_file.hpp"

namespace rivlox::rpx_sections {

// Tries every tag once, in the fixed order, at position `pos` of the file of
// `size` bytes; a section is taken only when its tag is at the position and
// its size rule holds. Returns the position after the last section taken.
std::size_t read_sections(const std::uint8_t* bytes, std::size_t size, std::size_t pos, ReplayExt& ext);

// True when some section of `ext` is present.
bool any_section(const ReplayExt& ext);

// Appends every present section in the fixed order. A section longer than its
// length or count field can say leaves `out` as it is, sets `error` and
// returns false.
bool write_sections(const ReplayExt& ext, std::vector<std::uint8_t>& out, std::string* error);

}  // namespace rivlox::rpx_sections
