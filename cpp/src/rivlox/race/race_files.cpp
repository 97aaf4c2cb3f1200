// Whole-file reads under caps, and paths in the data root.
#include "rivlox/race_files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace race {

namespace {

// A pipe that stays silent this long is given up: no writer has opened it,
// or the one that did writes nothing. A live writer starts within moments.
constexpr int kPipeWaitMs = 3000;

// Closes the descriptor when the read is done, however it ends.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0) close(fd);
    }
};

// Waits until the pipe has bytes or its writer has gone; false after
// kPipeWaitMs without either.
bool wait_for_pipe(int fd) {
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        const int ready = poll(&p, 1, kPipeWaitMs);
        if (ready > 0) return true;
        if (ready == 0) return false;
        if (errno != EINTR) return true;  // the read that follows reports it
    }
}

}  // namespace

bool read_file(const std::string& path, std::vector<std::uint8_t>& out, std::string& error, std::uintmax_t maxBytes) {
    // Opened without blocking: opening a named pipe otherwise waits for a
    // writer that may never come.
    FileDescriptor file{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) {
        error = "cannot read " + path;
        return false;
    }
    struct stat info {};
    if (fstat(file.fd, &info) != 0) {
        error = "cannot read " + path;
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        error = "cannot read " + path + ": it is a folder";
        return false;
    }
    // A pipe is read as its bytes come, each wait bounded; anything else
    // (a file, a device) is read plainly, as it never waits for a writer.
    const bool pipe = S_ISFIFO(info.st_mode);
    if (!pipe) fcntl(file.fd, F_SETFL, fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
    // Until a writer has opened a pipe, a read gives its end at once, so
    // the first bytes (or the writer's close) are awaited before any read.
    const std::string silent =
        "cannot read " + path + ": nothing was written to the pipe for " + std::to_string(kPipeWaitMs / 1000) + " s";
    if (pipe && !wait_for_pipe(file.fd)) {
        error = silent;
        return false;
    }

    // The size a file claims is not trusted (a pipe or a device has none, and
    // a file may grow while it is read): reading stops one byte past the cap.
    std::vector<std::uint8_t> bytes;
    constexpr std::size_t kChunk = 64u << 10;
    while (bytes.size() <= maxBytes) {
        const std::size_t have = bytes.size();
        const std::size_t want = std::size_t(std::min<std::uintmax_t>(kChunk, maxBytes + 1 - have));
        bytes.resize(have + want);
        const ssize_t got = read(file.fd, bytes.data() + have, want);
        bytes.resize(have + std::size_t(got > 0 ? got : 0));
        if (got > 0) continue;
        if (got == 0) break;
        if (errno == EINTR) continue;
        if (pipe && errno == EAGAIN) {
            if (wait_for_pipe(file.fd)) continue;
            error = silent;
            return false;
        }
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
    const std::size_t skip = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
    out.assign(bytes.begin() + std::ptrdiff_t(skip), bytes.end());
    return true;
}

std::string size_text(std::uintmax_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " B";
}

std::string join_path(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

}  // namespace race
