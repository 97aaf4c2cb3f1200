#pragma once
// Whole-file reads and writes of the race runner, and the data root.

#include <cstdint>
#include <string>
#include <vector>

namespace race {

// The most bytes the runner reads from one file, by what the file is. A file
// that holds more is refused before anything is parsed, so a pipe, a device
// or a file of the wrong kind costs at most its cap in memory and time.
// Start images (1 MiB and a little), replays (a few KiB), tracks and
// resources:
inline constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
// Input scripts: 65535 frames fit in well under a megabyte even with one line
// a frame; the cap leaves room for overlapping ranges and comments.
inline constexpr std::uintmax_t kMaxScriptBytes = 16u << 20;
// Settings and reference files. The JSON tree takes 144 bytes a value and a
// parse holds at most some 120 bytes per byte of text at once (a text of
// empty arrays; bench_json_parse measures each shape), so these caps bound a
// parse to about 120 MB. A reference of 65535 hashes, ten digits and a
// separator each, takes about 770 KiB.
inline constexpr std::uintmax_t kMaxSettingsBytes = 1u << 20;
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

// Writes a whole file through a temporary file beside it and a rename, so a
// reader never sees half a file and a failed write leaves the old one. The
// folder is created when missing.
bool write_file(const std::string& path, const void* data, std::size_t size, std::string& error);
inline bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    return write_file(path, bytes.data(), bytes.size(), error);
}
inline bool write_file(const std::string& path, const std::string& text, std::string& error) {
    return write_file(path, text.data(), text.size(), error);
}

bool file_exists(const std::string& path);

// Joins a folder and a relative path with one slash between them.
std::string join_path(const std::string& folder, const std::string& name);

// The data root: `given` when not empty; else the environment variable
// YELK_REPO when it names a repository (it holds cpp/include/rivlox/session.hpp);
// else `built_in` (the source tree the runner was built from) when it holds
// data/start; else the current folder.
std::string find_data_root(const std::string& given, const std::string& built_in);

}  // namespace race
