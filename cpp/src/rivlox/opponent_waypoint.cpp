// Aim points along the path, as the classic opponent driver reads them. The
// opponent driver's `World::opponent_waypoint` runs this routine on its
// World's image; until the driver takes it over, the race start uses it from
// here to write both cars' first targets.
#include <cstdint>

#include "rivlox/game_state.hpp"
#include "rivlox/track_check.hpp"

namespace rivlox {

namespace {

using namespace track_check_ds;

constexpr int kRaisedGround = 6;
constexpr std::uint32_t kRaisedHeight = 0x017A;  // word: height of terrain 6

struct End {
    int x, y, z;
};

// Quarter turn of a local point by a path descriptor's orientation.
void turn(int orientation, int& px, int& pz) {
    const int x = px, z = pz;
    switch (orientation) {
        case 256: px = z; pz = -x; break;
        case 512: px = -x; pz = -z; break;
        case 768: px = -z; pz = x; break;
        default: break;
    }
}

End read_end(const Image& mem, std::uint32_t at) {
    return End{ds_sword(mem, at), ds_sword(mem, at + 2), ds_sword(mem, at + 4)};
}

}  // namespace

bool opponent_waypoint(Image& mem, int entry, std::uint32_t target, int step, std::uint32_t speed) {
    const std::uint32_t e = std::uint16_t(entry);
    const int k = far_byte(mem, ds_farptr(mem, kPathElements), e);
    const int variant = far_byte(mem, ds_farptr(mem, kPathConnections), e);
    const std::uint32_t attributes = kElementAttributes + kAttributeSize * std::uint32_t(k);
    const std::uint32_t d =
        std::uint16_t(ds_word(mem, attributes) + connection::kSize * std::uint32_t(variant & 15));
    const int count = ds_byte(mem, d + connection::kGeometryIndex);

    if (speed != 0) {
        const std::uint32_t index = ds_byte(mem, attributes + 9) + ds_byte(mem, d + connection::kSpeedIndex);
        set_ds_byte(mem, speed, ds_byte(mem, game_state_ds::kTargetSpeeds + index));
    }

    // Entered through end 1 the points run backwards: from the second list,
    // or from the first with the two ends of each segment swapped.
    const bool reversed = variant & 0x10;
    const int j = reversed ? count - step - 1 : step;
    const std::uint32_t first = ds_word(mem, d + connection::kGeometry);
    const std::uint32_t second = ds_word(mem, d + connection::kGeometryAlt);
    End a, b;
    if (!reversed) {
        a = read_end(mem, first + 12u * std::uint32_t(j));
        b = read_end(mem, first + 12u * std::uint32_t(j) + 6);
    } else if (second != 0) {
        a = read_end(mem, second + 12u * std::uint32_t(j));
        b = read_end(mem, second + 12u * std::uint32_t(j) + 6);
    } else {
        b = read_end(mem, first + 12u * std::uint32_t(j));
        a = read_end(mem, first + 12u * std::uint32_t(j) + 6);
    }
    const int orientation = ds_word(mem, d + connection::kRotation);
    turn(orientation, a.x, a.z);
    turn(orientation, b.x, b.z);

    const int col = std::int8_t(far_byte(mem, ds_farptr(mem, kPathColumns), e));
    const int row = std::int8_t(far_byte(mem, ds_farptr(mem, kPathRows), e));
    const FarPtr terrain = ds_farptr(mem, kTerrainGrid);
    const int t = far_byte(mem, terrain, std::uint32_t(ds_word(mem, kTerrainRows + 2 * row) + col));
    if (a.y != -1 && t == kRaisedGround) {
        a.y += ds_sword(mem, kRaisedHeight);
        b.y += ds_sword(mem, kRaisedHeight);
    }

    const int flags = ds_byte(mem, attributes + 11);
    const int x0 = ds_sword(mem, ((flags & 2) ? kColumnX2 : kColumnX) + 2 * col);
    const int z0 = ds_sword(mem, ((flags & 1) ? kRowZ2 : kRowZ) + 2 * row);

    // The midpoint is taken before the 16-bit cut, so points on the far side
    // of the map (x or z above 16383) do not overflow.
    auto put = [&](std::uint32_t at, int v) { set_ds_word(mem, target + at, std::uint16_t(v)); };
    put(0, ((a.x + x0) + (b.x + x0)) >> 1);
    put(2, a.y == -1 ? -1 : (a.y + b.y) >> 1);
    put(4, ((a.z + z0) + (b.z + z0)) >> 1);
    put(6, a.x + x0);
    put(8, a.y);
    put(10, a.z + z0);
    put(12, b.x + x0);
    put(14, b.y);
    put(16, b.z + z0);
    set_ds_byte(mem, target + 18, second != 0 ? 1 : 0);
    return count == step + 1;
}

}  // namespace rivlox
