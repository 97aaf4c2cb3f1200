/*
 * Turns a parse into a plain string, so that a test can compare the outcome with one expected
 * message, byte for byte. The constants are inline so that each test source including this header
 * shares one copy.
 */
#pragma once
// Shared helpers of the JSON reader tests.
#include <stdexcept>
#include <string>
#include <string_view>

#include "rivlox/json.hpp"

namespace json_test {

// The message of the reader's fault for `text`, or "(no fault)".
inline std::string parse_fault(std::string_view text) {
    try {
        // The parsed tree is dropped, since only a throw matters here; an exception not derived
        // from std::runtime_error passes through to the test.
        rivlox::parse_json(text);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no fault)";
}

// The reader's messages, as the Windows-1250 bytes it throws.
inline const std::string kUnexpectedEnd =
    "JSON: ne\xe8"
    "ekan\xfd konec";
// A hex escape takes in every hex digit after it, so the literal is split: unsplit, \xe8 followed
// by "ek" would read as \xe8e.
inline const std::string kExpectedString =
    "JSON: \xe8"
    "ek\xe1n \xf8"
    "et\xec"
    "zec";
inline const std::string kExpectedColon =
    "JSON: \xe8"
    "ek\xe1na ':'";
inline const std::string kExpectedCommaOrBrace =
    "JSON: \xe8"
    "ek\xe1na ',' nebo '}'";
inline const std::string kExpectedCommaOrBracket =
    "JSON: \xe8"
    "ek\xe1na ',' nebo ']'";
inline const std::string kTrailingText = "JSON: text za hodnotou";
inline const std::string kInvalidValue = "JSON: neplatn\xe1 hodnota";
// No split is needed here, because a space, a backslash and "s" each end the escape before them.
inline const std::string kInvalidNumber = "JSON: neplatn\xe9 \xe8\xedslo";
inline const std::string kUnknownEscape = "JSON: nezn\xe1m\xe1 escape sekvence";
inline const std::string kEndInString =
    "JSON: konec v \xf8"
    "et\xec"
    "zci";
inline const std::string kUnterminatedString =
    "JSON: neukon\xe8"
    "en\xfd \xf8"
    "et\xec"
    "zec";
inline const std::string kShortUnicode = "JSON: kr\xe1tk\xe9 \\u";
inline const std::string kBadUnicode = "JSON: \\u";
inline const std::string kTooDeep =
    "JSON: p\xf8\xedli\x9a hlubok\xe9 vno\xf8"
    "en\xed";

}  // namespace json_test
