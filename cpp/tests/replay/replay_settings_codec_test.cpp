// Race-mode settings through the replay extension and back.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "rivlox/replay_file.hpp"

namespace rivlox {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Goes through real file bytes, so a value that the ReplayExt holds but the writer or the parser
// loses is noticed as well. The mask only fills the first byte and does not come back in the
// settings.
ModeSettings through_file(const ModeSettings& m, int mask = 212) {
    const Bytes file = write_rpx(rpx_from_mode_settings(m, mask));
    return mode_settings_from_rpx(parse_rpx(file.data(), file.size()));
}

// Only the mode and float_ are on. Unlike default_mode_settings, this asks for no optional block,
// so a test can see which setting brings one in.
ModeSettings on_settings() {
    ModeSettings m;
    m.on = true;
    m.float_ = true;
    return m;
}

TEST(ReplaySettingsCodec, ModeOffGivesTheMaskAloneAndDecodesToPlainValues) {
    ModeSettings m;
    default_mode_settings(m);
    m.on = false;
    // The mask is cut to one byte: 468 - 256 = 212. With the mode off nothing follows it, so the
    // decoder returns plain values and not the defaults that went in.
    const Bytes file = write_rpx(rpx_from_mode_settings(m, 212 + 256));
    EXPECT_EQ(file, Bytes{212});
    const ReplayExt ext = parse_rpx(file.data(), file.size());
    EXPECT_EQ(ext.phys_active, 212);
    EXPECT_EQ(mode_settings_from_rpx(ext), ModeSettings{});
    EXPECT_EQ(mode_settings_from_rpx(ReplayExt{}), ModeSettings{});
}

// The rate has six bits. Up to 500 Hz the code is the rate over 10, rounded: 504 gives 50, 5 gives
// 1. Above that each code is worth 50 Hz: 525 is half a step past 500, rounds up to 51 and reads
// back as 550. The largest code, 63, reads back as 1150.
TEST(ReplaySettingsCodec, RateCodes) {
    struct Case {
        double hz;
        int code;
        double readBack;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {200, 20, 200},
        {1000, 60, 1000},
        {525, 51, 550},
        {2000, 63, 1150},
        {500, 50, 500},
        {504, 50, 500},
        {0, 0, 0},
        {4, 0, 0},
        {5, 1, 10},
        {inf, 63, 1150},
        // Outside the code: clamped instead of spilling into the flag bits.
        {-100, 0, 0},
        {-inf, 0, 0},
        {nan, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        EXPECT_EQ(rpx_rate_code(c.hz), c.code);
        ModeSettings m = on_settings();
        m.hz = c.hz;
        m.sec = true;
        m.slip = true;
        const ReplayExt ext = rpx_from_mode_settings(m, 0);
        // sec and slip have the two upper bits of the same byte, so 200 Hz with both on is 20 |
        // 0xC0 = 0xD4. A code over 63 or below 0 would change them.
        EXPECT_EQ(ext.settings[1], c.code | 0xC0);
        const ModeSettings back = through_file(m);
        EXPECT_EQ(back.hz, c.readBack);
        EXPECT_TRUE(back.sec);
        EXPECT_TRUE(back.slip);
    }
}

// Stored in 1/64 steps, rounded and held to 1 .. 255: 1.5 gives 96, and 10 would be 640 and
// becomes 255. Zero and values very close to 1 are not stored and read back as 1.0.
TEST(ReplaySettingsCodec, SteeringFactor) {
    struct Case {
        double steerK;
        int stored;  // -1: not stored
        double readBack;
    };
    const Case cases[] = {
        {1.0005, -1, 1.0},     {0.9995, -1, 1.0},    {0.0, -1, 1.0},    {0.5, 32, 0.5},
        {10, 255, 255 / 64.0}, {0.001, 1, 1 / 64.0}, {-2, 1, 1 / 64.0}, {1.5, 96, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steerK);
        ModeSettings m = on_settings();
        m.steerK = c.steerK;
        const ReplayExt ext = rpx_from_mode_settings(m, 0);
        EXPECT_EQ(ext.steer_k, c.stored);
        // The factor lies in the extended block, which is written here only if there is a factor
        // to store.
        EXPECT_EQ(ext.has_cars, c.stored >= 0);
        EXPECT_EQ(through_file(m).steerK, c.readBack);
    }
}

// A tuning value is stored in one byte with 128 added: gb of -4 becomes 124. What does not fit
// wraps: arb 200 + 128 = 328, less 256 is 72, which reads back as 72 - 128 = -56. gb and abs are
// rounded, bb and fd truncated, so the two ways must not be exchanged.
TEST(ReplaySettingsCodec, TuningValuesAreStoredFromTheirIntegerPart) {
    ModeSettings m = on_settings();
    m.tm = true;
    m.gb = -3.7;                                       // rounded: -4
    m.bb = -3.7;                                       // truncated: -3
    m.arb = 200;                                       // wraps: 72, read back -56
    m.abs = 2.5;                                       // rounded: 3
    m.lsd = std::numeric_limits<double>::quiet_NaN();  // no integer: the truncating conversion's -2^31
    m.arc = -128;
    m.fd = 127.9;
    const ReplayExt ext = rpx_from_mode_settings(m, 0);
    ASSERT_TRUE(ext.has_tuning);
    EXPECT_EQ(ext.tuning[2], 124);
    EXPECT_EQ(ext.tuning[3], 125);
    EXPECT_EQ(ext.tuning[4], 72);
    // 2.5 rounds away from zero to 3, and 3 + 128 = 131.
    EXPECT_EQ(ext.tuning[7], 131);
    // Of -2^31 + 128 the low byte is 128, which reads back as 0.
    EXPECT_EQ(ext.tuning[8], 128);
    EXPECT_EQ(ext.tuning[14], 255);
    EXPECT_EQ(ext.tuning[15], 0);
    const ModeSettings back = through_file(m);
    EXPECT_EQ(back.gb, -4);
    EXPECT_EQ(back.bb, -3);
    EXPECT_EQ(back.arb, -56);
    EXPECT_EQ(back.abs, 3);
    EXPECT_EQ(back.lsd, 0);
    EXPECT_EQ(back.fd, 127);
    EXPECT_EQ(back.arc, -128);
}

// The weight is rounded and held to 0 .. 255, with NaN stored as 0. An extension without the
// tuning block reads back 90, so the rows expecting 0 also show that the block was written.
TEST(ReplaySettingsCodec, TuningWordAndDriverWeight) {
    struct Case {
        double drvKg;
        int stored;
    };
    for (const Case& c : {Case{90, 90}, Case{90.5, 91}, Case{0.4, 0}, Case{-5, 0}, Case{300, 255},
                          Case{std::numeric_limits<double>::quiet_NaN(), 0}}) {
        SCOPED_TRACE(c.drvKg);
        ModeSettings m = on_settings();
        m.ab = true;
        m.drvKg = c.drvKg;
        const ReplayExt ext = rpx_from_mode_settings(m, 0);
        EXPECT_EQ(ext.tuning[1], c.stored);
        EXPECT_EQ(through_file(m).drvKg, c.stored);
    }
    // ch6 is written only together with tm; "tc" off sets bit 1; a tyre name
    // other than the three others is "medium".
    ModeSettings m = on_settings();
    m.ss = true;
    m.ch6 = true;
    m.tc = false;
    m.tyres = "Soft";
    // 0x40 comes from ss and 0x02 from tc being off. ch6 leaves no bit because tm is off, and
    // "Soft" with a capital is not a known name and counts as medium, which adds nothing.
    EXPECT_EQ(rpx_from_mode_settings(m, 0).tuning[0], 0x42);
    m.tm = true;
    m.tyres = "hard";
    m.drvRight = true;
    // Over the value above, tm, ch6, the hard tyres and drvRight together add 0x80, 0x10, 0x0C and
    // 0x01.
    EXPECT_EQ(rpx_from_mode_settings(m, 0).tuning[0], 0x40 | 0x80 | 0x10 | 0x0C | 0x02 | 0x01);
    const ModeSettings back = through_file(m);
    EXPECT_TRUE(back.tm);
    EXPECT_TRUE(back.ch6);
    EXPECT_FALSE(back.tc);
    EXPECT_EQ(back.tyres, "hard");
    EXPECT_TRUE(back.drvRight);
}

TEST(ReplaySettingsCodec, FiveByteExtensionDecodesTheSettingsBytes) {
    // The mask and four settings bytes, with no extended block. 0xFF sets eight switches; 0x54 is
    // rate code 20 with sec on; 0xFD is crash 5 in the low three bits, wall3 in the next and
    // cdGear 15 on top; 0xBF has one bit clear, that of ai2m.
    const Bytes file = {212, 0xFF, 0x54, 0xFD, 0xBF};
    const ReplayExt ext = parse_rpx(file.data(), file.size());
    const ModeSettings m = mode_settings_from_rpx(ext);
    EXPECT_TRUE(m.on);
    EXPECT_TRUE(m.float_ && m.floatOpp && m.body && m.lt && m.wg && m.df && m.eb);
    EXPECT_EQ(m.hz, 200);
    EXPECT_TRUE(m.sec);
    EXPECT_FALSE(m.slip);
    EXPECT_EQ(m.crash, 5);
    EXPECT_TRUE(m.wall3);
    EXPECT_EQ(m.cdGear, 15);
    EXPECT_TRUE(m.nocol && m.rb && m.wall2 && m.roll && m.ai2 && m.cd && m.subai);
    EXPECT_FALSE(m.ai2m);
    EXPECT_EQ(m.steerK, 1.0);
    EXPECT_EQ(m.tyres, "medium");
    // The plain 0, not the 90 that an extended block without tuning gives.
    EXPECT_EQ(m.drvKg, 0);
    EXPECT_TRUE(m.tc);
    EXPECT_FALSE(m.tm);
    EXPECT_EQ(m.mainDiff, 3);
    EXPECT_EQ(m.ch6v, 1);
    EXPECT_FALSE(m.planY0Present);
    EXPECT_FALSE(m.anaRecPresent);
    EXPECT_EQ(m.gb, 5.0);  // tuning values keep the plain ones
}

TEST(ReplaySettingsCodec, SettingsBytesThatDoNotSwitchTheModeOn) {
    // The first file has every bit but the lowest, which is the mode itself. The second has that
    // bit but ends before the rate byte. The third reaches the rate and so counts, with code 0x14
    // = 20 for 200 Hz.
    for (const Bytes& file : {Bytes{212, 0xFE, 0xFF, 0xFF, 0xFF}, Bytes{212, 0x01}, Bytes{212, 0x03, 0x14}}) {
        SCOPED_TRACE(::testing::PrintToString(file));
        const ModeSettings m = mode_settings_from_rpx(parse_rpx(file.data(), file.size()));
        if (file.size() < 3 || !(file[1] & 1)) {
            EXPECT_EQ(m, ModeSettings{});
        } else {
            EXPECT_TRUE(m.on && m.float_);
            EXPECT_EQ(m.hz, 200);
            EXPECT_EQ(m.crash, 0);  // the missing bytes count as 0
        }
    }
}

// coll needs the extended block but not the tuning one. The reader then assumes a driver of 90 and
// tc on, although the weight that went in was 0.
TEST(ReplaySettingsCodec, ExtendedBlockWithoutTuningBlock) {
    ModeSettings m = on_settings();
    m.coll = 3;
    const ReplayExt ext = rpx_from_mode_settings(m, 0);
    EXPECT_TRUE(ext.has_cars);
    EXPECT_FALSE(ext.has_tuning);
    const ModeSettings back = through_file(m);
    EXPECT_EQ(back.drvKg, 90);
    EXPECT_TRUE(back.tc);
    EXPECT_EQ(back.coll, 3);
    EXPECT_EQ(back.trl, 0);
}

// A record is the frame in two bytes, low byte first, the sub-step, and a byte with the flags in
// its upper half and one bit per following value in its lower. 0x3F is flags 3 with all four
// values; 0x12 is flags 1 with the second value alone. -1000 is 0xFC18, stored as 0x18, 0xFC.
TEST(ReplaySettingsCodec, AnalogStreamStoresOnlyChangedValues) {
    ModeSettings m = on_settings();
    m.anaRecPresent = true;
    m.anaRec = {{5, 2, 3, -1000, 20000, 7, 40000}, {5, 3, 1, -1000, 30000, 7, 40000}};
    const ReplayExt ext = rpx_from_mode_settings(m, 0);
    ASSERT_TRUE(ext.has_analog);
    const Bytes expected = {5, 0, 2, 0x3F, 0x18, 0xFC, 0x20, 0x4E, 7, 0, 0x40, 0x9C,  // all four values
                            5, 0, 3, 0x12, 0x30, 0x75};                               // the throttle only
    EXPECT_EQ(ext.analog, expected);
    EXPECT_EQ(through_file(m).anaRec, m.anaRec);
}

TEST(ReplaySettingsCodec, AnalogStreamDecodingOfCutAndRepeatedValues) {
    ReplayExt ext;
    ext.settings = {0x03, 0x14, 0, 0};
    ext.has_cars = true;
    ext.has_analog = true;
    // Second record: no values, so all repeat; third: steer announced, one byte left.
    ext.analog = {1, 0, 0, 0x11, 0xFF, 0xFF, 2, 0, 0, 0x20, 3, 0, 0, 0x01, 0x05};
    const ModeSettings m = mode_settings_from_rpx(ext);
    ASSERT_TRUE(m.anaRecPresent);
    ASSERT_EQ(m.anaRec.size(), 3u);
    EXPECT_EQ(m.anaRec[0], (AnalogInputRecord{1, 0, 1, -1, 0, 0, 0}));
    EXPECT_EQ(m.anaRec[1], (AnalogInputRecord{2, 0, 2, -1, 0, 0, 0}));
    EXPECT_EQ(m.anaRec[2], (AnalogInputRecord{3, 0, 0, 5, 0, 0, 0}));
    // A head cut short ends the list.
    ext.analog.resize(3);
    EXPECT_TRUE(mode_settings_from_rpx(ext).anaRec.empty());
    EXPECT_TRUE(mode_settings_from_rpx(ext).anaRecPresent);
}

// Eight bytes a car, with the name cut or zero-filled to four characters. The seventh holds the
// last field doubled plus the one before: 5 * 2 + 1 = 11. A last field of 0 is stored as 3, which
// gives 6. Numbers keep their low byte: 300 becomes 44, 257 becomes 1.
TEST(ReplaySettingsCodec, ExtraCarRecords) {
    ModeSettings m = on_settings();
    m.cars = {ExtraCar{2, "YKR1", 4, 1, 5}, ExtraCar{300, "AB", 257, 0, 0}, ExtraCar{1, "LONGER", 0, 0, 127}};
    const ReplayExt ext = rpx_from_mode_settings(m, 0);
    ASSERT_EQ(ext.cars.size(), 3u);
    EXPECT_EQ(ext.cars[0], (RpxCarRecord{2, 'Y', 'K', 'R', '1', 4, 11, 0}));
    EXPECT_EQ(ext.cars[1], (RpxCarRecord{44, 'A', 'B', 0, 0, 1, 6, 0}));
    EXPECT_EQ(ext.cars[2], (RpxCarRecord{1, 'L', 'O', 'N', 'G', 0, 254, 0}));
    const ModeSettings back = through_file(m);
    ASSERT_EQ(back.cars.size(), 3u);
    EXPECT_EQ(back.cars[0], m.cars[0]);
    // The reader keeps all four characters, zeros included, so the length must be given; a plain
    // "AB" would not compare equal.
    EXPECT_EQ(back.cars[1], (ExtraCar{44, std::string("AB\0\0", 4), 1, 0, 3}));
    EXPECT_EQ(back.cars[2], (ExtraCar{1, "LONG", 0, 0, 127}));
}

TEST(ReplaySettingsCodec, DamageSection) {
    ModeSettings m = on_settings();
    m.dmgMode = 2;
    m.dmgRepair = 3;
    m.dmgVer = 7;
    // The mode has the low two bits and the repair value the ones above: 2 + 3 * 4 = 14. The
    // version is the second byte.
    EXPECT_EQ(rpx_from_mode_settings(m, 0).damage, (Bytes{14, 7}));
    ModeSettings back = through_file(m);
    EXPECT_EQ(back.dmgMode, 2);
    EXPECT_EQ(back.dmgRepair, 3);
    EXPECT_EQ(back.dmgVer, 7);

    ReplayExt one = rpx_from_mode_settings(m, 0);
    // 0x05 is mode 1 and repair 1; with no second byte the version is read as 1.
    one.damage = {0x05};
    back = mode_settings_from_rpx(one);
    EXPECT_EQ(back.dmgMode, 1);
    EXPECT_EQ(back.dmgRepair, 1);
    EXPECT_EQ(back.dmgVer, 1);
}

// Each switch is stored only if the settings it depends on are on, so the byte grows step by step:
// 0x06 for wreck and cc with float_, 0x19 more once tm admits sim, gphys and ch6v, and 0x20 more
// for trl6 once there is a trailer.
TEST(ReplaySettingsCodec, FlagByteNeedsTheModelsItBelongsTo) {
    ModeSettings m = on_settings();
    m.sim = m.wreck = m.cc = m.gphys = m.trl6 = m.ch6 = true;
    m.float_ = false;
    m.ch6v = 3;
    EXPECT_FALSE(rpx_from_mode_settings(m, 0).has_flags);  // sim needs tm; wreck and cc need float
    m.float_ = true;
    EXPECT_EQ(rpx_from_mode_settings(m, 0).flags, Bytes{0x06});
    m.tm = true;
    EXPECT_EQ(rpx_from_mode_settings(m, 0).flags, Bytes{0x1F});
    m.trl = 500;
    EXPECT_EQ(rpx_from_mode_settings(m, 0).flags, Bytes{0x3F});
    EXPECT_EQ(rpx_from_mode_settings(m, 0).trailer, 500);
    m.ch6v = 1;
    // Going from 3 to 1, ch6v clears 0x08 alone.
    EXPECT_EQ(rpx_from_mode_settings(m, 0).flags, Bytes{0x37});
}

// A settings record whose every value the file can hold comes back whole.
TEST(ReplaySettingsCodec, RepresentableSettingsComeBackUnchanged) {
    // Starts from the defaults, so a new default the file cannot hold would fail here. The values
    // are picked to be exact in the file, many at the ends of their ranges: 1000 Hz is code 60,
    // steerK 0.75 is 48/64, gravity 9.81 is 981 hundredths.
    ModeSettings rich;
    default_mode_settings(rich);
    rich.body = true;
    rich.hz = 1000;
    rich.slip = true;
    rich.crash = 5;
    rich.cdGear = 9;
    rich.nocol = rich.rb = rich.roll = true;
    rich.cars = {ExtraCar{1, "YKR1", 2, 1, 4}, ExtraCar{6, "ABCD", 255, 0, 127}};
    rich.mainDiff = 200;
    rich.planY0Present = true;
    rich.planY0 = 0xFFFFFF;
    rich.subMapPresent = true;
    rich.subMap = {{2, 1, 1}, {65535, 255, 255}};
    rich.anaRecPresent = true;
    rich.anaRec = {{0, 0, 3, 32767, 65535, 0, 0}, {0, 9, 2, -32767, 65535, 0, 0}, {65535, 255, 1, 0, 0, 1, 65535}};
    rich.steerK = 0.75;
    rich.tyres = "slicks";
    rich.drvRight = true;
    rich.drvKg = 255;
    // Needed for ch6v, which is otherwise read back as 1, and together with sim for gphys. The
    // trailer set further down does the same for trl6.
    rich.ch6 = true;
    rich.gb = -128;
    rich.bb = 127;
    rich.arb = 1;
    rich.rh = -1;
    rich.esp = 2;
    rich.abs = 0;
    rich.lsd = 50;
    rich.dff = 3;
    rich.dfr = 4;
    rich.susp = 5;
    rich.cmb = -2;
    rich.toe = -3;
    rich.fd = 10;
    rich.arc = 0;
    rich.trl = 65535;
    rich.dmgMode = 3;
    rich.dmgRepair = 2;
    rich.dmgVer = 255;
    rich.coll = 255;
    rich.sim = true;
    rich.chash = 0xFFFFFFFF;
    rich.grav = 9.81;
    rich.bikePhPresent = true;
    rich.bikeMode = 2;
    rich.bikeFlags = 255;
    rich.bikeRecPresent = true;
    rich.bikeRec = {{0, -127}, {20, 127}, {65535, 0}};
    EXPECT_EQ(through_file(rich), rich);

    // The defaults carry ai2m, so the extended block and an empty sub-step map are written.
    ModeSettings defaults;
    default_mode_settings(defaults);
    defaults.anaRecPresent = false;  // an empty list is not stored
    const ReplayExt ext = rpx_from_mode_settings(defaults, 212);
    EXPECT_TRUE(ext.has_cars);
    EXPECT_TRUE(ext.has_sub_map);
    // Flags that matter only together with another setting are stored only
    // with it: the chassis variant with ch6, gphys with sim and ch6, trl6 with
    // a trailer.
    ModeSettings expected = defaults;
    // The defaults have no ch6 and no trailer, so these three come back at their plain values.
    expected.ch6v = 1;
    expected.gphys = false;
    expected.trl6 = false;
    EXPECT_EQ(through_file(defaults), expected);
}

// Too large values lose their upper bits instead of being clamped: 0x12345 becomes 0x2345, and a
// planY0 of -1 becomes 24 set bits. The bike value is a signed byte, so 0x1FF turns into 0xFF,
// which is -1.
TEST(ReplaySettingsCodec, OutOfRangeValuesAreHeldAsTheFileHoldsThem) {
    ModeSettings m = on_settings();
    m.ai2m = true;
    m.mainDiff = 0x1FF;
    m.planY0Present = true;
    m.planY0 = -1;
    m.subMapPresent = true;
    m.subMap = {{0x12345, 0x101, -1}};
    m.bikeRecPresent = true;
    m.bikeRec = {{0x10005, 0x1FF}};
    m.grav = 700;  // 70000 x 1/100 wraps in 16 bits
    m.coll = -1;
    const ReplayExt ext = rpx_from_mode_settings(m, -1);
    EXPECT_EQ(ext.phys_active, 255);
    EXPECT_EQ(ext.main_diff, 0xFF);
    EXPECT_EQ(ext.plan_y0, 0xFFFFFF);
    EXPECT_EQ(ext.sub_map, (std::vector<SubMapEntry>{{0x2345, 1, 255}}));
    EXPECT_EQ(ext.bike_rec, (std::vector<BikeControlRecord>{{5, -1}}));
    EXPECT_EQ(ext.gravity, 70000 - 65536);
    EXPECT_EQ(ext.collision, 255);
    const Bytes file = write_rpx(ext);
    // The wrapping is done when the ReplayExt is filled, so what it holds already fits the file,
    // and writing and parsing must return it unchanged.
    EXPECT_EQ(parse_rpx(file.data(), file.size()), ext);
}

// A stored 0 is read as 3, the value also given when the block is absent, while 1 is kept as it
// is.
TEST(ReplaySettingsCodec, StoredZeroDifficultyReadsAsThree) {
    ReplayExt ext;
    ext.settings = {0x03, 0x14, 0, 0};
    ext.has_cars = true;
    ext.main_diff = 0;
    EXPECT_EQ(mode_settings_from_rpx(ext).mainDiff, 3);
    ext.main_diff = 1;
    EXPECT_EQ(mode_settings_from_rpx(ext).mainDiff, 1);
    // Without the extended block the sections are not looked at.
    ext.has_cars = false;
    ext.main_diff = 9;
    ext.collision = 4;
    ext.has_analog = true;
    ext.analog = {1, 0, 0, 0x01, 1, 0};
    const ModeSettings m = mode_settings_from_rpx(ext);
    EXPECT_EQ(m.mainDiff, 3);
    EXPECT_EQ(m.coll, 0);
    EXPECT_FALSE(m.anaRecPresent);
}

}  // namespace
}  // namespace rivlox
