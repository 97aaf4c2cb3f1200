/*
 * Walks the listed folders below the data root, drops files that must not or cannot be listed, and
 * formats the rest as one header line followed by a size and path line per file. File system calls
 * report through an error code instead of throwing, so a folder that does not exist adds no lines.
 */
#include "data_index.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "generated_files.hpp"

namespace gamedata {

std::string data_index_text(const std::filesystem::path& root) {
    std::vector<std::pair<std::string, std::uintmax_t>> files;
    for (const char* folder : {"data", "lang", "web", kGeneratedFolder}) {
        std::error_code ec;
        const std::filesystem::path top = root / folder;
        if (!std::filesystem::is_directory(top, ec)) continue;
        for (auto it = std::filesystem::recursive_directory_iterator(top, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (!it->is_regular_file(ec) || name.find(".part") != std::string::npos || name[0] == '.') continue;
            // generic_string() writes "/" between folders on every platform, so the paths do not
            // depend on where the tool runs.
            const std::string path = std::filesystem::relative(it->path(), root, ec).generic_string();
            // The index reader refuses the whole index for one such path.
            if (path.find("..") != std::string::npos || path.find(':') != std::string::npos ||
                path.find('\\') != std::string::npos || path.find('\t') != std::string::npos) {
                std::fprintf(stderr, "make_game_data: %s is left out of the index (its name cannot be listed)\n",
                             path.c_str());
                continue;
            }
            files.emplace_back(path, it->file_size(ec));
        }
    }
    // Directory iteration has no defined order; sorting the pairs, path first, gives the same text
    // for the same files.
    std::sort(files.begin(), files.end());
    std::string text = std::string("YELKDATA 1 ") + kDataVersion + "\n";
    for (const auto& [path, size] : files) text += std::to_string(size) + "\t" + path + "\n";
    return text;
}

}  // namespace gamedata
