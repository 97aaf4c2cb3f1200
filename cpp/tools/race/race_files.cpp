// Whole-file reads and writes, and the data root of the race runner.
#include "race_files.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

namespace race {

namespace fs = std::filesystem;

bool read_file(const std::string& path, std::vector<std::uint8_t>& out, std::string& error) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        error = "cannot read " + path + ": it is a folder";
        return false;
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > kMaxFileBytes) {
        error = "cannot read " + path + ": larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    out = std::move(bytes);
    return true;
}

bool read_text_file(const std::string& path, std::string& out, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!read_file(path, bytes, error)) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

bool write_file(const std::string& path, const void* data, std::size_t size, std::string& error) {
    std::error_code ec;
    const fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const std::string part = path + ".part" + std::to_string(getpid());
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (out) out.write(static_cast<const char*>(data), std::streamsize(size));
        out.close();
        if (!out) {
            fs::remove(part, ec);
            error = "cannot write " + path;
            return false;
        }
    }
    fs::rename(part, target, ec);
    if (ec) {
        fs::remove(part, ec);
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool file_exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string join_path(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string find_data_root(const std::string& given, const std::string& built_in) {
    if (!given.empty()) return given;
    if (const char* repo = std::getenv("YELK_REPO"); repo && *repo &&
                                                     file_exists(join_path(repo, "cpp/include/rivlox/session.hpp")))
        return repo;
    std::error_code ec;
    if (!built_in.empty() && fs::is_directory(join_path(built_in, "data/start"), ec)) return built_in;
    return ".";
}

}  // namespace race
