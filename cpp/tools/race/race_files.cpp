// Whole-file reads and writes, and the data root of the race runner.
#include "race_files.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

namespace race {

namespace fs = std::filesystem;

// Reads in chunks into a local buffer and moves it to `out` only at the end, so after a failure
// `out` still holds what it held before and `error` names the reason.
bool read_file(const std::string& path, std::vector<std::uint8_t>& out, std::string& error, std::uintmax_t maxBytes) {
    std::error_code ec;
    // Asked first because on some platforms a folder opens as a stream and fails only when it is
    // read. With the error code form a missing path does not throw: it counts as no folder and is
    // refused by the open below.
    if (fs::is_directory(path, ec)) {
        error = "cannot read " + path + ": it is a folder";
        return false;
    }
    // The size a file claims is not trusted (a pipe or a device has none, and
    // a file may grow while it is read): reading stops one byte past the cap.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::vector<std::uint8_t> bytes;
    constexpr std::size_t kChunk = 64u << 10;
    while (in && bytes.size() <= maxBytes) {
        const std::size_t have = bytes.size();
        // The loop condition keeps this at 1 or more. With a cap of 100000 the first pass asks for
        // 65536 bytes and the second for 34465, so a longer file ends at 100001 bytes and is
        // caught by the size test below.
        const std::size_t want = std::size_t(std::min<std::uintmax_t>(kChunk, maxBytes + 1 - have));
        bytes.resize(have + want);
        in.read(reinterpret_cast<char*>(bytes.data() + have), std::streamsize(want));
        bytes.resize(have + std::size_t(in.gcount()));
    }
    // Reaching the end of the file in the middle of a chunk sets the fail bit too, so only the bad
    // bit counts as a read error here.
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    if (bytes.size() > maxBytes) {
        error = "cannot read " + path + ": larger than " + size_text(maxBytes);
        return false;
    }
    out = std::move(bytes);
    return true;
}

bool read_text_file(const std::string& path, std::string& out, std::string& error, std::uintmax_t maxBytes) {
    std::vector<std::uint8_t> bytes;
    if (!read_file(path, bytes, error, maxBytes)) return false;
    // Skips a UTF-8 byte order mark, which a parser would otherwise meet as three stray bytes. A
    // shorter text, or one with only part of the mark, is kept whole.
    const std::size_t skip = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
    out.assign(bytes.begin() + std::ptrdiff_t(skip), bytes.end());
    return true;
}

// Uses a larger unit only when it divides the size exactly, so the text is never rounded: 2048
// gives "2 KiB", 1536 gives "1536 B".
std::string size_text(std::uintmax_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " B";
}

bool write_file(const std::string& path, const void* data, std::size_t size, std::string& error) {
    std::error_code ec;
    const fs::path target(path);
    // A failure here is not reported by itself: opening the temporary file then fails and gives
    // the error.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const std::string part = path + ".part" + std::to_string(getpid());
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (out) out.write(static_cast<const char*>(data), std::streamsize(size));
        // Closed before the test because buffered bytes may reach the disk only now, and a full
        // disk may show only at this point.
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
    if (const char* repo = std::getenv("YELK_REPO");
        repo && *repo && file_exists(join_path(repo, "cpp/include/rivlox/session.hpp")))
        return repo;
    std::error_code ec;
    if (!built_in.empty() && fs::is_directory(join_path(built_in, "data/start"), ec)) return built_in;
    return ".";
}

}  // namespace race
