// collmesh.json: the surfaces the physics view draws for each element mesh:
// the triangles of the visual mesh that carry a collision surface (road,
// kerbs and walls as road, verges and banks as grass; paint is left out),
// with shared corners merged into one vertex.
#include <cmath>
#include <map>
#include <tuple>

#include "generated_files.hpp"
#include "json_text.hpp"

namespace gamedata {

namespace {

void write_collision_mesh(JsonText& j, const MeshSoup& m) {
    std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t>, std::int64_t> index;
    std::vector<double> v, s;
    std::vector<std::int64_t> t;
    auto q = [](double x) { return std::int64_t(std::floor(x * 1000.0 + 0.5)); };
    for (std::size_t tri = 0; tri < m.triangle_count(); ++tri) {
        if (m.look(tri).surface == kNoCollision) continue;
        for (int k = 0; k < 3; ++k) {
            const V3 p = m.corner(tri, k);
            const auto key = std::make_tuple(q(p.x), q(p.y), q(p.z));
            auto found = index.find(key);
            if (found == index.end()) {
                found = index.emplace(key, std::int64_t(v.size() / 3)).first;
                v.insert(v.end(), {p.x, p.y, p.z});
            }
            t.push_back(found->second);
        }
        s.push_back(m.look(tri).surface);
    }
    j.begin_object(true);
    j.member_numbers("v", v, 3);
    j.key("t");
    j.begin_array(true);
    for (const std::int64_t i : t) j.integer(i);
    j.end_array();
    j.member_numbers("s", s, 0);
    j.end_object();
}

}  // namespace

std::string collision_json(const std::vector<LibraryMesh>& pieces) {
    JsonText j;
    j.begin_object();
    j.key("meshes");
    j.begin_object();
    for (const LibraryMesh& m : pieces) {
        j.key(m.name.substr(m.name.find(':') + 1));
        write_collision_mesh(j, m.mesh);
    }
    j.end_object();
    j.end_object();
    return j.take();
}

}  // namespace gamedata
