// The table of built-in element shapes and their finished geometries.
#include "collision/builtin_shapes.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "collision/builtin_shape_forms.hpp"

namespace rivlox {

namespace {

// A row with the arrays of the shape's form (builtin_shape_forms.hpp).
BuiltinShape row(const char* name, std::int32_t solid, std::int32_t walls, std::int32_t coll) {
    const builtin_mesh::MeshArrays& m = builtin_mesh::shape_form(name)->arrays;
    return BuiltinShape{name, m.vertices, m.vertexCount, m.indices, m.triangleCount, m.cornerNormals,
                        3,    solid,      walls,         coll};
}

// Name, then solid flag, walls flag and minimum collision level; in byte
// order of the names, which the lookup relies on.
// clang-format off
const std::array<BuiltinShape, kBuiltinShapeCount>& table() {
    static const std::array<BuiltinShape, kBuiltinShapeCount> rows = {{
    row("bank", 1, 0, 0),
    row("barn", 1, 0, 0),
    row("barr", 1, 0, 0),
    row("boat", 1, 0, 0),
    row("brid", 1, 0, 0),
    row("btur", 1, 0, 0),
    row("chi1", 1, 0, 0),
    row("chi2", 1, 0, 0),
    row("elrd", 1, 0, 0),
    row("elsp", 1, 0, 0),
    row("fini", 1, 0, 0),
    row("gass", 1, 0, 0),
    row("goui", 1, 0, 0),
    row("gouo", 1, 0, 0),
    row("goup", 1, 0, 0),
    row("gwro", 1, 0, 0),
    row("hig1", 1, 0, 0),
    row("hig2", 1, 0, 0),
    row("hig3", 1, 0, 0),
    row("high", 1, 0, 0),
    row("hpip", 1, 0, 0),
    row("inte", 1, 0, 0),
    row("lakc", 1, 0, 0),
    row("lake", 1, 0, 0),
    row("lban", 1, 0, 0),
    row("lco0", 1, 1, 0),
    row("lco1", 1, 0, 0),
    row("loo1", 1, 0, 0),
    row("loop", 0, 0, 0),
    row("offi", 1, 0, 0),
    row("offl", 1, 0, 0),
    row("offr", 1, 0, 0),
    row("pip2", 1, 0, 5),
    row("pipe", 1, 0, 0),
    row("ramp", 1, 0, 0),
    row("rban", 1, 0, 0),
    row("rco0", 1, 1, 0),
    row("rco1", 1, 0, 0),
    row("rdup", 1, 0, 0),
    row("rest", 1, 0, 0),
    row("road", 1, 0, 0),
    row("selr", 1, 0, 0),
    row("sest", 1, 0, 0),
    row("sigl", 1, 0, 0),
    row("sigr", 1, 0, 0),
    row("sofl", 1, 0, 0),
    row("sofr", 1, 0, 0),
    row("spip", 1, 0, 0),
    row("sram", 1, 0, 0),
    row("stur", 1, 0, 0),
    row("temp", 1, 0, 0),
    row("truk", 1, 0, 0),
    row("tun2", 1, 0, 0),
    row("tunn", 1, 0, 0),
    row("turn", 1, 0, 0),
    row("vcor", 0, 0, 0),
    row("wind", 1, 0, 0),
    row("wroa", 1, 0, 0),
    row("zban", 1, 0, 0),
    row("zbar", 1, 0, 0),
    row("zboa", 1, 0, 0),
    row("zbri", 1, 0, 0),
    row("zbrn", 1, 0, 0),
    row("zbtu", 1, 0, 0),
    row("zch1", 1, 0, 0),
    row("zch2", 1, 0, 0),
    row("zelr", 1, 0, 0),
    row("zesp", 1, 0, 0),
    row("zfin", 1, 0, 0),
    row("zgas", 1, 0, 0),
    row("zgwr", 1, 0, 0),
    row("zhpi", 1, 0, 0),
    row("zint", 1, 0, 0),
    row("zlba", 1, 0, 0),
    row("zlco", 1, 0, 0),
    row("zloo", 1, 0, 0),
    row("zoff", 1, 0, 0),
    row("zofl", 1, 0, 0),
    row("zofr", 1, 0, 0),
    row("zpal", 1, 0, 0),
    row("zpip", 1, 0, 0),
    row("zram", 1, 0, 0),
    row("zrco", 1, 0, 0),
    row("zrdu", 1, 0, 0),
    row("zres", 1, 0, 0),
    row("zroa", 1, 0, 0),
    row("zser", 1, 0, 0),
    row("zsol", 1, 0, 0),
    row("zsor", 1, 0, 0),
    row("zspi", 1, 0, 0),
    row("zsra", 1, 0, 0),
    row("ztun", 1, 0, 0),
    row("ztur", 1, 0, 0),
    row("zvco", 1, 0, 0),
    row("zwin", 1, 0, 0),
    row("zwro", 1, 0, 0),
    }};
    return rows;
}
// clang-format on

// Every geometry finished with all its search structures, so that lookups
// from any thread only read it.
ShapeGeometry finished(const BuiltinShape& s) {
    ShapeGeometry g;
    g.vertices = s.vertices;
    g.indices = s.indices;
    g.normals = s.cornerNormals;
    g.vertexCount = s.vertexCount;
    g.triangleCount = s.triangleCount;
    g.q = s.kind;
    g.o = s.solidFlag;
    g.w = s.hasWalls;
    g.c = s.minCollLevel;
    finish_shape_geometry(g);
    return g;
}

// A slot per shape, finished on its first lookup: a race on the classic
// pieces finishes the few shapes it meets, not the big loops and pipes.
struct Slot {
    std::once_flag once;
    ShapeGeometry geometry;
};

const ShapeGeometry& geometry(std::size_t i) {
    static std::array<Slot, kBuiltinShapeCount> slots;
    Slot& slot = slots[i];
    std::call_once(slot.once, [&] { slot.geometry = finished(table()[i]); });
    return slot.geometry;
}

}  // namespace

const BuiltinShape* builtin_shape_table() { return table().data(); }

const ShapeGeometry* builtin_shape_geometry(const char* name) {
    if (!name) return nullptr;
    // The rows are in byte order of their names (a test holds them so).
    const auto& rows = table();
    const auto it = std::lower_bound(rows.begin(), rows.end(), name, [](const BuiltinShape& row, const char* key) {
        return std::strcmp(row.name, key) < 0;
    });
    if (it == rows.end() || std::strcmp(it->name, name) != 0) return nullptr;
    return &geometry(std::size_t(it - rows.begin()));
}

}  // namespace rivlox
