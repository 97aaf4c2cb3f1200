// Whole-file writes and the data root of the race runner.
#include "runner_files.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

namespace race {

namespace fs = std::filesystem;

// An error from creating the folder is not looked at here, because opening the temporary file then
// fails and reports it.
bool write_file(const std::string& path, const void* data, std::size_t size, std::string& error) {
    std::error_code ec;
    const fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // The process id keeps two runners writing the same path from sharing one temporary file.
    const std::string part = path + ".part" + std::to_string(getpid());
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (out) out.write(static_cast<const char*>(data), std::streamsize(size));
        // Closing flushes the buffer, so the stream is tested only afterwards; a full disk may
        // show up no earlier.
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

// The error_code form answers false instead of throwing, and a folder is not a file here.
bool file_exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// `given` is returned unchecked, so a wrong folder shows up only when its files are read; the next
// two candidates must prove themselves first.
std::string find_data_root(const std::string& given, const std::string& built_in) {
    if (!given.empty()) return given;
    if (const char* repo = std::getenv("YELK_REPO");
        repo && *repo && file_exists(join_path(repo, "cpp/include/rivlox/session.hpp")))
        return repo;
    std::error_code ec;
    if (!built_in.empty() && fs::is_directory(join_path(built_in, "data/start"), ec)) return built_in;
    return ".";
}

}  // namespace race
