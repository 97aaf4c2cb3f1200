/*
 * Decodes track files and car resources from raw bytes into TrackGrid and CarFacts. Car data is
 * reached by tag: find_item turns a tag into a position, from which item_text reads a string or
 * read_car_facts copies the simulation block. Lengths are checked before the fixed offsets are
 * read, since the number helpers do no checking of their own.
 */
#include "classic_files.hpp"

namespace gamedata {

namespace {

constexpr std::size_t kSimBlockBytes = 776;

// Low byte first: 34 12 reads as 0x1234. The caller must make sure that at + 1 lies inside the
// buffer.
int u16(const Bytes& b, std::size_t at) { return int(b[at]) | (int(b[at + 1]) << 8); }
int s16(const Bytes& b, std::size_t at) { return int(std::int16_t(std::uint16_t(u16(b, at)))); }

// A resource file: at byte 4 the number n of items (16 bits), at 6 their
// four-character tags, at 6 + 4n their offsets (32 bits) counted from the
// end of that table, 6 + 8n. The data of the first item with `tag`, or -1.
long find_item(const Bytes& res, const char* tag) {
    if (res.size() < 6) return -1;
    const std::size_t n = std::size_t(u16(res, 4));
    const std::size_t dataAt = 6 + 8 * n;
    if (n == 0 || res.size() < dataAt) return -1;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t t = 6 + 4 * i;
        if (res[t] != std::uint8_t(tag[0]) || res[t + 1] != std::uint8_t(tag[1]) ||
            res[t + 2] != std::uint8_t(tag[2]) || res[t + 3] != std::uint8_t(tag[3]))
            continue;
        // With n = 3, the tag at index 1 sits at byte 10, its offset at 6 + 12 + 4 = 22, and the
        // data area starts at 30.
        const std::size_t o = 6 + 4 * n + 4 * i;
        const std::uint64_t offset = std::uint64_t(res[o]) | (std::uint64_t(res[o + 1]) << 8) |
                                     (std::uint64_t(res[o + 2]) << 16) | (std::uint64_t(res[o + 3]) << 24);
        // The sum is made in 64 bits, so a huge offset cannot wrap round into the file. The first
        // matching tag decides: if its offset is out of range, later duplicates are not tried.
        return dataAt + offset < res.size() ? long(dataAt + offset) : -1;
    }
    return -1;
}

// The zero-terminated text of an item, or false when the tag is missing.
bool item_text(const Bytes& res, const char* tag, std::string& out) {
    const long at = find_item(res, tag);
    if (at < 0) return false;
    out.clear();
    // Stops at the end of the resource too, so text lacking its final zero is still read within
    // bounds.
    for (std::size_t i = std::size_t(at); i < res.size() && res[i] != 0; ++i) out += char(res[i]);
    return true;
}

}  // namespace

bool read_track_grid(const Bytes& trk, TrackGrid& out) {
    if (trk.size() < kTrackFileBytes) return false;
    for (std::size_t i = 0; i < 900; ++i) out.elements[i] = trk[i];
    // Flips the rows so both grids share one index: row 0 comes from byte 901 + 30 x 29 = 1771,
    // row 29 from byte 901.
    for (int row = 0; row < 30; ++row)
        for (int col = 0; col < 30; ++col)
            out.terrain[std::size_t(30 * row + col)] = trk[kTerrainGridAt + std::size_t(30 * (29 - row) + col)];
    out.scenery = trk[kSceneryByte];
    return true;
}

bool read_car_facts(const Bytes& res, CarFacts& out, std::string& why) {
    if (!item_text(res, "gnam", out.name) || !item_text(res, "gsna", out.shortName)) {
        why = "no gnam / gsna item";
        return false;
    }
    const long sim = find_item(res, "simd");
    if (sim < 0 || res.size() - std::size_t(sim) < kSimBlockBytes) {
        why = "no complete simd item";
        return false;
    }
    // Cut out as its own buffer so that the offsets below count from the start of the block.
    Bytes b(res.begin() + sim, res.begin() + sim + std::ptrdiff_t(kSimBlockBytes));
    out.topGear = b[0x00];
    out.massDivisor = u16(b, 0x02);
    out.brake = u16(b, 0x04);
    out.upshiftRpm = u16(b, 0x0A);
    out.revLimit = u16(b, 0x0C);
    // Gear 5 reads its ratio at 0x18. A gear outside 1 to 6 gets 0, which top_speed_mph answers
    // with 0 instead of dividing by it.
    out.topGearRatio = out.topGear >= 1 && out.topGear <= 6 ? u16(b, 0x0E + 2 * std::size_t(out.topGear)) : 0;
    out.gripScale = u16(b, 0xA4);
    out.asphaltGrip = u16(b, 0xB6);
    out.halfWidth = s16(b, 0xC8);
    out.height = s16(b, 0xCA);
    out.halfLength = s16(b, 0xCC);
    out.frontLeftX = s16(b, 0xD2);
    out.frontZ = s16(b, 0xD6);
    out.rearRightX = s16(b, 0xDE);
    out.rearZ = s16(b, 0xE2);
    // On this failure out is already filled in, so callers must go by the return value.
    if (out.halfWidth <= 0 || out.height <= 0 || out.halfLength <= 0 || out.frontZ <= out.rearZ) {
        why = "the simd box or wheel points make no car";
        return false;
    }
    return true;
}

}  // namespace gamedata
