#pragma once
// The whole data set, made from the classic sample files of a data root.

#include <filesystem>
#include <string>
#include <vector>

#include "car_set.hpp"
#include "data_files.hpp"
#include "sample_tracks.hpp"

namespace gamedata {

struct GameSetInputs {
    Bytes baseImage;                       // data/start/DEFAULT.mem
    std::vector<SampleTrack> tracks;       // data/tracks/<file>.TRK
    std::vector<SampleTrack> layerTracks;  // layer_track_entries(): drawn only
    std::vector<SampleCar> cars;           // data/cars/CAR<id>.RES
};

// Reads the sample files below `root`; false with `why` when one is missing
// or unusable.
bool read_game_set_inputs(const std::filesystem::path& root, GameSetInputs& in, std::string& why);

// Every file of the data set except the index, in a fixed order; false with
// `why` when the inputs do not make a consistent set.
bool build_game_set(const GameSetInputs& in, std::vector<DataFile>& out, std::string& why);

}  // namespace gamedata
