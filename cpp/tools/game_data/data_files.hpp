#pragma once
// The files of the data set and how they reach the disk.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gamedata {

using Bytes = std::vector<std::uint8_t>;

// One output file: its path relative to the output root, with "/" between
// folders, and its bytes.
struct DataFile {
    std::string path;
    Bytes bytes;
};

Bytes text_bytes(const std::string& text);

// Reads a whole file; false when it cannot be opened.
bool read_file(const std::filesystem::path& path, Bytes& out);

// Whether files can be made in `folder` (created when missing): a probe file
// is made and removed again. A read-only tree, or a folder without write
// permission, answers false with the reason in `why`.
bool folder_writable(const std::filesystem::path& folder, std::string& why);

// Writes one file below `root`, creating its folders. The bytes go into a
// file beside it and are renamed into place, so a reader never sees half a
// file while another build writes the same set. False with `why` on failure.
bool write_data_file(const std::filesystem::path& root, const DataFile& file, std::string& why);

}  // namespace gamedata
