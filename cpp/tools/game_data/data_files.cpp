/*
 * Moves whole files between memory and disk, reporting failure through return values. Output goes
 * to a temporary file first and takes its final name only once fully written.
 */
#include "data_files.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>

#include <unistd.h>

namespace gamedata {

Bytes text_bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

bool read_file(const std::filesystem::path& path, Bytes& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Stream buffer iterators copy each byte as it is, whitespace included; an empty file gives an
    // empty buffer and true.
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool folder_writable(const std::filesystem::path& folder, std::string& why) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        why = "cannot create " + folder.string() + ": " + ec.message();
        return false;
    }
    const std::filesystem::path probe = folder / (".make_game_data.probe" + std::to_string(getpid()));
    std::ofstream out(probe, std::ios::binary | std::ios::trunc);
    // Saved at once, because building the message below could overwrite errno.
    const int err = errno;
    if (!out) {
        why = "cannot write in " + folder.string() + ": " + std::strerror(err);
        return false;
    }
    out.close();
    std::filesystem::remove(probe, ec);
    return true;
}

bool write_data_file(const std::filesystem::path& root, const DataFile& file, std::string& why) {
    const std::filesystem::path path = root / file.path;
    std::error_code ec;
    // An error here is not examined, since a missing folder makes the open below fail.
    std::filesystem::create_directories(path.parent_path(), ec);
    // Being in the target's folder keeps the rename on one file system, and the process id keeps
    // parallel builds apart.
    const std::filesystem::path part = path.string() + ".part" + std::to_string(getpid());
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.bytes.data()), std::streamsize(file.bytes.size()));
    // Closing flushes buffered bytes, so a full disk can show up only here; the stream is
    // therefore tested afterwards.
    out.close();
    if (out) std::filesystem::rename(part, path, ec);
    if (!out || ec) {
        std::filesystem::remove(part, ec);
        why = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace gamedata
