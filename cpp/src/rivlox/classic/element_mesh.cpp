// The per-thread cache of element meshes.
#include "classic/element_mesh.hpp"

#include <array>

#include "collision/shape_queries.hpp"
#include "records/world.hpp"
#include "rivlox/memory_map.hpp"

namespace rivlox {

namespace {

// Shape references in the attribute records: 22-byte shape records from
// DS:0x764C, the last one 250 (their names in ds::kShapeNames).
constexpr int kShapeRecords = 0x764C;
constexpr int kShapeRecordSize = 22;
constexpr int kLastShape = 250;

using ElemMeshCache = std::array<ElemMesh, 256>;

ElemMeshCache& cache() {
    thread_local ElemMeshCache entries;
    return entries;
}

// 0x100 is three quarter turns, 0x200 two, 0x300 one.
std::int32_t turns_of(std::uint16_t orientation) {
    switch (orientation) {
        case 0x100: return 3;
        case 0x200: return 2;
        case 0x300: return 1;
        default: return 0;
    }
}

// The shape name of an attribute record's shape reference, or empty.
std::string shape_name(const Image& mem, std::uint16_t w) {
    if (w < kShapeRecords || (w - kShapeRecords) % kShapeRecordSize != 0) return {};
    const int k = (w - kShapeRecords) / kShapeRecordSize;
    if (k > kLastShape) return {};
    std::string name;
    for (int i = 0; i < 4; ++i) {
        const char c = char(ds_get(mem, ds::kShapeNames[5 * k + i]));
        if (c == 0) break;
        name.push_back(c);
    }
    return name;
}

}  // namespace

thread_local std::uint64_t cacheGeneration = 0;

void clear_element_mesh_cache() {
    for (ElemMesh& e : cache()) e = ElemMesh{};
    ++cacheGeneration;
}

std::uint64_t element_mesh_cache_generation() { return cacheGeneration; }

namespace {

// Fills the cache entry of element code `code` from the attribute records.
void build_element_mesh(const World& world, int code, ElemMesh& e) {
    e.built = true;
    const Image& mem = world.memory;
    const DsRecord<ElementAttributes> a = ds::kElementAttributes[code & 0xFF];
    e.turns = turns_of(ds_get(mem, a[element_attributes::kOrientation]));
    // The surface byte plus one, wrapped; 0 and 128 and above are road.
    const int surface = (ds_get(mem, a[element_attributes::kSurface]) + 1) & 0xFF;
    e.surface = surface == 0 || surface >= 128 ? 1 : surface;
    const std::string name = shape_name(mem, ds_get(mem, a[element_attributes::kShapeRef]));
    if (!name.empty()) {
        const ShapeGeometry* m = find_shape_mesh(name.c_str());
        if (m && m->q == 3) {
            e.mesh = m;
            e.name = name;
        }
    }
    const int g = ds_get(mem, a[element_attributes::kSecondElement]);
    if (g != 0 && g != (code & 0xFF)) {
        const ElemMesh* s = element_mesh(world, g);
        if (s->mesh) e.second = s;
    }
}

}  // namespace

// The lookup stays small: every exact query makes it, the filling only the
// first for each code.
const ElemMesh* element_mesh(const World& world, int code) {
    ElemMesh& e = cache()[std::size_t(code & 0xFF)];
    if (!e.built) [[unlikely]]
        build_element_mesh(world, code, e);
    return &e;
}

}  // namespace rivlox
