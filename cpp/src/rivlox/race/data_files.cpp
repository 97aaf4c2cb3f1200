// Data-root files looked up by name, ignoring the case of ASCII letters.
#include "rivlox/data_files.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace race {

namespace {

namespace fs = std::filesystem;

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool equal_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// The <name> of a file name <prefix><name><suffix>, empty when it has no such form.
std::string name_part(const std::string& file, const std::string& prefix, const std::string& suffix) {
    if (file.size() <= prefix.size() + suffix.size()) return {};
    if (!equal_ignoring_case(file.substr(0, prefix.size()), prefix)) return {};
    if (!equal_ignoring_case(file.substr(file.size() - suffix.size()), suffix)) return {};
    return file.substr(prefix.size(), file.size() - prefix.size() - suffix.size());
}

struct NamedFile {
    std::string name;  // the <name> part
    std::string file;  // the whole file name
    bool operator<(const NamedFile& o) const { return name != o.name ? name < o.name : file < o.file; }
};

// Every regular file <prefix><name><suffix> of the folder with a plain name,
// ordered by name, then file name.
std::vector<NamedFile> list_named_files(const std::string& folder, const std::string& prefix,
                                        const std::string& suffix) {
    std::vector<NamedFile> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc)) continue;
        const std::string file = it->path().filename().string();
        std::string name = name_part(file, prefix, suffix);
        if (!name.empty() && plain_name(name)) files.push_back({std::move(name), file});
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

bool plain_name(const std::string& name) {
    if (name.empty()) return false;
    for (const char c : name) {
        const bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool find_named_file(const std::string& folder, const std::string& prefix, const std::string& name,
                     const std::string& suffix, std::string& path, std::string& spelled) {
    if (!plain_name(name)) return false;
    std::error_code ec;
    const fs::path exact = fs::path(folder) / (prefix + name + suffix);
    if (fs::is_regular_file(exact, ec)) {
        path = exact.string();
        spelled = name;
        return true;
    }
    // Of several spellings the first in byte order, so the choice never
    // depends on the order the folder lists its files in.
    for (const NamedFile& f : list_named_files(folder, prefix, suffix)) {
        if (equal_ignoring_case(f.name, name)) {
            path = (fs::path(folder) / f.file).string();
            spelled = f.name;
            return true;
        }
    }
    return false;
}

std::vector<std::string> named_files(const std::string& folder, const std::string& prefix, const std::string& suffix) {
    std::vector<std::string> names;
    for (const NamedFile& f : list_named_files(folder, prefix, suffix)) names.push_back(f.name);
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::string name_list(const std::vector<std::string>& names) {
    if (names.empty()) return "none";
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
    return text;
}

}  // namespace race
