#pragma once
// Texts of the core's messages on a UTF-8 terminal, and words from outside
// cut to a readable length.

#include <cstddef>
#include <string>
#include <string_view>

namespace race {

// The text as UTF-8: a text that is valid UTF-8 stays as it is; any other is
// read as Windows-1250, the single-byte text of the JSON reader's messages.
std::string utf8_message(const std::string& text);

// The text as the terminal gets it: valid UTF-8 sequences, line ends and
// tabs stay; control bytes and bytes outside a valid sequence (a name read
// from a damaged file) become '?'.
std::string terminal_text(const std::string& text);

// A word read from a file or the command line as a message quotes it: at
// most `maxBytes` bytes, cut before a UTF-8 sequence rather than inside one,
// with "..." where it was cut. A word of megabytes must not fill the screen.
inline constexpr std::size_t kMaxQuotedBytes = 40;
std::string cut_text(std::string_view text, std::size_t maxBytes = kMaxQuotedBytes);
// The same in double quotes: "\"word\"".
std::string quoted_text(std::string_view text);

}  // namespace race
