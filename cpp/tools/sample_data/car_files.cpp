// Car resources (data/cars/CAR<id>.RES) and the opponent file
// (data/opp/OPP1.RES).
//
// A resource is a 4-byte word (the file size here; readers skip it), the
// number of items, their four-character tags, their offsets counted from the
// end of that table, and the items.
//
// Units of the simulation block ("simd", 776 bytes): speeds in mph x 256,
// engine speed in rpm, a gear ratio r turns car_speed into rpm as
// speed x r / 65536 (so r = rpm per mph x 256), forces in speed change per
// frame, lengths in coarse units (16.4 to the metre) for the box and fine
// units (1049.87 to the metre) for the wheels.
#include <string>
#include <vector>

#include "sample_parts.hpp"

namespace sample {

namespace {

struct Item {
    const char* tag;
    std::vector<std::uint8_t> data;
};

void put_u16(std::vector<std::uint8_t>& b, std::size_t at, int v) {
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(std::uint16_t(v) >> 8);
}
void append_u32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(std::uint8_t(v >> (8 * k)));
}

std::vector<std::uint8_t> resource(const std::vector<Item>& items) {
    std::size_t size = 6 + 8 * items.size();
    for (const Item& i : items) size += i.data.size();
    std::vector<std::uint8_t> b;
    append_u32(b, std::uint32_t(size));
    b.push_back(std::uint8_t(items.size()));
    b.push_back(std::uint8_t(items.size() >> 8));
    for (const Item& i : items)
        for (int k = 0; k < 4; ++k) b.push_back(std::uint8_t(i.tag[k]));
    std::uint32_t offset = 0;
    for (const Item& i : items) {
        append_u32(b, offset);
        offset += std::uint32_t(i.data.size());
    }
    for (const Item& i : items) b.insert(b.end(), i.data.begin(), i.data.end());
    return b;
}

std::vector<std::uint8_t> text(const std::string& s) {
    std::vector<std::uint8_t> b(s.begin(), s.end());
    b.push_back(0);
    return b;
}

struct CarDesign {
    int topGear;
    int massDivisor;  // the drive force is scaled by 12.5 / this
    int brake;        // speed change per frame at full brake
    int idleRpm, downshiftRpm, upshiftRpm, revLimit;
    int topSpeeds[5];  // mph at the rev limit in gears 1 .. 5
    int drag;          // E: road load (E i^2) >> 9 at i = speed / 4 mph
    int lowTorque;     // torque byte below 2600 rpm in gear 1
    int idleTorque, peakTorque, peakRpm, limitTorque;
    int gripScale;
    int grips[10];  // by surface id: 0 none, 1 asphalt, 2 dirt, 3 ice, 4 grass, 5 water, 6 .. 9 others
    int halfWidth, height, halfLength;  // car box
    // Wheel positions. The classic movement puts the car at the centre of its
    // four wheel points, so the axles lie symmetric about the car's origin.
    int track, frontAxle, rearAxle;
};

// The torque curve by rpm / 128: flat at idle, rising to the peak, falling
// to the rev limit's value and on to 40 at 13184 rpm.
int torque_at(const CarDesign& c, int index) {
    const int idle = c.idleRpm / 128, peak = c.peakRpm / 128, limit = c.revLimit / 128;
    if (index <= idle) return c.idleTorque;
    if (index <= peak) return c.idleTorque + (c.peakTorque - c.idleTorque) * (index - idle) / (peak - idle);
    if (index <= limit) return c.peakTorque + (c.limitTorque - c.peakTorque) * (index - peak) / (limit - peak);
    return c.limitTorque + (40 - c.limitTorque) * (index - limit) / (103 - limit);
}

// The shape's reach: the radius round the car's origin that holds the whole
// box (half width, height above the origin, half length), rounded up, in the
// box's coarse units. The car-against-car test drops a pair at once when any
// axis gap or their distance (both in coarse units, the position / 64) is
// more than the two reaches together, so a reach short of the box would hide
// real contacts; 0 would let the cars touch only at the same point.
int shape_reach(const CarDesign& c) {
    const int squared = c.halfWidth * c.halfWidth + c.height * c.height + c.halfLength * c.halfLength;
    int r = 0;
    while (r * r < squared) ++r;
    return r;
}

std::vector<std::uint8_t> sim_block(const CarDesign& c) {
    std::vector<std::uint8_t> b(776, 0);
    b[0x00] = std::uint8_t(c.topGear);
    put_u16(b, 0x02, c.massDivisor);
    put_u16(b, 0x04, c.brake);
    put_u16(b, 0x06, c.idleRpm);
    put_u16(b, 0x08, c.downshiftRpm);
    put_u16(b, 0x0A, c.upshiftRpm);
    put_u16(b, 0x0C, c.revLimit);
    // Gear 0 is neutral (ratio 0); gear 6 is not used.
    for (int g = 1; g <= 5; ++g) put_u16(b, 0x0E + 2 * g, c.revLimit * 256 / c.topSpeeds[g - 1]);
    // Shift knob: an H pattern, neutral line y = 0.
    const int knobs[7][2] = {{0, 0}, {-16, -20}, {-16, 20}, {0, -20}, {0, 20}, {16, -20}, {16, 20}};
    for (int g = 0; g < 7; ++g) {
        put_u16(b, 0x1C + 4 * g, knobs[g][0]);
        put_u16(b, 0x1E + 4 * g, knobs[g][1]);
    }
    put_u16(b, 0x38, c.drag);
    b[0x3A] = std::uint8_t(c.lowTorque);
    for (int i = 0; i < 104; ++i) b[std::size_t(0x3B + i)] = std::uint8_t(torque_at(c, i));
    put_u16(b, 0xA4, c.gripScale);
    for (int s = 0; s < 10; ++s) put_u16(b, std::size_t(0xB4 + 2 * s), c.grips[s]);
    put_u16(b, 0xC8, c.halfWidth);
    put_u16(b, 0xCA, c.height);
    put_u16(b, 0xCC, c.halfLength);
    put_u16(b, 0xCE, shape_reach(c));  // ZUBR 46, SRNA 41
    // Wheels in the classic order: front left, front right, rear right, rear
    // left, so that wheels 0 and 3 lie on one side and 1 and 2 on the other
    // (lateral x, 0, longitudinal z). The far pointer at 0x304 is set by the
    // track set-up.
    const int wheels[4][2] = {
        {-c.track, c.frontAxle}, {c.track, c.frontAxle}, {c.track, c.rearAxle}, {-c.track, c.rearAxle}};
    for (int i = 0; i < 4; ++i) {
        put_u16(b, std::size_t(0xD2 + 6 * i), wheels[i][0]);
        put_u16(b, std::size_t(0xD6 + 6 * i), wheels[i][1]);
    }
    return b;
}

// ZUBR: a heavy saloon with a big engine: more power, less grip.
constexpr CarDesign kZubr = {
    5,  140, 250, 900, 3000, 6200,  6800, {60, 85, 110, 135, 160},
    60, 150, 150, 250, 4480, 190,   200,  {0, 200, 150, 60, 120, 40, 150, 130, 100, 80},
    15, 21,  37,  830, 1400, -1400,
};
// SRNA: a light hatchback that revs high: less power, more grip.
constexpr CarDesign kSrna = {
    5,  120, 300, 800, 2800, 6800,  7400, {52, 74, 96, 118, 140},
    50, 100, 100, 165, 5760, 140,   260,  {0, 220, 170, 70, 140, 45, 170, 150, 115, 90},
    14, 19,  33,  790, 1285, -1285,
};

// YKR1: the game's own car, the one a fresh start selects: a light rally
// hatchback with a small four-cylinder engine that revs freely, gearing short
// for the lap, and the best grip on loose ground.
constexpr CarDesign kYkr1 = {
    5,  125, 290, 900, 3200, 7000,  7600, {55, 80, 104, 128, 150},
    55, 120, 120, 200, 5760, 160,   250,  {0, 215, 180, 75, 150, 45, 170, 150, 115, 90},
    14, 19,  34,  800, 1300, -1300,
};

// OREL: the motorbike. Its dynamics come from the "bikes" entry of the SKOK
// layer (bike_layer.cpp); this block serves the first frame, before the bike
// model takes over, and the classic car logic's box: a narrow, tall box and
// two wheel pairs close together on the bike's centre line.
constexpr CarDesign kOrel = {
    5,  90, 300, 1400, 3000, 9500, 10500, {40, 60, 80, 100, 120},
    40, 80, 80,  120,  8448, 100,  230,   {0, 210, 160, 60, 130, 40, 160, 140, 110, 85},
    6,  22, 22,  150,  745,  -745,
};

std::vector<std::uint8_t> car_file(const CarDesign& c, const std::string& name, const std::string& shortName) {
    return resource({{"gnam", text(name)}, {"gsna", text(shortName)}, {"simd", sim_block(c)}});
}

// The opponent: target speeds (mph) by speed index in the first 16 bytes of
// "sped" - straights, corners, jumps, wide corners, then a general 60 - and
// the route cost of element code e in byte e. The two uses share the item:
// codes below 16 cost their speed byte, the wide corners (0x10 .. 0x13) 3,
// every other code 1.
std::vector<std::uint8_t> opponent_file() {
    std::vector<std::uint8_t> sped(256, 1);
    const int speeds[16] = {95, 48, 70, 65, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60};
    for (int i = 0; i < 16; ++i) sped[std::size_t(i)] = std::uint8_t(speeds[i]);
    for (int code = 0x10; code <= 0x13; ++code) sped[std::size_t(code)] = 3;
    return resource({{"sped", sped}, {"gnam", text("Bara Rychla")}});
}

}  // namespace

std::vector<SampleFile> build_car_files() {
    return {
        {"data/cars/CARZUBR.RES", car_file(kZubr, "Zubr GT 3.0", "Zubr")},
        {"data/cars/CARSRNA.RES", car_file(kSrna, "Srna 1.6 16V", "Srna")},
        {"data/cars/CAROREL.RES", car_file(kOrel, "Orel 750 R", "Orel")},
        {"data/cars/CARYKR1.RES", car_file(kYkr1, "Yelk R1 2.0 16V", "Yelk R1")},
        {"data/opp/OPP1.RES", opponent_file()},
    };
}

}  // namespace sample
