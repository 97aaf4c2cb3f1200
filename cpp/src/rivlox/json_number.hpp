#pragma once
// Number text of the JSON reader (internal to the core).
#include <string_view>

namespace rivlox {

// Converts the text of one JSON number (as the reader collected it: an
// optional '-' and a run of digits, signs, points and exponent letters) to the
// nearest double. Returns false when the text is no number or too large for a
// double; a value too small for a double gives zero of its sign.
bool json_number_from_text(std::string_view text, double& out);

}  // namespace rivlox
