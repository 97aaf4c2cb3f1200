#pragma once
// Start snapshots: memory images with a race set up, made by the core's
// classic start (track_setup) from the base image, a track file and a car.

#include <string>
#include <vector>

#include "car_set.hpp"
#include "data_files.hpp"
#include "sample_tracks.hpp"

namespace gamedata {

// What the classic start said about a track.
struct TrackStart {
    int code = 0;                        // 0 accepted; otherwise the status of the track check (or -1, 2)
    std::string statusText;              // the core's text of that status
    std::string fixedCar;                // the car of data/start/<id>.mem; empty when none was made
    std::vector<std::string> otherCars;  // the cars of data/start/<id>_<car>.mem
};

// For every track, in order: the start with its own car gives
// data/start/<id>.mem, with each other car (when the track asks for them)
// data/start/<id>_<car>.mem, each with a layer file beside it. A start that
// the core refuses makes no file. Returns one TrackStart per track.
std::vector<TrackStart> make_start_snapshots(const Bytes& baseImage, const std::vector<SampleTrack>& tracks,
                                             const std::vector<SampleCar>& cars, std::vector<DataFile>& out);

// The classic start of one track and car with an automatic gearbox; the
// image, or false with the core's status code and message.
bool classic_start(const Bytes& baseImage, const Bytes& trk, const std::string& trackName, const SampleCar& car,
                   Bytes& image, int& code, std::string& message);

// The layer file beside every snapshot: an empty scene (no custom pieces,
// terrain or bodies), so that a race from the snapshot runs as the classic
// start of the same track and car.
inline constexpr const char* kEmptyLayer = "{}\n";

}  // namespace gamedata
