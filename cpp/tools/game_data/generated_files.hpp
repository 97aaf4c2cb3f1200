#pragma once
// Writers of the JSON files of the generated data folder and of the data
// root's scenery files. Each returns the file's text.

#include <string>
#include <vector>

#include "car_set.hpp"
#include "library_mesh.hpp"
#include "sample_tracks.hpp"
#include "start_snapshots.hpp"
#include "track_instances.hpp"

namespace gamedata {

// The folder of the generated data below the data root.
inline constexpr const char* kGeneratedFolder = "unreal/YelkRallyUE/Generated/YelkData";

// {"meshes": {name: mesh object}}, one mesh per line.
std::string meshes_json(const std::vector<LibraryMesh>& meshes);

// track_<id>.json: "tiles", "tile", "horizon", "hill" and "instances".
std::string track_json(const SampleTrack& track, const std::vector<Instance>& instances);

// manifest.json: {"tracks": [ids]}.
std::string manifest_json(const std::vector<SampleTrack>& tracks);

// collmesh.json: the collision meshes of the element meshes, named by the
// part of the mesh name after its ":".
std::string collision_json(const std::vector<LibraryMesh>& pieces);

// car_<id>.json: body, forward direction, wheels, paints and box.
std::string car_json(const SampleCar& car, const MeshSoup& body);

// Figures of a car for the catalogue.
struct CarCatalogueFigures {
    double zeroToSixty = 0;
    double rating = 0;
};

// catalog.json: tracks (with the classic start's verdict) and cars.
std::string catalog_json(const std::vector<SampleTrack>& tracks, const std::vector<TrackStart>& starts,
                         const std::vector<SampleCar>& cars, const std::vector<CarCatalogueFigures>& figures);

// wheels.json: designs, finishes, the rim class, defaults per car and icons.
std::string wheels_json(const std::vector<SampleCar>& cars);

// web/carmodfix.json: vegetation marks and tree and decor places per element
// mesh; data/objprops.json: the start pieces.
std::string carmodfix_json();
std::string objprops_json();

}  // namespace gamedata
