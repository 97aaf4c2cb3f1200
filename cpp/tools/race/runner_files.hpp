#pragma once
// The race runner's own files: its caps for input scripts and settings,
// whole-file writes and the data root it races.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rivlox/race_files.hpp"

namespace race {

// Input scripts: 65535 frames fit in well under a megabyte even with one line
// a frame; the cap leaves room for overlapping ranges and comments.
inline constexpr std::uintmax_t kMaxScriptBytes = 16u << 20;
// Settings files: capped as reference files are (rivlox/race_files.hpp), a
// parse of a text at the cap stays about 120 MB.
inline constexpr std::uintmax_t kMaxSettingsBytes = 1u << 20;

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

// The data root: `given` when not empty; else the environment variable
// YELK_REPO when it names a repository (it holds cpp/include/rivlox/session.hpp);
// else `built_in` (the source tree the runner was built from) when it holds
// data/start; else the current folder.
std::string find_data_root(const std::string& given, const std::string& built_in);

}  // namespace race
