#pragma once
// The tracks of the data set: the sample tracks of the classic files, each
// with the car its own start snapshot holds, its best times and, as the
// test and fallback track TEST, the ring again under its own track file.

#include <string>
#include <vector>

#include "classic_files.hpp"

namespace gamedata {

struct BestTime {
    const char* name;
    const char* car;  // nullptr: no "car" key
    int frames;       // -1: no "t" key
};

struct TrackEntry {
    std::string id;         // the id of the generated files, the catalogue and the start snapshot
    std::string file;       // the classic track file data/tracks/<file>.TRK
    std::string setupName;  // the name the classic start writes into its set-up block
    std::string ownCar;     // the car of data/start/<id>.mem
    bool original;          // a track of the classic track set
    bool otherCars;         // also a data/start/<id>_<car>.mem for every other car
    std::vector<BestTime> best;
};

const std::vector<TrackEntry>& track_entries();

// Tracks raced under a layer of their own that are no catalogue entry: only
// their road and scenery are drawn (track_<id>.json), from their own track
// file. SKOK, the motorbike's layer over VELKA's figure of eight.
const std::vector<TrackEntry>& layer_track_entries();

struct SampleTrack {
    TrackEntry entry;
    Bytes trk;
    TrackGrid grid;
};

}  // namespace gamedata
