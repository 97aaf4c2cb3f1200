// Race-mode settings to and from the replay extension: the four settings
// bytes, the extra-car records and the sections that carry the rest.

#include <cmath>
#include <cstdlib>

#include "replay/replay_analog_stream.hpp"
#include "rivlox/replay_file.hpp"

namespace rivlox {

namespace {

// The truncating conversion of the core: NaN and values outside the 32-bit
// range give -2147483648.
std::int32_t truncate_i32(double v) {
    // The test is written as a negated range so that NaN, which fails both comparisons, also lands
    // here; converting such a value directly would be undefined behaviour.
    if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
    return std::int32_t(v);
}

// (integer + 128) modulo 256, the stored form of a tuning value.
std::uint8_t tuning_byte(std::int32_t integer) { return std::uint8_t((std::int64_t(integer) + 128) & 0xFF); }

constexpr const char* kTyreNames[4] = {"medium", "slicks", "soft", "hard"};

// The search skips index 0 because "medium" is also the answer for an empty or unknown name.
int tyre_index(const std::string& tyres) {
    for (int i = 1; i < 4; ++i)
        if (tyres == kTyreNames[i]) return i;
    return 0;
}

// The tuning values take block bytes 2 to 15 in the order of kTuningFields.
static_assert(kTuningFields.size() == 14);

std::uint8_t bit(bool flag, int position) { return std::uint8_t(flag ? 1u << position : 0u); }
bool has_bit(std::uint32_t value, int position) { return (value >> position) & 1u; }

std::vector<std::uint8_t> settings_bytes(const ModeSettings& m) {
    // Bit 0 is set in every record written here; mode_settings_from_rpx tests it first and returns
    // plain settings when it is clear.
    const std::uint8_t b1 = std::uint8_t(1 | bit(m.float_, 1) | bit(m.floatOpp, 2) | bit(m.body, 3) | bit(m.lt, 4) |
                                         bit(m.wg, 5) | bit(m.df, 6) | bit(m.eb, 7));
    // The rate code is at most 63, so it stays within bits 0 to 5 and leaves bits 6 and 7 to the
    // flags.
    const std::uint8_t b2 = std::uint8_t(rpx_rate_code(m.hz) | bit(m.sec, 6) | bit(m.slip, 7));
    const std::uint8_t b3 =
        std::uint8_t((std::uint32_t(m.crash) & 7u) | bit(m.wall3, 3) | ((std::uint32_t(m.cdGear) & 15u) << 4));
    const std::uint8_t b4 = std::uint8_t(bit(m.nocol, 0) | bit(m.rb, 1) | bit(m.wall2, 2) | bit(m.roll, 3) |
                                         bit(m.ai2, 4) | bit(m.cd, 5) | bit(m.ai2m, 6) | bit(m.subai, 7));
    return {b1, b2, b3, b4};
}

RpxCarRecord rpx_car_record(const ExtraCar& car) {
    RpxCarRecord r{};
    r[0] = std::uint8_t(car.opp);
    // A shorter id is filled up with zero bytes and a longer one is cut; extra_car reads back four
    // characters in either case.
    for (std::size_t i = 0; i < 4 && i < car.car.size(); ++i) r[1 + i] = std::uint8_t(car.car[i]);
    r[5] = std::uint8_t(car.paint);
    // Difficulty 0 is stored as 3. It sits above the manual bit: difficulty 2 with manual gives 2
    // * 2 + 1 = 5, which extra_car splits into 5 & 1 = 1 and 5 / 2 = 2.
    const std::int32_t diff = car.diff == 0 ? 3 : car.diff;
    r[6] = std::uint8_t(bit(car.manual != 0, 0) | ((std::uint32_t(diff) << 1) & 0xFEu));
    r[7] = 0;
    return r;
}

ExtraCar extra_car(const RpxCarRecord& r) {
    ExtraCar car;
    car.opp = r[0];
    car.car.assign(reinterpret_cast<const char*>(&r[1]), 4);
    car.paint = r[5];
    car.manual = r[6] & 1;
    car.diff = r[6] / 2;
    return car;
}

std::array<std::uint8_t, 16> tuning_block(const ModeSettings& m) {
    std::array<std::uint8_t, 16> t{};
    // Bit 1 is inverted: it is set when m.tc is off, so a zero byte reads back as traction control
    // on. The tyre index takes bits 2 and 3.
    t[0] = std::uint8_t(bit(m.tm, 0) | bit(!m.tc, 1) | (tyre_index(m.tyres) << 2) | bit(m.drvRight, 4) | bit(m.ab, 5) |
                        bit(m.ss, 6) | bit(m.tm && m.ch6, 7));
    const double kg = std::floor(m.drvKg + 0.5);
    // Written as !(kg > 0) so that NaN gives 0 as well; 90.4 is stored as 90 and anything above
    // 255 as 255.
    t[1] = !(kg > 0) ? 0 : kg > 255 ? 255 : std::uint8_t(kg);
    for (std::size_t i = 0; i < kTuningFields.size(); ++i) {
        const double v = m.*kTuningFields[i].member;
        // A value of 3.7 becomes 4 in a rounded field and 3 in a truncated one, stored as 132 or
        // 131. Integers from -128 to 127 survive the byte; others wrap modulo 256.
        t[2 + i] = tuning_byte(truncate_i32(kTuningFields[i].roundedInReplay ? std::floor(v + 0.5) : v));
    }
    return t;
}

// Each bit also requires the settings it depends on, so a leftover sub-setting under a
// switched-off parent does not make the byte nonzero and thereby add a flags section. Any ch6v
// other than 1 is kept as one bit and reads back as 2.
std::uint8_t flag_byte(const ModeSettings& m) {
    return std::uint8_t(bit(m.tm && m.sim, 0) | bit(m.float_ && m.wreck, 1) | bit(m.float_ && m.cc, 2) |
                        bit(m.tm && m.ch6 && m.ch6v != 1, 3) | bit(m.tm && m.sim && m.ch6 && m.gphys, 4) |
                        bit(m.tm && m.trl > 0 && m.trl6, 5));
}

}  // namespace

// Codes up to 50 count steps of 10 Hz, higher ones steps of 50 Hz: 120 Hz gives 12, and 600 Hz
// gives 2 + 50 = 52. Code 63, the highest, stands for 1150 Hz.
int rpx_rate_code(double hz) {
    const double c = hz <= 500 ? std::floor(hz / 10 + 0.5) : std::floor((hz - 500) / 50 + 0.5) + 50;
    // A negative or NaN rate has no code of its own; clamping keeps it from
    // spilling into the flag bits of the settings byte.
    if (!(c >= 0)) return 0;
    return c > 63 ? 63 : int(c);
}

// Both branches meet at code 50, which is 500 Hz either way; code 52 gives 2600 - 2000 = 600.
double rpx_rate_hz(int code) { return code <= 50 ? 10.0 * code : 50.0 * code - 2000.0; }

ReplayExt rpx_from_mode_settings(const ModeSettings& m, int physActive) {
    ReplayExt r;
    r.phys_active = physActive & 0xFF;
    if (!m.on) return r;
    r.settings = settings_bytes(m);

    // A factor of 0 or within 0.001 of 1 is left out, and the reader then takes 1.0.
    const bool storeSteer = m.steerK != 0 && std::fabs(m.steerK - 1) > 0.001;
    const bool storeTuning = m.tm || m.ab || m.ss;
    const bool storeAnalog = m.anaRecPresent && !m.anaRec.empty();
    const std::uint8_t flags = flag_byte(m);
    const bool storeBikeRec = m.bikeRecPresent && !m.bikeRec.empty();

    // The reader ignores every section below unless has_cars is set, even when there are no extra
    // cars. A new section therefore needs its condition in this list too.
    r.has_cars = !m.cars.empty() || m.ai2m || storeSteer || storeTuning || storeAnalog || m.dmgMode != 0 ||
                 m.coll != 0 || flags != 0 || m.chash != 0 || m.grav > 0 || m.bikePhPresent || storeBikeRec ||
                 m.planY0Present;
    for (const ExtraCar& car : m.cars) r.cars.push_back(rpx_car_record(car));

    // Values are held as the file will hold them, so that writing and reading
    // the record back gives the same record.
    if (m.ai2m) r.main_diff = m.mainDiff & 0xFF;
    if (m.planY0Present) r.plan_y0 = m.planY0 & 0xFFFFFF;
    if (m.subMapPresent && (!m.cars.empty() || m.ai2m)) {
        r.has_sub_map = true;
        for (const SubMapEntry& e : m.subMap) r.sub_map.push_back(SubMapEntry{e.a & 0xFFFF, e.b & 0xFF, e.c & 0xFF});
    }
    if (storeAnalog) {
        r.has_analog = true;
        r.analog = analog_stream::encode(m.anaRec);
    }
    if (storeSteer) {
        // The factor is held in 64ths, 1 to 255: 1.5 becomes 96 and reads back as 96 / 64 = 1.5.
        const double k = std::floor(m.steerK * 64 + 0.5);
        r.steer_k = k < 1 ? 1 : k > 255 ? 255 : int(k);
    }
    if (storeTuning) {
        r.has_tuning = true;
        r.tuning = tuning_block(m);
    }
    // The reader takes the trailer only together with a tuning block; m.tm guarantees one through
    // storeTuning.
    if (m.tm && m.trl > 0) {
        const double t = std::floor(m.trl + 0.5);
        r.trailer = t > 65535 ? 65535 : int(t);
    }
    if (m.dmgMode != 0) {
        r.has_damage = true;
        // Repair sits above the two mode bits: repair 2 with mode 1 gives 2 * 4 + 1 = 9.
        r.damage = {std::uint8_t(((m.dmgRepair & 3) * 4) + (m.dmgMode & 3)), std::uint8_t(m.dmgVer)};
    }
    if (m.coll != 0) r.collision = m.coll & 0xFF;
    if (flags != 0) {
        r.has_flags = true;
        r.flags = {flags};
    }
    if (m.chash != 0) {
        r.has_chash = true;
        r.chash = m.chash;
    }
    // Stored in hundredths, so 9.81 becomes 981; 16 bits reach up to 655.35.
    if (m.grav > 0) r.gravity = truncate_i32(std::floor(m.grav * 100 + 0.5)) & 0xFFFF;
    if (m.bikePhPresent) {
        r.has_bike_phys = true;
        r.bike_phys_mode = m.bikeMode & 0xFF;
        r.bike_phys_flags = m.bikeFlags & 0xFF;
    }
    if (storeBikeRec) {
        r.has_bike_rec = true;
        // The frame keeps its low 16 bits and the control becomes a signed byte, so 255 is held as
        // -1.
        for (const BikeControlRecord& b : m.bikeRec)
            r.bike_rec.push_back(BikeControlRecord{b.frame & 0xFFFF, std::int8_t(std::uint8_t(b.control))});
    }
    return r;
}

ModeSettings mode_settings_from_rpx(const ReplayExt& r) {
    ModeSettings m;
    if (r.settings.size() < 2 || !has_bit(r.settings[0], 0)) return m;
    // A missing settings byte reads as 0, so a two-byte record leaves the settings of bytes 3 and
    // 4 off or zero.
    auto settings_byte = [&](std::size_t i) -> std::uint32_t { return i < r.settings.size() ? r.settings[i] : 0u; };
    const bool extended = r.has_cars;

    // The settings bytes.
    const std::uint32_t b1 = settings_byte(0), b2 = settings_byte(1), b3 = settings_byte(2), b4 = settings_byte(3);
    m.on = true;
    m.float_ = has_bit(b1, 1);
    m.floatOpp = has_bit(b1, 2);
    m.body = has_bit(b1, 3);
    m.lt = has_bit(b1, 4);
    m.wg = has_bit(b1, 5);
    m.df = has_bit(b1, 6);
    m.eb = has_bit(b1, 7);
    m.hz = rpx_rate_hz(int(b2 & 63u));
    m.sec = has_bit(b2, 6);
    m.slip = has_bit(b2, 7);
    m.crash = std::int32_t(b3 & 7u);
    m.wall3 = has_bit(b3, 3);
    m.cdGear = std::int32_t(b3 >> 4);
    m.nocol = has_bit(b4, 0);
    m.rb = has_bit(b4, 1);
    m.wall2 = has_bit(b4, 2);
    m.roll = has_bit(b4, 3);
    m.ai2 = has_bit(b4, 4);
    m.cd = has_bit(b4, 5);
    m.ai2m = has_bit(b4, 6);
    m.subai = has_bit(b4, 7);

    // Steering speed.
    m.steerK = extended && r.steer_k >= 0 ? r.steer_k / 64.0 : 1.0;

    // The tuning word: without the block an extended file means driver 90 kg.
    const std::uint32_t t = !extended ? 0u : r.has_tuning ? std::uint32_t(r.tuning[0] | (r.tuning[1] << 8)) : 23040u;
    // The low byte is tuning byte 0 and the high byte the driver's weight. 23040 is 90 * 256 with
    // an empty low byte: m.tm off, traction control on, tyres "medium".
    m.tm = has_bit(t, 0);
    m.tc = !has_bit(t, 1);
    m.tyres = kTyreNames[(t >> 2) & 3u];
    m.ch6 = has_bit(t, 7);
    m.drvRight = has_bit(t, 4);
    m.drvKg = double(t / 256);
    m.ab = has_bit(t, 5);
    m.ss = has_bit(t, 6);

    // The flag byte.
    const std::uint32_t g = extended && r.has_flags && !r.flags.empty() ? r.flags[0] : 0u;
    m.ch6v = has_bit(g, 3) ? 2 : 1;
    m.sim = has_bit(g, 0);
    m.wreck = has_bit(g, 1);
    m.cc = has_bit(g, 2);
    m.gphys = has_bit(g, 4);
    m.trl6 = has_bit(g, 5);

    // Gravity and the recorded bike values.
    m.grav = extended && r.gravity >= 0 ? r.gravity / 100.0 : 0.0;
    if (extended && r.has_bike_phys) {
        m.bikePhPresent = true;
        m.bikeMode = r.bike_phys_mode;
        m.bikeFlags = r.bike_phys_flags;
    }
    if (extended && r.has_bike_rec) {
        m.bikeRecPresent = true;
        m.bikeRec = r.bike_rec;
    }

    // Tuning values and trailer.
    if (extended && r.has_tuning) {
        // Undoes the offset of tuning_byte: a stored 131 gives 3. Without a block the fields keep
        // their ModeSettings defaults.
        for (std::size_t i = 0; i < kTuningFields.size(); ++i)
            m.*kTuningFields[i].member = double(int(r.tuning[2 + i]) - 128);
        m.trl = r.trailer >= 0 ? double(r.trailer) : 0.0;
    } else {
        m.trl = 0.0;
    }

    // Damage.
    if (extended && r.has_damage && !r.damage.empty()) {
        m.dmgMode = r.damage[0] & 3;
        m.dmgRepair = (r.damage[0] >> 2) & 3;
        // A one-byte damage block counts as version 1.
        m.dmgVer = r.damage.size() >= 2 ? r.damage[1] : 1;
    }

    // Collision level and the carried hash.
    m.coll = extended && r.collision >= 0 ? r.collision : 0;
    m.chash = extended && r.has_chash ? r.chash : 0u;

    // Opponent difficulty, plan height and the sub-step map.
    m.mainDiff = extended && r.main_diff >= 1 ? r.main_diff : 3;
    // A negative plan_y0 means absent; the writer masks the height to 24 bits, so a stored one is
    // never negative.
    m.planY0Present = extended && r.plan_y0 >= 0;
    m.planY0 = m.planY0Present ? r.plan_y0 : 0;
    if (extended && r.has_sub_map) {
        m.subMapPresent = true;
        m.subMap = r.sub_map;
    }
    if (!extended) return m;

    // The analog inputs.
    if (r.has_analog) {
        m.anaRecPresent = true;
        m.anaRec = analog_stream::decode(r.analog);
    }

    // The extra cars.
    for (const RpxCarRecord& record : r.cars) m.cars.push_back(extra_car(record));
    return m;
}

}  // namespace rivlox
