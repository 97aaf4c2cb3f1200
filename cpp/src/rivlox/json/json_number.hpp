#pragma once
// Number text of the JSON reader (internal to the core).

namespace rivlox {

// Reads one JSON number at `p`: an optional '-', then the longest run of
// digits, '+', '-', '.', 'E' and 'e'. Returns the end of what it consumed,
// which is `p` itself when it consumed nothing. `valid` tells whether the
// consumed text is a number; `out` is then the double nearest to it (a value
// too small for a double gives zero of its sign, one too large is invalid).
const char* json_read_number_text(const char* p, const char* end, double& out, bool& valid);

}  // namespace rivlox
