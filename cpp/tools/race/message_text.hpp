#pragma once
// Texts of the core's messages on a UTF-8 terminal.

#include <string>

namespace race {

// The text as UTF-8: a text that is valid UTF-8 stays as it is; any other is
// read as Windows-1250, the single-byte text of the JSON reader's messages.
std::string utf8_message(const std::string& text);

// The text as the terminal gets it: valid UTF-8 sequences, line ends and
// tabs stay; control bytes and bytes outside a valid sequence (a name read
// from a damaged file) become '?'.
std::string terminal_text(const std::string& text);

}  // namespace race
