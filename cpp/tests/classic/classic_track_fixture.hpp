#pragma once
// A hand-made classic track in a memory image: element and terrain maps with
// their row-offset tables, tile centres, element attributes, element records
// and wall edge records, on top of the trig tables. Tiles are addressed as
// (column, zt) with zt = z >> 10; the classic car logic's row is 29 - zt.

#include <cstdint>
#include <memory>

#include "classic/classic_surface.hpp"
#include "classic_fixture.hpp"
#include "records/world.hpp"

namespace rivlox::test {

inline constexpr std::uint32_t kElementMapLinear = 0x50000;
inline constexpr std::uint32_t kTerrainMapLinear = 0x51000;
inline constexpr std::uint32_t kElementRecordsLinear = 0x60000;
inline constexpr std::uint32_t kEdgeRecordsLinear = 0x70000;

// Tables of an empty 30 x 30 track: element map stored by row, terrain map by zt.
inline void write_track_tables(Image& mem) {
    write_trig_tables(mem);
    ds_set(mem, ds::kElementGrid, FarPtr{0, kElementMapLinear >> 4});
    ds_set(mem, ds::kTerrainGrid, FarPtr{0, kTerrainMapLinear >> 4});
    ds_set(mem, ds::kElementRecords, FarPtr{0, kElementRecordsLinear >> 4});
    ds_set(mem, ds::kEdgeRecords, FarPtr{0, kEdgeRecordsLinear >> 4});
    for (int i = 0; i < 30; ++i) {
        put(mem, ds::kGridRowsByRow[i], 30 * i);
        put(mem, ds::kGridRowsByZ[i], 30 * (29 - i));
        put(mem, ds::kColumnX[i], 1024 * i + 512);
        put(mem, ds::kTileZ[i], 1024 * i + 512);
        put(mem, ds::kRowZ[i], 1024 * (29 - i) + 512);
    }
}

inline void set_element(Image& mem, int column, int zt, int element) {
    set_lin_byte(mem, kElementMapLinear + std::uint32_t(30 * (29 - zt) + column), std::uint8_t(element));
}
inline void set_terrain(Image& mem, int column, int zt, int kind) {
    set_lin_byte(mem, kTerrainMapLinear + std::uint32_t(30 * zt + column), std::uint8_t(kind));
}

// The 14-byte attribute record of an element.
inline void set_attributes(Image& mem, int element, int orientation, int surfaceByte, int flags, int shapeClass) {
    using namespace element_attributes;
    const DsRecord<ElementAttributes> a = ds::kElementAttributes[element];
    put(mem, a[kOrientation], orientation);
    put(mem, a[kSurface], surfaceByte);
    put(mem, a[kFlags], flags);
    put(mem, a[kShapeClass], shapeClass);
}

// Word `byte` of the 34-byte element record of id (no custom scene).
inline void set_record_word(Image& mem, int id, int byte, int value) {
    set_lin_word(mem, kElementRecordsLinear + std::uint32_t(34 * id + byte), std::uint16_t(value));
}

// A flat element record: origin (0, y, 0), normal (0, 8192, 0), identity matrix.
inline void set_flat_record(Image& mem, int id, int y) {
    set_record_word(mem, id, 6, y);
    set_record_word(mem, id, 12, 8192);
    set_record_word(mem, id, 16, 16384);
    set_record_word(mem, id, 24, 16384);
    set_record_word(mem, id, 32, 16384);
}

inline void set_edge(Image& mem, int edge, int angle, int x, int z) {
    const std::uint32_t at = kEdgeRecordsLinear + 6u * std::uint32_t(edge);
    set_lin_word(mem, at, std::uint16_t(angle));
    set_lin_word(mem, at + 2, std::uint16_t(x));
    set_lin_word(mem, at + 4, std::uint16_t(z));
}

inline std::unique_ptr<World> track_world(PhysConfig config = PhysConfig{}) {
    Image mem(kMinImageSize, 0);
    write_track_tables(mem);
    return std::make_unique<World>(mem.data(), mem.size(), config);
}

// Results of the last surface query.
struct SurfaceResult {
    int code, groundKind, elementFlag, edgeIndex, firstLimit, secondLimit, edgeEnable, groundHeight;
    int centreX, centreZ, edgeAngle, edgeX, edgeZ;
};
inline SurfaceResult surface_result(const Image& mem) {
    using namespace ds;
    return SurfaceResult{std::uint16_t(ds_get(mem, kSurfaceCode)),
                         ds_get(mem, kGroundKind),
                         ds_get(mem, kElementFlag),
                         std::int16_t(ds_get(mem, kEdgeIndex)),
                         ds_get(mem, kFirstLimit),
                         ds_get(mem, kSecondLimit),
                         ds_get(mem, kEdgeEnable),
                         ds_get(mem, kGroundHeight),
                         ds_get(mem, kTileCentreX),
                         ds_get(mem, kTileCentreZ),
                         std::uint16_t(ds_get(mem, kEdgeAngle)),
                         ds_get(mem, kEdgePointX),
                         ds_get(mem, kEdgePointZ)};
}

}  // namespace rivlox::test
