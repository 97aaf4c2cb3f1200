// The shape-mesh lookup (a registered mesh is finished on its first lookup),
// and least bodies of the shape queries and of the element-mesh cache until
// the element colliders are built: there are no built-in shapes yet, the
// queries find nothing and the cache holds nothing.
#include "collision/shape_queries.hpp"

namespace rivlox {

const ShapeGeometry* find_shape_mesh(const char* name) {
    if (!name) return nullptr;
    MeshRegistry& registry = mesh_registry();
    const auto it = registry.find(std::string_view(name));
    if (it == registry.end()) return nullptr;
    it->second.finish_geometry();
    if (!it->second.geometry.gridBuilt) it->second.geometry.finish();
    return &it->second.geometry;
}

int shape_contact_3d(const char* name, const Vec3&, ShapePointHit&, int& surface) {
    surface = 0;
    const ShapeGeometry* g = find_shape_mesh(name);
    return g && g->q == 3 ? 1 : 0;
}

int shape_height_at(const char* name, const Vec3&, ShapePointHit&, int& surface) {
    surface = 0;
    return find_shape_mesh(name) ? 1 : 0;
}

bool shape_wall_contact(const char*, const Vec3&, ShapeWallHit&) { return false; }

void clear_element_mesh_cache() {}

}  // namespace rivlox
