// Registration of a named collision mesh from a scene's "meshes" object.
#include <string>
#include <vector>

#include "collision/shape_mesh.hpp"
#include "rivlox/det_math.hpp"
#include "scene/scene_load.hpp"

namespace rivlox {

namespace {

// The number rule of the scene readers: a number, a bool as 1 or 0, else 0.
double number_of(const Json& value) { return value.number_or(0.0); }

std::vector<double> read_doubles(const Json& array) {
    std::vector<double> out;
    out.reserve(array.size());
    for (std::size_t i = 0; i < array.elements.size(); ++i) out.push_back(number_of(array.elements[i]));
    return out;
}

std::vector<std::int32_t> read_ints(const Json& array) {
    std::vector<std::int32_t> out;
    out.reserve(array.size());
    for (std::size_t i = 0; i < array.elements.size(); ++i) out.push_back(trunc_to_int32(number_of(array.elements[i])));
    return out;
}

}  // namespace

std::size_t register_custom_mesh(const std::string& name, const Json& value) {
    MeshRegistry& registry = mesh_registry();
    if (value.is_null() || !value.get("v").is_array()) {
        const auto it = registry.find(name);
        if (it != registry.end()) registry.erase(it);
        clear_element_mesh_cache();
        return 0;
    }
    ShapeMesh mesh;
    mesh.v = read_doubles(value.get("v"));
    mesh.t = read_ints(value.get("t"));
    mesh.n = read_doubles(value.get("n"));
    mesh.s = read_ints(value.get("s"));
    mesh.f = read_ints(value.get("f"));
    mesh.geometry.q = trunc_to_int32(number_of(value.get("q")));
    mesh.geometry.o = trunc_to_int32(number_of(value.get("o")));
    mesh.geometry.w = trunc_to_int32(number_of(value.get("w")));
    mesh.geometry.c = trunc_to_int32(number_of(value.get("c")));
    const std::size_t dropped = drop_triangles_outside_vertices(mesh);
    clear_element_mesh_cache();
    ShapeMesh& stored = mesh_registry_entry(registry, name);
    stored = std::move(mesh);
    stored.finish_geometry();
    return dropped;
}

void register_custom_mesh(World& world, const std::string& name, const Json& value) {
    // Noted once per mesh, in the words the piece reader uses for its own.
    if (register_custom_mesh(name, value) > 0)
        note_scene_problem(world, ("custom: síť " + name + ": trojúhelník mimo vrcholy vynechán").c_str());
}

}  // namespace rivlox
