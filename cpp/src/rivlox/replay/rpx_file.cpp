// The replay extension file: mask, settings bytes, extra-car records, the
// tagged sections (rpx_sections.cpp) and the bytes after them.

#include <algorithm>

#include "replay/rpx_sections.hpp"
#include "rivlox/replay_file.hpp"

namespace rivlox {

namespace {

constexpr std::size_t kSettingsBytes = 4;
constexpr std::size_t kCarCount = 1 + kSettingsBytes;  // byte 5
constexpr std::size_t kCarRecords = kCarCount + 1;     // byte 6
constexpr std::size_t kCarRecordSize = sizeof(RpxCarRecord);

bool refuse(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

// The layout of the file leaves no room for these records: they would read
// back as something else.
bool layout_fits(const ReplayExt& e, std::string* error) {
    if (e.settings.size() > kSettingsBytes) return refuse(error, "RPX: víc než 4 bajty nastavení");
    if (!e.has_cars) {
        if (!e.cars.empty() || rpx_sections::any_section(e) || !e.trailing.empty())
            return refuse(error, "RPX: auta, sekce nebo další bajty bez rozšířeného bloku");
        return true;
    }
    if (e.settings.size() != kSettingsBytes) return refuse(error, "RPX: rozšířený blok bez všech 4 bajtů nastavení");
    if (e.cars.size() > 0xFF) return refuse(error, "RPX: víc než 255 dalších aut");
    return true;
}

}  // namespace

ReplayExt parse_rpx(const std::uint8_t* bytes, std::size_t size) {
    ReplayExt ext;
    if (bytes == nullptr || size == 0) return ext;
    ext.phys_active = bytes[0];
    ext.settings.assign(bytes + 1, bytes + std::min(size, kCarCount));
    if (size <= kCarCount) return ext;

    ext.has_cars = true;
    const std::size_t n = bytes[kCarCount];
    std::size_t pos = kCarRecords;
    while (ext.cars.size() < n && pos + kCarRecordSize <= size) {
        RpxCarRecord record;
        std::copy(bytes + pos, bytes + pos + kCarRecordSize, record.begin());
        ext.cars.push_back(record);
        pos += kCarRecordSize;
    }
    // A cut car block leaves the position past the end: nothing further is read.
    if (ext.cars.size() < n) return ext;

    pos = rpx_sections::read_sections(bytes, size, pos, ext);
    ext.trailing.assign(bytes + pos, bytes + size);
    return ext;
}

std::vector<std::uint8_t> write_rpx(const ReplayExt& ext, std::string* error) {
    if (error) error->clear();
    if (!layout_fits(ext, error)) return {};

    std::vector<std::uint8_t> file;
    file.push_back(std::uint8_t(ext.phys_active));
    file.insert(file.end(), ext.settings.begin(), ext.settings.end());
    if (ext.has_cars) {
        file.push_back(std::uint8_t(ext.cars.size()));
        for (const RpxCarRecord& record : ext.cars) file.insert(file.end(), record.begin(), record.end());
        if (!rpx_sections::write_sections(ext, file, error)) return {};
    }
    file.insert(file.end(), ext.trailing.begin(), ext.trailing.end());
    return file;
}

}  // namespace rivlox
