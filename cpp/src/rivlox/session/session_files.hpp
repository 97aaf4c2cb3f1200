#pragma once
// Test-only: a session started from an image file and a layer file. What
// ships starts through the race start (rivlox/race_start.hpp), which looks
// the files up in the data root and caps what it reads.

#include <cstdint>
#include <string>
#include <vector>

#include "rivlox/session.hpp"

namespace rivlox {

// Reads the whole file into `out` (appending); false, `out` untouched, when
// it cannot be opened or read, or is no regular file (a named pipe, a device
// or a folder is refused without waiting for a writer).
bool read_whole_file(const std::string& path, std::vector<std::uint8_t>& out);

// Reads the image and, when the path is not empty, the layer file, then
// starts `session` on them.
bool start_from_files(Session& session, const std::string& imagePath, const std::string& layerPath,
                      const std::string& settings, std::string* error = nullptr);

}  // namespace rivlox
