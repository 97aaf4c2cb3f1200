// What a race server sends is untrusted data. Texts it supplies reach the
// screen only cleaned and capped, and names it supplies reach a path only when
// they are plain data names, so that a hostile server can neither paint raw
// control sequences into the user interface nor steer a file access outside
// the game's folders.
#pragma once

#include "CoreMinimal.h"

namespace YelkServerText
{
	// Caps in UTF-16 code units, by the kind of text.
	constexpr int32 NameMax = 32;    // player, lobby and server names, fingerprints, state words
	constexpr int32 StatusMax = 200; // reject, close, kick and error reasons on the status line
	constexpr int32 LineMax = 400;   // chat lines, notices, the message of the day
	constexpr int32 DataNameMax = 32;
	// What of a server's texts reaches the automation log: each line cut to
	// LogLineMax code units, and at most LogTotalMax code units of such lines
	// per connection, so that a flood of chat cannot fill the disk.
	constexpr int32 LogLineMax = 600;
	constexpr int64 LogTotalMax = 256 * 1024;
}

// Characters that end a line or reorder text where they are shown: C0 and C1
// controls (U+0085 among them), DEL, the line and paragraph separators
// U+2028 and U+2029, the bidirectional marks, embeddings, overrides and
// isolates (U+061C, U+200E, U+200F, U+202A-U+202E, U+2066-U+2069) and the
// byte-order mark U+FEFF.
YELKRALLYUE_API bool YelkIsLineOrDirectionControl(TCHAR C);

// Text fit for one line of a log: "\r" and "\n" for line ends, "\xHH" for
// the other C0 controls and DEL, "\uHHHH" for every other character of
// YelkIsLineOrDirectionControl, cut after MaxChars code units of the text
// (then "…" marks the cut).
YELKRALLYUE_API FString YelkEscapeForLog(const FString& Text, int32 MaxChars);

// Text fit for the user interface: line breaks and tabs become spaces, the
// other characters of YelkIsLineOrDirectionControl (which could break a line
// or reorder what is shown) are removed, and the text is cut to MaxChars code
// units without splitting a surrogate pair.
YELKRALLYUE_API FString YelkCleanServerText(const FString& Text, int32 MaxChars);

// A track name or car id from a server when it is a plain data name (letters,
// digits, "_" and "-", at most DataNameMax), else empty: an empty name falls
// back to the player's own choice wherever one is needed.
YELKRALLYUE_API FString YelkServerDataName(const FString& Name);

// A part of a file name built from a text a server may have chosen (the
// player name it confirmed): anything but letters, digits, "_" and "-"
// becomes "_", cut to MaxChars; "_" when nothing is left.
YELKRALLYUE_API FString YelkFileNamePart(const FString& Text, int32 MaxChars);
