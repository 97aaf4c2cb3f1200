#pragma once
// The committed reference races of data/replays, for the tests that walk all
// of them.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace reference_test {

inline const std::string kRoot = YELK_SOURCE_DIR;
inline const std::string kReplays = kRoot + "/data/replays";

// YKREF_<...> names of data/replays, sorted.
inline std::vector<std::string> reference_names() {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(kReplays, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        const std::string suffix = ".ref.json";
        if (n.rfind("YKREF_", 0) == 0 && n.size() > suffix.size() &&
            n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(n.substr(0, n.size() - suffix.size()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace reference_test
