// The element meshes of the built-in shapes, "G3:<shape>": the triangles the
// wheels touch are the triangles drawn. Each mesh is the core's built-in
// shape as it is, wound the same way, so what a player sees of a loop, a
// pipe or a barn is exactly what the classic element collision meets; only
// the colours are chosen here.
#include <string>

#include "collision/builtin_shape_forms.hpp"
#include "collision/builtin_shapes.hpp"
#include "library_mesh.hpp"

namespace gamedata {

namespace {

using rivlox::builtin_mesh::FormKind;

// Asphalt of the stunt elements: darker than the classic pieces' road grey,
// which the game reads as a road strip with its lateral coordinate.
const Colour kAsphalt = rgb8(88, 88, 92);
const Colour kStone = rgb8(196, 170, 128);
const Colour kWater = rgb8(44, 96, 150);

TriangleLook look_of(const std::string& name, FormKind kind, const V3& a, const V3& b, const V3& c, V3 n) {
    if (name == "lake" || name == "lakc") return {kWater, 0, 0, kSurfaceGrass};
    const bool sheet = a.y == 0 && b.y == 0 && c.y == 0 && n.y > 0.5;
    if (kind == FormKind::Solid || (kind == FormKind::Mixed && !sheet)) return {kStone, 0, 0, kSurfaceRoad};
    return {kAsphalt, 0, 0, kSurfaceRoad};
}

}  // namespace

std::vector<LibraryMesh> build_shape_meshes() {
    std::vector<LibraryMesh> out;
    const rivlox::BuiltinShape* table = rivlox::builtin_shape_table();
    for (int i = 0; i < rivlox::kBuiltinShapeCount; ++i) {
        const rivlox::BuiltinShape& s = table[i];
        const FormKind kind = rivlox::builtin_mesh::shape_form(s.name)->kind;
        MeshSoup m;
        for (int t = 0; t < s.triangleCount; ++t) {
            V3 p[3];
            for (int k = 0; k < 3; ++k) {
                const double* v = s.vertices + 3 * s.indices[3 * t + k];
                p[k] = V3{v[0], v[1], v[2]};
            }
            const V3 n = unit(cross(p[1] - p[0], p[2] - p[0]));
            m.triangle(p[0], p[1], p[2], look_of(s.name, kind, p[0], p[1], p[2], n));
        }
        out.push_back({std::string("G3:") + s.name, std::move(m)});
    }
    return out;
}

}  // namespace gamedata
