#pragma once
// Standard Base64 (RFC 4648, alphabet A-Z a-z 0-9 + /, "=" padding, no line
// breaks), as the catalogue's icons and the sound bank's samples are stored.

#include <cstdint>
#include <string>
#include <vector>

namespace gamedata {

std::string base64_encode(const std::vector<std::uint8_t>& bytes);

}  // namespace gamedata
