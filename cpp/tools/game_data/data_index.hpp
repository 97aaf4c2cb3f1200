#pragma once
// yelkdata.index: the list of the data root's files that the packaged game
// copies out (first line "YELKDATA 1 <data version>", then one line per file:
// its size in bytes, a TAB and its path relative to the root).

#include <filesystem>
#include <string>

namespace gamedata {

// The data version the index carries; the game's version label shows it.
inline constexpr const char* kDataVersion = "0.1.0";

// The index of every file below the data root's folders data/, lang/, web/
// and the generated data folder, in bytewise order of the paths. Files still
// being written (".part" in their name), hidden files and files whose path
// the index cannot hold (with "..", ":", a backslash or a TAB) are left out.
std::string data_index_text(const std::filesystem::path& root);

}  // namespace gamedata
