#pragma once
// A hand-made classic track in a memory image: element and terrain maps with
// their row-offset tables, tile centres, element attributes, element records
// and wall edge records, on top of the trig tables. Tiles are addressed as
// (column, zt) with zt = z >> 10; the classic car logic's row is 29 - zt.

#include <cstdint>
#include <memory>

#include "classic_fixture.hpp"
#include "classic/classic_surface.hpp"
#include "world/world.hpp"

namespace rivlox::test {

inline constexpr std::uint32_t kElementMapLinear = 0x50000;
inline constexpr std::uint32_t kTerrainMapLinear = 0x51000;
inline constexpr std::uint32_t kElementRecordsLinear = 0x60000;
inline constexpr std::uint32_t kEdgeRecordsLinear = 0x70000;

// Tables of an empty 30 x 30 track: element map stored by row, terrain map by zt.
inline void write_track_tables(Image& mem) {
    write_trig_tables(mem);
    set_ds_farptr(mem, track_ds::kElementMap, FarPtr{0, kElementMapLinear >> 4});
    set_ds_farptr(mem, track_ds::kTerrainMap, FarPtr{0, kTerrainMapLinear >> 4});
    set_ds_farptr(mem, track_ds::kElementRecords, FarPtr{0, kElementRecordsLinear >> 4});
    set_ds_farptr(mem, track_ds::kEdgeRecords, FarPtr{0, kEdgeRecordsLinear >> 4});
    for (int i = 0; i < 30; ++i) {
        const std::uint32_t u = std::uint32_t(i);
        put_word(mem, track_ds::kRowsByRow + 2 * u, 30 * i);
        put_word(mem, track_ds::kRowsByZ + 2 * u, 30 * (29 - i));
        put_word(mem, track_ds::kTileCentreX + 2 * u, 1024 * i + 512);
        put_word(mem, track_ds::kTileCentreZ + 2 * u, 1024 * i + 512);
        put_word(mem, track_ds::kRowCentreZ + 2 * u, 1024 * (29 - i) + 512);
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
    const std::uint32_t a = track_ds::kElementAttributes + 14u * std::uint32_t(element);
    put_word(mem, a + 2, orientation);
    put_byte(mem, a + 9, surfaceByte);
    put_byte(mem, a + 11, flags);
    put_byte(mem, a + 12, shapeClass);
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
    using namespace surface_ds;
    return SurfaceResult{ds_word(mem, kSurfaceCode),      ds_byte(mem, kGroundKind),   ds_byte(mem, kElementFlag),
                         ds_sword(mem, kEdgeIndex),       ds_sword(mem, kFirstLimit),  ds_sword(mem, kSecondLimit),
                         ds_byte(mem, kEdgeEnable),       ds_sword(mem, kGroundHeight), ds_sword(mem, kTileCentreX),
                         ds_sword(mem, kTileCentreZ),     ds_word(mem, kEdgeAngle),    ds_sword(mem, kEdgePointX),
                         ds_sword(mem, kEdgePointZ)};
}

}  // namespace rivlox::test
