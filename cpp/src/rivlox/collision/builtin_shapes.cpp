// The table of built-in element shapes and their finished geometries.
#include "collision/builtin_shapes.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "collision/builtin_shape_meshes.hpp"

namespace rivlox {

namespace {

using builtin_mesh::MeshArrays;

// A shape whose mesh this program does not carry.
constexpr MeshArrays kNoMesh{nullptr, 0, nullptr, 0, nullptr};

BuiltinShape row(const char* name, const MeshArrays& m, std::int32_t solid, std::int32_t walls, std::int32_t coll) {
    return BuiltinShape{name, m.vertices, m.vertexCount, m.indices, m.triangleCount, m.cornerNormals,
                        3,    solid,      walls,         coll};
}

// Name, mesh, then solid flag, walls flag and minimum collision level; in
// byte order of the names, which the lookup relies on.
// clang-format off
const std::array<BuiltinShape, kBuiltinShapeCount>& table() {
    using namespace builtin_mesh;
    static const std::array<BuiltinShape, kBuiltinShapeCount> rows = {{
    row("bank", kBank, 1, 0, 0),
    row("barn", kNoMesh, 1, 0, 0),
    row("barr", kNoMesh, 1, 0, 0),
    row("boat", kNoMesh, 1, 0, 0),
    row("brid", kNoMesh, 1, 0, 0),
    row("btur", kNoMesh, 1, 0, 0),
    row("chi1", kNoMesh, 1, 0, 0),
    row("chi2", kNoMesh, 1, 0, 0),
    row("elrd", kNoMesh, 1, 0, 0),
    row("elsp", kNoMesh, 1, 0, 0),
    row("fini", kNoMesh, 1, 0, 0),
    row("gass", kNoMesh, 1, 0, 0),
    row("goui", kNoMesh, 1, 0, 0),
    row("gouo", kNoMesh, 1, 0, 0),
    row("goup", kNoMesh, 1, 0, 0),
    row("gwro", kNoMesh, 1, 0, 0),
    row("hig1", kNoMesh, 1, 0, 0),
    row("hig2", kNoMesh, 1, 0, 0),
    row("hig3", kNoMesh, 1, 0, 0),
    row("high", kNoMesh, 1, 0, 0),
    row("hpip", kNoMesh, 1, 0, 0),
    row("inte", kNoMesh, 1, 0, 0),
    row("lakc", kNoMesh, 1, 0, 0),
    row("lake", kNoMesh, 1, 0, 0),
    row("lban", kNoMesh, 1, 0, 0),
    row("lco0", kNoMesh, 1, 1, 0),
    row("lco1", kNoMesh, 1, 0, 0),
    row("loo1", kNoMesh, 1, 0, 0),
    row("loop", kNoMesh, 0, 0, 0),
    row("offi", kNoMesh, 1, 0, 0),
    row("offl", kNoMesh, 1, 0, 0),
    row("offr", kNoMesh, 1, 0, 0),
    row("pip2", kNoMesh, 1, 0, 5),
    row("pipe", kNoMesh, 1, 0, 0),
    row("ramp", kRamp, 1, 0, 0),
    row("rban", kNoMesh, 1, 0, 0),
    row("rco0", kNoMesh, 1, 1, 0),
    row("rco1", kNoMesh, 1, 0, 0),
    row("rdup", kNoMesh, 1, 0, 0),
    row("rest", kNoMesh, 1, 0, 0),
    row("road", kRoad, 1, 0, 0),
    row("selr", kNoMesh, 1, 0, 0),
    row("sest", kNoMesh, 1, 0, 0),
    row("sigl", kNoMesh, 1, 0, 0),
    row("sigr", kNoMesh, 1, 0, 0),
    row("sofl", kNoMesh, 1, 0, 0),
    row("sofr", kNoMesh, 1, 0, 0),
    row("spip", kNoMesh, 1, 0, 0),
    row("sram", kNoMesh, 1, 0, 0),
    row("stur", kNoMesh, 1, 0, 0),
    row("temp", kNoMesh, 1, 0, 0),
    row("truk", kNoMesh, 1, 0, 0),
    row("tun2", kNoMesh, 1, 0, 0),
    row("tunn", kNoMesh, 1, 0, 0),
    row("turn", kTurn, 1, 0, 0),
    row("vcor", kNoMesh, 0, 0, 0),
    row("wind", kNoMesh, 1, 0, 0),
    row("wroa", kNoMesh, 1, 0, 0),
    row("zban", kNoMesh, 1, 0, 0),
    row("zbar", kNoMesh, 1, 0, 0),
    row("zboa", kNoMesh, 1, 0, 0),
    row("zbri", kNoMesh, 1, 0, 0),
    row("zbrn", kNoMesh, 1, 0, 0),
    row("zbtu", kNoMesh, 1, 0, 0),
    row("zch1", kNoMesh, 1, 0, 0),
    row("zch2", kNoMesh, 1, 0, 0),
    row("zelr", kNoMesh, 1, 0, 0),
    row("zesp", kNoMesh, 1, 0, 0),
    row("zfin", kNoMesh, 1, 0, 0),
    row("zgas", kNoMesh, 1, 0, 0),
    row("zgwr", kNoMesh, 1, 0, 0),
    row("zhpi", kNoMesh, 1, 0, 0),
    row("zint", kNoMesh, 1, 0, 0),
    row("zlba", kNoMesh, 1, 0, 0),
    row("zlco", kNoMesh, 1, 0, 0),
    row("zloo", kNoMesh, 1, 0, 0),
    row("zoff", kNoMesh, 1, 0, 0),
    row("zofl", kNoMesh, 1, 0, 0),
    row("zofr", kNoMesh, 1, 0, 0),
    row("zpal", kNoMesh, 1, 0, 0),
    row("zpip", kNoMesh, 1, 0, 0),
    row("zram", kNoMesh, 1, 0, 0),
    row("zrco", kNoMesh, 1, 0, 0),
    row("zrdu", kNoMesh, 1, 0, 0),
    row("zres", kNoMesh, 1, 0, 0),
    row("zroa", kNoMesh, 1, 0, 0),
    row("zser", kNoMesh, 1, 0, 0),
    row("zsol", kNoMesh, 1, 0, 0),
    row("zsor", kNoMesh, 1, 0, 0),
    row("zspi", kNoMesh, 1, 0, 0),
    row("zsra", kNoMesh, 1, 0, 0),
    row("ztun", kNoMesh, 1, 0, 0),
    row("ztur", kNoMesh, 1, 0, 0),
    row("zvco", kNoMesh, 1, 0, 0),
    row("zwin", kNoMesh, 1, 0, 0),
    row("zwro", kNoMesh, 1, 0, 0),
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

const std::array<ShapeGeometry, kBuiltinShapeCount>& geometries() {
    static const std::array<ShapeGeometry, kBuiltinShapeCount> all = [] {
        std::array<ShapeGeometry, kBuiltinShapeCount> out;
        for (int i = 0; i < kBuiltinShapeCount; ++i) out[std::size_t(i)] = finished(table()[std::size_t(i)]);
        return out;
    }();
    return all;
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
    return &geometries()[std::size_t(it - rows.begin())];
}

}  // namespace rivlox
