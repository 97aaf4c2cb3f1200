// meshes.json, track_<id>.json and manifest.json.
#include "generated_files.hpp"
#include "json_text.hpp"
#include "piece_geometry.hpp"

namespace gamedata {

std::string meshes_json(const std::vector<LibraryMesh>& meshes) {
    JsonText j;
    j.begin_object();
    j.key("meshes");
    j.begin_object();
    // Mesh names become the keys of one JSON object, so they have to be distinct.
    for (const LibraryMesh& m : meshes) {
        j.key(m.name);
        m.mesh.write(j, m.carPart);
    }
    j.end_object();
    j.end_object();
    return j.take();
}

std::string track_json(const SampleTrack& track, const std::vector<Instance>& instances) {
    JsonText j;
    j.begin_object();
    j.key("tiles");
    j.begin_array(true);
    // The grid size is fixed: track_instances walks 30 columns and 30 rows and turns rows into z
    // with 29 - row, so these numbers must change together with it.
    j.integer(30);
    j.integer(30);
    j.end_array();
    j.member_number("tile", piece::kTile, 0);
    // A scenery value above 4 is written as 4; 7, for example, gives 4.
    j.member_int("horizon", scenery_kind(track.grid));
    j.member_number("hill", piece::kHill, 0);
    j.key("instances");
    j.begin_array();
    for (const Instance& i : instances) {
        j.begin_object(true);
        j.member("kind", i.kind);
        j.member("mesh", i.mesh);
        j.member_int("rot", i.rot);
        // Terrain has y = 0 because its meshes already hold absolute heights; only elements on a
        // plateau tile are lifted by kHill.
        j.member_numbers("p", {i.x, i.y, i.z}, 3);
        j.end_object();
    }
    j.end_array();
    j.end_object();
    return j.take();
}

std::string manifest_json(const std::vector<SampleTrack>& tracks) {
    JsonText j;
    j.begin_object();
    j.key("tracks");
    j.begin_array(true);
    for (const SampleTrack& t : tracks) j.string(t.entry.id);
    j.end_array();
    j.end_object();
    return j.take();
}

}  // namespace gamedata
