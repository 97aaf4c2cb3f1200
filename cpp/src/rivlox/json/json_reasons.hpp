#pragma once
// The JSON reader's fault reasons. They follow the ASCII prefix "JSON: " and
// are single-byte Windows-1250 text; the UTF-8 form stands beside each.

namespace rivlox::json_reason {

inline constexpr char kTrailingText[] = "text za hodnotou";
inline constexpr char kUnexpectedEnd[] =
    "ne\xe8"
    "ekan\xfd konec";  // nečekaný konec
inline constexpr char kExpectedString[] =
    "\xe8"
    "ek\xe1n \xf8"
    "et\xec"
    "zec";  // čekán řetězec
inline constexpr char kExpectedColon[] =
    "\xe8"
    "ek\xe1na ':'";  // čekána ':'
inline constexpr char kExpectedCommaOrBrace[] =
    "\xe8"
    "ek\xe1na ',' nebo '}'";  // čekána ',' nebo '}'
inline constexpr char kExpectedCommaOrBracket[] =
    "\xe8"
    "ek\xe1na ',' nebo ']'";                                               // čekána ',' nebo ']'
inline constexpr char kInvalidValue[] = "neplatn\xe1 hodnota";             // neplatná hodnota
inline constexpr char kInvalidNumber[] = "neplatn\xe9 \xe8\xedslo";        // neplatné číslo
inline constexpr char kUnknownEscape[] = "nezn\xe1m\xe1 escape sekvence";  // neznámá escape sekvence
inline constexpr char kEndInString[] =
    "konec v \xf8"
    "et\xec"
    "zci";  // konec v řetězci
inline constexpr char kUnterminatedString[] =
    "neukon\xe8"
    "en\xfd \xf8"
    "et\xec"
    "zec";                                                   // neukončený řetězec
inline constexpr char kShortUnicode[] = "kr\xe1tk\xe9 \\u";  // krátké \u
inline constexpr char kBadUnicode[] = "\\u";                 // \u
inline constexpr char kTooDeep[] =
    "p\xf8\xedli\x9a hlubok\xe9 vno\xf8"
    "en\xed";                                                            // příliš hluboké vnoření
inline constexpr char kTooLarge[] = "p\xf8\xedli\x9a velk\xe1 hodnota";  // příliš velká hodnota

}  // namespace rivlox::json_reason
