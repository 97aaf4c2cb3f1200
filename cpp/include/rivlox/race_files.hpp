#pragma once
// Whole-file reads of the race start under caps, and paths in the data root.

#include <cstdint>
#include <string>
#include <vector>

namespace race {

// The most bytes the race start reads from one file, by what the file is. A file
// that holds more is refused before anything is parsed, so a pipe, a device
// or a file of the wrong kind costs at most its cap in memory and time.
// Start images (1 MiB and a little), replays (a few KiB), tracks and
// resources:
inline constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
// Reference files. The JSON tree takes 144 bytes a value and a parse holds at
// most some 120 bytes per byte of text at once (a text of empty arrays;
// bench_json_parse measures each shape), so this cap bounds a parse to about
// 120 MB. A reference of 65535 hashes, ten digits and a separator each, takes
// about 770 KiB.
inline constexpr std::uintmax_t kMaxReferenceBytes = 1u << 20;
// Layers (the custom scenes of the start images) are larger documents of
// meshes and terrain. The core bounds a JSON tree by its text (64 MiB and 16
// bytes a byte, rivlox/json.hpp) and a scene's lists by their caps, so a
// start from a layer at this cap stays some way under 1 GB whatever it holds.
inline constexpr std::uintmax_t kMaxLayerBytes = 16u << 20;

// Reads a whole file of at most `maxBytes` bytes, whatever the file is
// (regular file, pipe or device). False with `error` = "cannot read <path>",
// with a note when it is a folder, holds more than `maxBytes`, or is a pipe
// that nothing is written to for 3 s (a named pipe without a writer, which
// is opened without waiting for one).
bool read_file(const std::string& path, std::vector<std::uint8_t>& out, std::string& error,
               std::uintmax_t maxBytes = kMaxFileBytes);
// The same for a text file; a UTF-8 byte-order mark at its start is dropped,
// as editors on some systems write one.
bool read_text_file(const std::string& path, std::string& out, std::string& error,
                    std::uintmax_t maxBytes = kMaxFileBytes);

// "1 MiB", "16 MiB", "512 KiB": a cap as a message names it.
std::string size_text(std::uintmax_t bytes);

// Joins a folder and a relative path with one slash between them.
std::string join_path(const std::string& folder, const std::string& name);

}  // namespace race
