// The tagged sections of the replay extension: one reader and one writer per
// tag, applied in the fixed order 0xDF, 0xDE, 0xDD, 0xDA, 0xDC, 0xDB, 0xD9,
// 0xD8, 0xD7, 0xD5, 0xD4, 0xD3, 0xD2, 0xD1.

#include "replay/rpx_sections.hpp"

#include <algorithm>

#include "replay/replay_bytes.hpp"

namespace rivlox::rpx_sections {

namespace {

using namespace replay_bytes;

// Largest number a three-byte field can hold; write_sections compares counts and lengths with it
// before anything is encoded.
constexpr std::uint32_t kMax24 = 0xFFFFFF;

// A reader sees the tag at `p` (already matched) and the file end `s`; it
// takes the section by moving `p` past it and returning true, or leaves `p`
// and returns false when the size rule does not hold.
using Reader = bool (*)(const std::uint8_t* b, std::size_t s, std::size_t& p, ReplayExt& ext);

// The value is one byte, so a read can only give 0 to 255. any_section and write_sections take
// every value from 0 up as present, which means a stored 0 survives a round trip as a section of
// its own.
bool read_main_diff(const std::uint8_t* b, std::size_t s, std::size_t& p, ReplayExt& ext) {
    if (p + 2 > s) return false;
    ext.main_diff = b[p + 1];
    p += 2;
    return true;
}

// Tag and three-byte value: what is read lies between 0 and 16777215, never below zero, and so
// marks the section as present.
bool read_plan_y0(const std::uint8_t* b, std::size_t s, std::size_t& p, ReplayExt& ext) {
    if (p + 4 > s) return false;
    ext.plan_y0 = int(u24_at(b + p + 1));
    p += 4;
    return true;
}

// A count larger than the entries present reads what is there; the position
// then lies after the entries read, 4 + 4 x (entries read) past the tag.
bool read_sub_map(const std::uint8_t* b, std::size_t s, std::size_t& p, ReplayExt& ext) {
    // Only the count field has to be whole here. A count of 0 still sets has_sub_map, so an empty
    // map is written back as a section.
    if (p + 4 > s) return false;
    const std::size_t n = u24_at(b + p + 1);
    ext.has_sub_map = true;
    ext.sub_map.clear();
    std::size_t q = p + 4;
    // Stops at the count or at the last whole entry. With p = 10, s = 23 and a count of 3, entries
    // are read at 14 and 18; the next would need bytes 22 to 25, so p becomes 22 and the byte
    // there is left for the later tags or the trailing bytes. Writing this map back stores the
    // count 2.
    while (ext.sub_map.size() < n && q + 4 <= s) {
        ext.sub_map.push_back(SubMapEntry{std::int32_t(u16_at(b + q)), b[q + 2], b[q + 3]});
        q += 4;
    }
    p = q;
    return true;
}

bool read_analog(const std::uint8_t* b, std::size_t s, std::size_t& p, ReplayExt& ext) {
    if (p + 4 > s) return false;
    const std::size_t len = u24_at(b + p + 1);
    // The check above guarantees p + 4 <= s, so the subtraction cannot wrap. Unlike the sub map, a
    // cut payload is not taken in part: p stays on the tag, and the section ends up among the
    // trailing bytes.
    if (len > s - (p + 4)) return false;
    ext.has_analog = true;
    ext.analog.assign(b + p + 4, b + p + 4 + len);
    p += 4 + len;
    return true;
}

bool read_steer_k(const std::uint8_t* b, std::size_t s, std::size_t& p, ReplayExt& ext) {
    if (p + 2 > s) return false;
    ext.steer_k = b[p + 1];
    p += 2;
    return true;
}

bool read_tuning(const std::uint8_t* b, std::size_t s, std::size_t& p, ReplayExt& ext) {
    // One tag byte and 16 payload bytes; the block has no length field, so its size is fixed.
    if (p + 17 > s) return false;
    ext.has_tuning = true;
    std::copy(b + p + 1, b + p + 17, ext.tuning.begin());
    p += 17;
    return true;
}

bool read_trailer(const std::uint8_t* b, std::size_t s, std::size_t& p, ReplayExt& ext) {
    if (p + 3 > s) return false;
    ext.trailer = int(u16_at(b + p + 1));
    p += 3;
    return true;
}

// A section of a one-byte length and that many bytes (0xD8, 0xD5).
bool read_short_block(const std::uint8_t* b, std::size_t s, std::size_t& p, bool& has,
                      std::vector<std::uint8_t>& payload) {
    if (p + 2 > s) return false;
    const std::size_t len = b[p + 1];
    // A length of 0 passes and gives a present but empty payload. The flag and the payload change
    // only after this check, so a refused section leaves both as they were.
    if (p + 2 + len > s) return false;
    has = true;
    payload.assign(b + p + 2, b + p + 2 + len);
    p += 2 + len;
    return true;
}

bool read_damage(const std::uint8_t* b, std::size_t s, std::size_t& p, ReplayExt& ext) {
    return read_short_block(b, s, p, ext.has_damage, ext.damage);
}

bool read_collision(const std::uint8_t* b, std::size_t s, std::size_t& p, ReplayExt& ext) {
    if (p + 2 > s) return false;
    ext.collision = b[p + 1];
    p += 2;
    return true;
}

bool read_flags(const std::uint8_t* b, std::size_t s, std::size_t& p, ReplayExt& ext) {
    return read_short_block(b, s, p, ext.has_flags, ext.flags);
}

bool read_chash(const std::uint8_t* b, std::size_t s, std::size_t& p, ReplayExt& ext) {
    // The size test comes first, so the length byte is read only when it exists. It must be
    // exactly 4, the size of the value after it; any other length leaves the section untaken.
    if (p + 6 > s || b[p + 1] != 4) return false;
    ext.has_chash = true;
    ext.chash = u32_at(b + p + 2);
    p += 6;
    return true;
}

bool read_gravity(const std::uint8_t* b, std::size_t s, std::size_t& p, ReplayExt& ext) {
    // Same pattern as read_chash with a length byte of 2, which gives a value from 0 to 65535.
    if (p + 4 > s || b[p + 1] != 2) return false;
    ext.gravity = int(u16_at(b + p + 2));
    p += 4;
    return true;
}

bool read_bike_phys(const std::uint8_t* b, std::size_t s, std::size_t& p, ReplayExt& ext) {
    if (p + 4 > s || b[p + 1] != 2) return false;
    ext.has_bike_phys = true;
    ext.bike_phys_mode = b[p + 2];
    ext.bike_phys_flags = b[p + 3];
    p += 4;
    return true;
}

bool read_bike_rec(const std::uint8_t* b, std::size_t s, std::size_t& p, ReplayExt& ext) {
    if (p + 4 > s) return false;
    const std::size_t len = u24_at(b + p + 1);
    // Records are three bytes each, so a length of 7 refuses the whole section instead of dropping
    // the odd byte.
    if (len % 3 != 0 || len > s - (p + 4)) return false;
    ext.has_bike_rec = true;
    ext.bike_rec.clear();
    // Each step reads a two-byte frame and one signed control byte, so 0xFF becomes -1. The length
    // is a multiple of three, which keeps q + 2 inside the payload.
    for (std::size_t q = p + 4; q < p + 4 + len; q += 3)
        ext.bike_rec.push_back(BikeControlRecord{std::int32_t(u16_at(b + q)), std::int8_t(b[q + 2])});
    p += 4 + len;
    return true;
}

struct SectionReader {
    std::uint8_t tag;
    Reader read;
};

// The order of this table is part of the format: read_sections goes through it once, so it must
// match the order in which write_sections emits the sections. A new tag needs its place in both.
constexpr SectionReader kReaders[] = {
    {kRpxMainDiff, read_main_diff}, {kRpxPlanY0, read_plan_y0},   {kRpxSubMap, read_sub_map},
    {kRpxAnalog, read_analog},      {kRpxSteerK, read_steer_k},   {kRpxTuning, read_tuning},
    {kRpxTrailer, read_trailer},    {kRpxDamage, read_damage},    {kRpxCollision, read_collision},
    {kRpxFlags, read_flags},        {kRpxCHash, read_chash},      {kRpxGravity, read_gravity},
    {kRpxBikePhys, read_bike_phys}, {kRpxBikeRec, read_bike_rec},
};

bool fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

}  // namespace

// The result of a reader is ignored because a refusal shows as an unmoved position. There is no
// way back to an earlier tag: in a file with 0xDA followed by 0xDF, 0xDA is taken at its turn, but
// the turn of 0xDF has passed, so pos stays there and parse_rpx keeps the rest as trailing bytes.
// A repeated tag ends the same way.
std::size_t read_sections(const std::uint8_t* bytes, std::size_t size, std::size_t pos, ReplayExt& ext) {
    for (const SectionReader& section : kReaders) {
        if (pos >= size) break;
        if (bytes[pos] == section.tag) section.read(bytes, size, pos, ext);
    }
    return pos;
}

// Plain numbers use a negative value for "absent", blocks use a has_ flag. A field added to
// ReplayExt must be tested here too, or layout_fits would accept it without the extended block,
// where write_rpx does not write sections.
bool any_section(const ReplayExt& e) {
    return e.main_diff >= 0 || e.plan_y0 >= 0 || e.has_sub_map || e.has_analog || e.steer_k >= 0 || e.has_tuning ||
           e.trailer >= 0 || e.has_damage || e.collision >= 0 || e.has_flags || e.has_chash || e.gravity >= 0 ||
           e.has_bike_phys || e.has_bike_rec;
}

bool write_sections(const ReplayExt& e, std::vector<std::uint8_t>& out, std::string* error) {
    // Length and count fields first: a section that overflows its field would
    // be read back as a different section, so nothing is written then.
    if (e.has_sub_map && e.sub_map.size() > kMax24) return fail(error, "RPX: sekce 0xDD má víc než 16777215 položek");
    if (e.has_analog && e.analog.size() > kMax24) return fail(error, "RPX: sekce 0xDA je delší než 16777215 B");
    if (e.has_damage && e.damage.size() > 0xFF) return fail(error, "RPX: sekce 0xD8 je delší než 255 B");
    if (e.has_flags && e.flags.size() > 0xFF) return fail(error, "RPX: sekce 0xD5 je delší než 255 B");
    // The field of 0xD1 holds bytes, not records, hence the division: 5592405 records x 3 bytes =
    // 16777215, exactly the largest length that fits.
    if (e.has_bike_rec && e.bike_rec.size() > kMax24 / 3)
        return fail(error, "RPX: sekce 0xD1 má víc než 5592405 položek");

    // Sections are gathered in a buffer of their own and reach `out` in one step at the end.
    std::vector<std::uint8_t> s;
    if (e.main_diff >= 0) {
        put_u8(s, kRpxMainDiff);
        put_u8(s, std::uint32_t(e.main_diff));
    }
    if (e.plan_y0 >= 0) {
        put_u8(s, kRpxPlanY0);
        put_u24(s, std::uint32_t(e.plan_y0));
    }
    if (e.has_sub_map) {
        put_u8(s, kRpxSubMap);
        // This field counts entries of four bytes; the length of 0xDA below counts bytes.
        put_u24(s, std::uint32_t(e.sub_map.size()));
        for (const SubMapEntry& m : e.sub_map) {
            put_u16(s, std::uint32_t(m.a));
            put_u8(s, std::uint32_t(m.b));
            put_u8(s, std::uint32_t(m.c));
        }
    }
    if (e.has_analog) {
        put_u8(s, kRpxAnalog);
        put_u24(s, std::uint32_t(e.analog.size()));
        s.insert(s.end(), e.analog.begin(), e.analog.end());
    }
    if (e.steer_k >= 0) {
        put_u8(s, kRpxSteerK);
        put_u8(s, std::uint32_t(e.steer_k));
    }
    if (e.has_tuning) {
        put_u8(s, kRpxTuning);
        s.insert(s.end(), e.tuning.begin(), e.tuning.end());
    }
    if (e.trailer >= 0) {
        put_u8(s, kRpxTrailer);
        put_u16(s, std::uint32_t(e.trailer));
    }
    if (e.has_damage) {
        put_u8(s, kRpxDamage);
        put_u8(s, std::uint32_t(e.damage.size()));
        s.insert(s.end(), e.damage.begin(), e.damage.end());
    }
    if (e.collision >= 0) {
        put_u8(s, kRpxCollision);
        put_u8(s, std::uint32_t(e.collision));
    }
    if (e.has_flags) {
        put_u8(s, kRpxFlags);
        put_u8(s, std::uint32_t(e.flags.size()));
        s.insert(s.end(), e.flags.begin(), e.flags.end());
    }
    if (e.has_chash) {
        put_u8(s, kRpxCHash);
        // read_chash refuses the section unless this length byte is 4.
        put_u8(s, 4);
        put_u32(s, e.chash);
    }
    if (e.gravity >= 0) {
        put_u8(s, kRpxGravity);
        // The length byte 2 is what read_gravity demands; the bike section below needs the same.
        put_u8(s, 2);
        put_u16(s, std::uint32_t(e.gravity));
    }
    if (e.has_bike_phys) {
        put_u8(s, kRpxBikePhys);
        put_u8(s, 2);
        put_u8(s, std::uint32_t(e.bike_phys_mode));
        put_u8(s, std::uint32_t(e.bike_phys_flags));
    }
    if (e.has_bike_rec) {
        put_u8(s, kRpxBikeRec);
        // Length in bytes: two records store 6, and read_bike_rec divides the payload up again by
        // threes.
        put_u24(s, std::uint32_t(e.bike_rec.size() * 3));
        for (const BikeControlRecord& r : e.bike_rec) {
            put_u16(s, std::uint32_t(r.frame));
            put_u8(s, std::uint32_t(r.control));
        }
    }
    out.insert(out.end(), s.begin(), s.end());
    return true;
}

}  // namespace rivlox::rpx_sections
