// Obstacle points and posts of the track elements of a tile.
#include <cstdint>

#include "classic/car_pair.hpp"
#include "classic/classic_surface.hpp"
#include "classic/classic_trig.hpp"
#include "records/classic_geometry.hpp"
#include "records/world.hpp"

namespace rivlox {

namespace {

// Element map byte through the row-offset table by row.
int element_by_row(const Image& mem, int row, int column) {
    const FarPtr map = ds_get(mem, ds::kElementGrid);
    // The sum is cut to 16 bits, so a column of -1 still steps back one byte: a row offset of 30
    // gives index 29.
    const std::uint16_t index = std::uint16_t(ds_get(mem, ds::kGridRowsByRow[row]) + std::uint32_t(column));
    return lin_byte(mem, std::uint64_t(map.linear()) + index);
}

// The terrain map goes through a row table of its own, so row offsets must not be shared with
// element_by_row.
int terrain_by_row(const Image& mem, int row, int column) {
    const FarPtr map = ds_get(mem, ds::kTerrainGrid);
    const std::uint16_t index = std::uint16_t(ds_get(mem, ds::kGridRowsByZ[row]) + std::uint32_t(column));
    return lin_byte(mem, std::uint64_t(map.linear()) + index);
}

// Carries the length beside the table, so that tables of different sizes can come out of one
// function.
struct PointTable {
    DsRecordTable<Point3> points;
    int count;
};

// Takes the count from the table's type, so it can't drift from the table's declared length.
template <std::uint32_t N>
constexpr PointTable point_table(DsRecordTable<Point3, N> table) {
    return {DsRecordTable<Point3>{table.offset}, int(N)};
}

// Obstacle point tables by shape class (three words per point).
PointTable points_of_class(int shapeClass) {
    // Five classes share one table; a class without points gets count 0, on which the caller
    // returns an empty list.
    switch (shapeClass) {
        case 11:
        case 71:
        case 72:
        case 73:
        case 74: return point_table(ds::kObstaclePoints11);
        case 18: return point_table(ds::kObstaclePoints18);
        case 32: return point_table(ds::kObstaclePoints32);
        case 33: return point_table(ds::kObstaclePoints33);
        case 34: return point_table(ds::kObstaclePoints34);
        case 35: return point_table(ds::kObstaclePoints35);
        default: return {{}, 0};
    }
}

}  // namespace

// Finds the element covering the tile, picks its anchor and point table, then turns each point by
// the element's orientation and shifts it to the anchor. Each entry holds x, y, z, or nothing when
// the orientation is not one of the four quarter turns. An empty tile gives an empty list.
std::vector<std::vector<std::int32_t>> element_obstacle_points(const World& world, int column, int row) {
    const Image& mem = world.memory;
    std::vector<std::vector<std::int32_t>> out;
    int e = element_by_row(mem, row, column);
    if (e == 0) return out;
    const int filler = e;
    // These three codes refer to a neighbouring tile that holds the real element. The code itself
    // is kept in filler, because the anchor below depends on it too.
    if (filler == 253) {
        e = element_by_row(mem, row + 1, column - 1);
    } else if (filler == 254) {
        e = element_by_row(mem, row + 1, column);
    } else if (filler == 255) {
        e = element_by_row(mem, row, column - 1);
    }
    const DsRecord<ElementAttributes> attr = ds::kElementAttributes[e];
    const int flags = ds_get(mem, attr[element_attributes::kFlags]);
    int x = ds_get(mem, ds::kColumnX[column]);
    int z = ds_get(mem, ds::kRowZ[row]);
    // The flag bits move the anchor to the second coordinate tables, indexed by the tile that
    // holds the element. For code 253 at column 5, row 7, the element is read at column 4, row 8,
    // and with both bits set z comes from kRowZ2[8] and x from kColumnX2[4].
    if (flags & 1) {
        const int at = (filler == 253 || filler == 254) ? row + 1 : row;
        z = ds_get(mem, ds::kRowZ2[at]);
    }
    if (flags & 2) {
        const int at = (filler == 253 || filler == 255) ? column - 1 : column;
        x = ds_get(mem, ds::kColumnX2[at]);
    }
    const PointTable table = points_of_class(ds_get(mem, attr[element_attributes::kShapeClass]));
    if (table.count == 0) return out;
    // Terrain 6 under the queried tile raises the points by one ground height; other terrain adds
    // nothing.
    const int yo = terrain_by_row(mem, row, column) == 6 ? ds_get(mem, ds::kGroundHeights[1]) : 0;
    const int o = ds_get(mem, attr[element_attributes::kOrientation]);
    for (int i = 0; i < table.count; ++i) {
        const DsRecord<Point3> at = table.points[i];
        const int px = ds_get(mem, at[point3::kX]), py = ds_get(mem, at[point3::kY]), pz = ds_get(mem, at[point3::kZ]);
        const std::int32_t y = wrap16(std::int64_t(py) + yo);
        // A full circle is 1024, so these are quarter turns. A point at px 10, pz 20 is offset by
        // (10, 20) at 0, (20, -10) at 256, (-10, -20) at 512 and (-20, 10) at 768.
        switch (o) {
            case 0: out.push_back({wrap16(std::int64_t(x) + px), y, wrap16(std::int64_t(z) + pz)}); break;
            case 768: out.push_back({wrap16(std::int64_t(x) - pz), y, wrap16(std::int64_t(z) + px)}); break;
            case 512: out.push_back({wrap16(std::int64_t(x) - px), y, wrap16(std::int64_t(z) - pz)}); break;
            case 256: out.push_back({wrap16(std::int64_t(x) + pz), y, wrap16(std::int64_t(z) - px)}); break;
            // The empty entry keeps the list in step with the table's indices, so a reader must
            // check an entry's size before taking coordinates.
            default: out.emplace_back(); break;
        }
    }
    return out;
}

std::vector<std::vector<std::int32_t>> element_at_tile(const World& world, int column, int row) {
    return element_obstacle_points(world, column, row);
}

std::optional<std::array<ClassicPoint, 2>> element_obstacle_boxes(const World& world, int column, int row) {
    const Image& mem = world.memory;
    // Only the start tile has posts; their two points are taken at angles half a circle apart.
    if (column != ds_get(mem, ds::kStartColumn) || row != ds_get(mem, ds::kStartRow)) return std::nullopt;
    return std::array<ClassicPoint, 2>{piece_point_by_angle(mem, 256), piece_point_by_angle(mem, 768)};
}

bool car_hits_element_obstacle(World& world, int column, int row, DsRecord<ShapeDesc> carShape,
                               const ClassicPlacement& car) {
    const auto boxes = element_obstacle_boxes(world, column, row);
    if (!boxes) return false;
    for (const ClassicPoint& p : *boxes) {
        // The post is placed with all three angles at zero, and the first overlap ends the search.
        const ClassicPlacement post{p.x, p.y, p.z, 0, 0, 0};
        if (cars_overlap(world, carShape, car, ds::kElementPostShape, post)) return true;
    }
    return false;
}

}  // namespace rivlox
