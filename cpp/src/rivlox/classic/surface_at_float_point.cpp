// The classic surface query for a floating-point point, leaving the classic
// memory as it found it.
//
// The classic query writes its results into data-segment variables, the
// scratch element record and (with exact element collision) the element
// record under the point; the car logic of the step relies on their values,
// so everything the query may touch is saved first and restored at the end.
#include <array>
#include <cmath>
#include <cstdint>

#include "classic/classic_services.hpp"
#include "classic/classic_surface.hpp"
#include "records/world.hpp"
#include "records/world_queries.hpp"
#include "rivlox/det_math.hpp"
#include "rivlox/image.hpp"

namespace rivlox {

namespace {

// The fourteen data-segment variables the classic query overwrites: their bytes.
struct SavedField {
    DsTable<std::uint8_t> bytes;
    std::uint32_t length;
};
template <class T>
constexpr SavedField saved(DsVar<T> var) {
    return SavedField{DsTable<std::uint8_t>{var.offset}, kDsSize<T>};
}
constexpr std::array<SavedField, 14> kQueryFields = {{
    saved(ds::kEdgeEnable),
    saved(ds::kElementFlag),
    saved(ds::kGroundKind),
    saved(ds::kSurfaceRecord),
    saved(ds::kSecondLimit),
    saved(ds::kTileCentreX),
    saved(ds::kTileCentreZ),
    saved(ds::kSurfaceCode),
    saved(ds::kGroundHeight),
    saved(ds::kFirstLimit),
    saved(ds::kEdgeAngle),
    saved(ds::kEdgePointX),
    saved(ds::kEdgePointZ),
    saved(ds::kEdgeIndex),
}};

// The scratch element record area, image bytes 0x5DE .. 0x5FF.
constexpr std::uint64_t kScratchStart = 0x5DE;
constexpr std::size_t kScratchLength = 0x600 - 0x5DE;
constexpr std::size_t kRecordLength = 34;

constexpr double kPlaneUnit = 0.0001220703125;  // 2^-13

struct SavedMemory {
    std::array<std::array<std::uint8_t, 4>, 14> fields{};
    std::int64_t record = 0;
    std::array<std::uint8_t, kRecordLength> recordBytes{};
    std::array<std::uint8_t, kScratchLength> scratch{};
};

void save_fields(const Image& mem, SavedMemory& s) {
    for (std::size_t i = 0; i < kQueryFields.size(); ++i)
        for (std::uint32_t b = 0; b < kQueryFields[i].length; ++b)
            s.fields[i][b] = ds_get(mem, kQueryFields[i].bytes[b]);
}

void restore(Image& mem, const SavedMemory& s) {
    for (std::size_t i = 0; i < kQueryFields.size(); ++i)
        for (std::uint32_t b = 0; b < kQueryFields[i].length; ++b)
            ds_set(mem, kQueryFields[i].bytes[b], s.fields[i][b]);
    // A record address outside the image was neither read nor can be written.
    if (s.record >= 0) lin_write(mem, std::uint64_t(s.record), s.recordBytes.data(), kRecordLength);
    lin_write(mem, kScratchStart, s.scratch.data(), kScratchLength);
}

std::int32_t classic_coordinate(double v) { return std::int32_t(js_floor_to_uint32(v)); }

}  // namespace

bool surface_at_float_point(World& world, double x, double y, double z, double& height, int& surface) {
    if (!(x >= 60 && x <= 30659 && z >= 60 && z <= 30659)) return false;
    Image& mem = world.memory;

    SavedMemory saved;
    save_fields(mem, saved);

    const ClassicPoint p{classic_coordinate(x), classic_coordinate(y), classic_coordinate(z)};
    surface_at_point(world, p, ClassicPoint{0, 0, 0});

    int e = ds_get(mem, ds::kSurfaceCode);
    saved.record = element_record_address(world, e);
    if (saved.record >= 0) lin_read(mem, std::uint64_t(saved.record), saved.recordBytes.data(), kRecordLength);
    lin_read(mem, kScratchStart, saved.scratch.data(), kScratchLength);

    if (world.phys.exactOn) element_collision_meshes(world, e, Vec3{x, y, z});
    e = ds_get(mem, ds::kSurfaceCode);
    const std::int64_t R = element_record_address(world, e);
    auto rec = [&](int o) -> double { return R < 0 ? 0.0 : double(lin_sword(mem, std::uint64_t(R + o))); };

    bool result = false;
    double n = 1;
    if (e >= 4) n = rec(0x0C) * kPlaneUnit;
    if (!(e >= 4 && n <= 0.3)) {
        const double dy = y - (rec(0x06) + ds_get(mem, ds::kGroundHeight));
        double dist;
        if (e >= 4) {
            dist = ((x - (rec(0x04) + ds_get(mem, ds::kTileCentreX))) * rec(0x0A) + rec(0x0C) * dy +
                    (z - (rec(0x08) + ds_get(mem, ds::kTileCentreZ))) * rec(0x0E)) *
                   kPlaneUnit;
        } else {
            dist = dy;
        }
        height = y - dist / n;
        surface = ds_get(mem, ds::kGroundKind);
        result = true;
    }

    restore(mem, saved);
    return result;
}

}  // namespace rivlox
