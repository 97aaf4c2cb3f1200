// Obstacle points and posts of the track elements of a tile.
#include <cstdint>

#include "classic/car_pair.hpp"
#include "classic/classic_geometry.hpp"
#include "classic/classic_surface.hpp"
#include "classic/classic_trig.hpp"
#include "world/world.hpp"

namespace rivlox {

namespace {

// Element map byte through the row-offset table of rows (DS:0xA5D0 + 2r).
int element_by_row(const Image& mem, int row, int column) {
    const FarPtr map = ds_farptr(mem, track_ds::kElementMap);
    const std::uint16_t index =
        std::uint16_t(ds_word(mem, track_ds::kRowsByRow + 2u * std::uint32_t(row)) + std::uint32_t(column));
    return lin_byte(mem, std::uint64_t(map.linear()) + index);
}

int terrain_by_row(const Image& mem, int row, int column) {
    const FarPtr map = ds_farptr(mem, track_ds::kTerrainMap);
    const std::uint16_t index =
        std::uint16_t(ds_word(mem, track_ds::kRowsByZ + 2u * std::uint32_t(row)) + std::uint32_t(column));
    return lin_byte(mem, std::uint64_t(map.linear()) + index);
}

struct PointTable {
    std::uint32_t offset;
    int count;
};

// Obstacle point tables by shape class (three words per point).
PointTable points_of_class(int shapeClass) {
    switch (shapeClass) {
        case 11:
        case 71:
        case 72:
        case 73:
        case 74: return {0x2ED0, 1};
        case 18: return {0x2ED6, 8};
        case 32: return {0x2F12, 2};
        case 33: return {0x2F1E, 2};
        case 34: return {0x2F2A, 4};
        case 35: return {0x2F06, 2};
        default: return {0, 0};
    }
}

}  // namespace

std::vector<std::vector<std::int32_t>> element_obstacle_points(const World& world, int column, int row) {
    const Image& mem = world.memory;
    std::vector<std::vector<std::int32_t>> out;
    int e = element_by_row(mem, row, column);
    if (e == 0) return out;
    const int filler = e;
    if (filler == 253) {
        e = element_by_row(mem, row + 1, column - 1);
    } else if (filler == 254) {
        e = element_by_row(mem, row + 1, column);
    } else if (filler == 255) {
        e = element_by_row(mem, row, column - 1);
    }
    const std::uint32_t attr = track_ds::kElementAttributes + 14u * std::uint32_t(e);
    const int flags = ds_byte(mem, attr + 11);
    int x = ds_sword(mem, track_ds::kTileCentreX + 2u * std::uint32_t(column));
    int z = ds_sword(mem, track_ds::kRowCentreZ + 2u * std::uint32_t(row));
    if (flags & 1) {
        const std::uint32_t table = (filler == 253 || filler == 254) ? 0x817E : 0x817C;
        z = ds_sword(mem, table + 2u * std::uint32_t(row));
    }
    if (flags & 2) {
        const std::uint32_t table = (filler == 253 || filler == 255) ? 0x7556 : 0x7558;
        x = ds_sword(mem, table + 2u * std::uint32_t(column));
    }
    const PointTable table = points_of_class(std::int8_t(ds_byte(mem, attr + 12)));
    if (table.count == 0) return out;
    const int yo = terrain_by_row(mem, row, column) == 6 ? ds_sword(mem, track_ds::kRaisedGround) : 0;
    const int o = ds_word(mem, attr + 2);
    for (int i = 0; i < table.count; ++i) {
        const std::uint32_t at = table.offset + 6u * std::uint32_t(i);
        const int px = ds_sword(mem, at), py = ds_sword(mem, at + 2), pz = ds_sword(mem, at + 4);
        const std::int32_t y = wrap16(std::int64_t(py) + yo);
        switch (o) {
            case 0: out.push_back({wrap16(std::int64_t(x) + px), y, wrap16(std::int64_t(z) + pz)}); break;
            case 768: out.push_back({wrap16(std::int64_t(x) - pz), y, wrap16(std::int64_t(z) + px)}); break;
            case 512: out.push_back({wrap16(std::int64_t(x) - px), y, wrap16(std::int64_t(z) - pz)}); break;
            case 256: out.push_back({wrap16(std::int64_t(x) + pz), y, wrap16(std::int64_t(z) - px)}); break;
            default: out.emplace_back(); break;
        }
    }
    return out;
}

std::vector<std::vector<std::int32_t>> element_at_tile(const World& world, int column, int row) {
    return element_obstacle_points(world, column, row);
}

std::optional<std::vector<std::vector<std::int32_t>>> element_obstacle_boxes(const World& world, int column, int row) {
    const Image& mem = world.memory;
    if (column != ds_sbyte(mem, 0x922A) || row != ds_sbyte(mem, 0x922E)) return std::nullopt;
    std::vector<std::vector<std::int32_t>> out;
    for (const int angle : {256, 768}) {
        const ClassicPoint p = piece_point_by_angle(mem, angle);
        out.push_back({p.x, p.y, p.z});
    }
    return out;
}

bool car_hits_element_obstacle(World& world, int column, int row, int carShape, const ClassicPlacement& car) {
    const auto boxes = element_obstacle_boxes(world, column, row);
    if (!boxes) return false;
    for (std::size_t i = 0; i < boxes->size() && i < 2; ++i) {
        const std::vector<std::int32_t>& p = (*boxes)[i];
        const ClassicPlacement post{p[0], p[1], p[2], 0, 0, 0};
        if (cars_overlap(world, carShape, car, kElementPostShape, post)) return true;
    }
    return false;
}

}  // namespace rivlox
