#pragma once
// The placed pieces of a track, read off its classic grids.

#include <string>
#include <vector>

#include "classic_files.hpp"

namespace gamedata {

// One entry of "instances" in track_<id>.json.
struct Instance {
    std::string kind;  // "elem" or "terrain"
    std::string mesh;  // library mesh
    int rot = 0;       // quarter turns, (x, z) to (z, -x) each
    double x = 0, y = 0, z = 0;
    int col = 0, row = 0;  // the tile of the grid it comes from (the north-west one of a 2 x 2 piece)
    bool wide = false;     // an element over 2 x 2 tiles, placed at the block's centre
};

// Every element of the element grid (north row first, west to east), then
// every terrain tile that is not flat ground, in the same order. False with
// `why` when the grid holds a code that has no mesh.
bool track_instances(const TrackGrid& grid, std::vector<Instance>& out, std::string& why);

// The element code of a one-tile piece's mesh and quarter turns, or -1.
int piece_code(const std::string& mesh, int rot);

// The scenery kind of the track file's scenery byte, as the catalogue reads
// it (0 desert, 1 tropical, 2 alpine, 3 city, 4 country), and its name;
// another value gives 4 and an empty name.
int scenery_kind(const TrackGrid& grid);
const char* scenery_name(const TrackGrid& grid);

}  // namespace gamedata
