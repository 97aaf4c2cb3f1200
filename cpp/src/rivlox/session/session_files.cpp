// Test-only starts of a session from files.
#include "session/session_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace rivlox {

namespace {

const char* const kUnreadablePrefix = "nelze číst ";

}  // namespace

bool read_whole_file(const std::string& path, std::vector<std::uint8_t>& out) {
    // Only a regular file: a named pipe would hold the start until some
    // process writes to it, a device may never end. Opened without blocking,
    // so that even the open does not wait for a pipe's writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    std::vector<std::uint8_t> bytes;
    constexpr std::size_t kChunk = 64u << 10;
    while (ok) {
        const std::size_t have = bytes.size();
        bytes.resize(have + kChunk);
        const ssize_t got = read(fd, bytes.data() + have, kChunk);
        bytes.resize(have + std::size_t(got > 0 ? got : 0));
        if (got == 0) break;
        if (got < 0 && errno != EINTR) ok = false;
    }
    close(fd);
    if (ok) out.insert(out.end(), bytes.begin(), bytes.end());
    return ok;
}

bool start_from_files(Session& session, const std::string& imagePath, const std::string& layerPath,
                      const std::string& settings, std::string* error) {
    std::vector<std::uint8_t> image;
    if (!read_whole_file(imagePath, image)) {
        if (error) *error = kUnreadablePrefix + imagePath;
        return false;
    }
    std::vector<std::uint8_t> layerBytes;
    if (!layerPath.empty() && !read_whole_file(layerPath, layerBytes)) {
        if (error) *error = kUnreadablePrefix + layerPath;
        return false;
    }
    const std::string layer(layerBytes.begin(), layerBytes.end());
    return session.start(image, layer, settings, error);
}

}  // namespace rivlox
