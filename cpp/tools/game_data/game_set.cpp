/*
 * Turns the classic sample files into the full list of output files in two steps.
 * read_game_set_inputs loads the base image, both track lists and the cars into a GameSetInputs;
 * build_game_set then makes the mesh library, places the pieces of each track, checks them against
 * the library and the base image, and collects the texts and pictures as DataFile entries in
 * memory. The second step relies on the first having succeeded. On failure both return false and
 * put the reason into `why`.
 */
#include "game_set.hpp"

#include <map>

#include "bike_files.hpp"
#include "car_figures.hpp"
#include "generated_files.hpp"
#include "pictures.hpp"
#include "rivlox/image.hpp"
#include "rivlox/memory_map.hpp"
#include "rivlox/track_check.hpp"
#include "sound_samples.hpp"

namespace gamedata {

namespace {

// Folds only ASCII A to Z and leaves other bytes alone, so the result does not depend on the
// locale.
std::string lower(std::string s) {
    for (char& c : s) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return s;
}

// Every mesh an instance names is in the library (names compare without
// regard to case, as the game's library does).
bool meshes_present(const std::vector<LibraryMesh>& library, const std::vector<Instance>& instances,
                    const std::string& track, std::string& why) {
    std::map<std::string, int> names;
    for (const LibraryMesh& m : library) names[lower(m.name)] = 1;
    for (const Instance& i : instances)
        if (!names.count(lower(i.mesh))) {
            why = "track " + track + " names the mesh " + i.mesh + ", which the library lacks";
            return false;
        }
    return true;
}

// A piece placed over 2 x 2 tiles is one the base image's element attributes
// mark as two rows and two columns wide (flag bits 0 and 1 of byte 11), and
// every other piece one tile: the meshes and the classic start agree on the
// footprint.
bool footprints_agree(const Bytes& base, const SampleTrack& t, const std::vector<Instance>& instances,
                      std::string& why) {
    for (const Instance& i : instances) {
        // Only "elem" instances are compared with an element code of the grid; other kinds pass
        // unchecked.
        if (i.kind != "elem") continue;
        const int code = t.grid.element(i.col, i.row);
        const auto attributes = rivlox::ds::kElementAttributes[code];
        const int flags = rivlox::ds_get(base, attributes[rivlox::element_attributes::kFlags]) & 3;
        // Both bits must be set for a wide piece: flags 3 needs `wide` true, while 0, 1 and 2 all
        // need it false.
        if ((flags == 3) != i.wide) {
            why = "track " + t.entry.id + ": the piece " + i.mesh +
                  " does not fit the base image's footprint of its code";
            return false;
        }
    }
    return true;
}

}  // namespace

// The vectors of `in` are appended to, not cleared, so start with an empty GameSetInputs. After a
// failure it still holds whatever was read before the bad file.
bool read_game_set_inputs(const std::filesystem::path& root, GameSetInputs& in, std::string& why) {
    const std::filesystem::path base = root / "data/start/DEFAULT.mem";
    // The size check keeps a short file from reaching the code that later reads values at fixed
    // places in the image.
    if (!read_file(base, in.baseImage) || in.baseImage.size() < rivlox::kMinImageSize) {
        why = "cannot read the base image " + base.string();
        return false;
    }
    const auto read_tracks = [&](const std::vector<TrackEntry>& entries, std::vector<SampleTrack>& out) {
        for (const TrackEntry& e : entries) {
            SampleTrack t{e, {}, {}};
            const std::filesystem::path trk = root / ("data/tracks/" + e.file + ".TRK");
            if (!read_file(trk, t.trk) || !read_track_grid(t.trk, t.grid)) {
                why = "cannot read the track file " + trk.string();
                return false;
            }
            out.push_back(std::move(t));
        }
        return true;
    };
    // Catalogue and layer tracks go into separate vectors because build_game_set draws both but
    // lists only the first in the manifest and the catalogue.
    if (!read_tracks(track_entries(), in.tracks) || !read_tracks(layer_track_entries(), in.layerTracks)) return false;
    for (const CarLook& look : car_looks()) {
        SampleCar c{look, {}, {}};
        const std::filesystem::path res = root / ("data/cars/CAR" + look.id + ".RES");
        // Stays empty when the file itself cannot be read, because read_car_facts is then not
        // called; the message gets its ": " suffix only when there is a detail to add.
        std::string problem;
        if (!read_file(res, c.res) || !read_car_facts(c.res, c.facts, problem)) {
            why = "cannot read the car resource " + res.string() + (problem.empty() ? "" : ": " + problem);
            return false;
        }
        in.cars.push_back(std::move(c));
    }
    return true;
}

bool build_game_set(const GameSetInputs& in, std::vector<DataFile>& out, std::string& why) {
    const std::string gen = std::string(kGeneratedFolder) + "/";

    std::vector<LibraryMesh> pieces = build_piece_meshes();
    // A copy, because collision_json below needs the track pieces alone, while the library goes on
    // to take in shapes, terrain, cars and bikes.
    std::vector<LibraryMesh> library = pieces;
    for (LibraryMesh& m : build_shape_meshes()) library.push_back(std::move(m));
    for (LibraryMesh& m : build_terrain_meshes()) library.push_back(std::move(m));
    for (LibraryMesh& m : build_car_meshes(in.cars)) library.push_back(std::move(m));
    for (LibraryMesh& m : build_bike_meshes()) library.push_back(std::move(m));

    // The pieces of every drawn track: the catalogue's, then the layers'.
    std::vector<const SampleTrack*> drawn;
    // The pointers refer to elements of `in`, which is const here, so they stay valid for the
    // whole function.
    for (const SampleTrack& t : in.tracks) drawn.push_back(&t);
    for (const SampleTrack& t : in.layerTracks) drawn.push_back(&t);
    std::vector<std::vector<Instance>> instances;
    for (const SampleTrack* t : drawn) {
        std::vector<Instance> placed;
        std::string problem;
        if (!track_instances(t->grid, placed, problem)) {
            why = "track " + t->entry.id + ": " + problem;
            return false;
        }
        // These checks need the complete library, and they run for every track before the first
        // push to `out`, so a failed build leaves `out` as it was.
        if (!meshes_present(library, placed, t->entry.id, why) || !footprints_agree(in.baseImage, *t, placed, why))
            return false;
        // One entry per drawn track in the same order, so instances[i] belongs to drawn[i] when
        // the track files are written.
        instances.push_back(std::move(placed));
    }

    out.push_back({gen + "meshes.json", text_bytes(meshes_json(library))});
    out.push_back({gen + "collmesh.json", text_bytes(collision_json(pieces))});
    out.push_back({gen + "manifest.json", text_bytes(manifest_json(in.tracks))});
    for (std::size_t i = 0; i < drawn.size(); ++i)
        out.push_back({gen + "track_" + drawn[i]->entry.id + ".json", text_bytes(track_json(*drawn[i], instances[i]))});
    std::vector<CarCatalogueFigures> figures;
    for (const SampleCar& c : in.cars) {
        out.push_back({gen + "car_" + c.look.id + ".json", text_bytes(car_json(c, car_body(c)))});
        CarCatalogueFigures f;
        // The rating is computed from the zero-to-sixty time, so that has to come first. `figures`
        // gets one entry per car in the order of in.cars, the two lists being handed to
        // catalog_json side by side.
        f.zeroToSixty = zero_to_sixty(in.baseImage, c);
        f.rating = performance_rating(c.facts.top_speed_mph(), f.zeroToSixty);
        figures.push_back(f);
    }

    out.push_back({gen + "car_OREL.json", text_bytes(bike_json())});

    // One call gives both the starts that the catalogue needs and the snapshot files. The files
    // wait in their own vector so that they follow wheels.json in the output order.
    std::vector<DataFile> snapshots;
    const std::vector<TrackStart> starts = make_start_snapshots(in.baseImage, in.tracks, in.cars, snapshots);
    out.push_back({gen + "catalog.json", text_bytes(catalog_json(in.tracks, starts, in.cars, figures))});
    out.push_back({gen + "wheels.json", text_bytes(wheels_json(in.cars))});
    for (DataFile& f : snapshots) out.push_back(std::move(f));

    out.push_back({"web/carmodfix.json", text_bytes(carmodfix_json())});
    out.push_back({"data/objprops.json", text_bytes(objprops_json())});
    out.push_back({"web/sfxdata.js", text_bytes(sfxdata_js())});
    out.push_back({"data/credits/yelk_logo.png", product_logo_png()});
    out.push_back({"data/credits/quorel_logo.png", partner_logo_png()});
    return true;
}

}  // namespace gamedata
