#pragma once
// Whole-file reads and writes of the race runner, and the data root.

#include <cstdint>
#include <string>
#include <vector>

namespace race {

// Files of the race runner are small; anything bigger than this is refused
// rather than read into memory (a start image is 1 MiB).
inline constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

// Reads a whole file. False with `error` = "cannot read <path>" (or a note
// that the path is a folder or too big) when it cannot be read.
bool read_file(const std::string& path, std::vector<std::uint8_t>& out, std::string& error);
bool read_text_file(const std::string& path, std::string& out, std::string& error);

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
