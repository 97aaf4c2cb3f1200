#pragma once
// Starting a race on the core from the data root.
//
// A core start assembles the start image from the base image
// data/start/DEFAULT.mem, the track data/tracks/<track>.TRK, the car
// CAR<id>.RES (orig/ first, else data/cars/) and, with an opponent,
// data/opp/OPP<n>.RES and the opponent car's resource, through the core's
// `track_setup`; the layer is data/start/<track>.layer.json, else
// data/start/DEFAULT.layer.json, else empty. A snapshot start reads a saved
// start image data/start/<track>.mem with its <track>.layer.json instead.
//
// Track, car and snapshot names are looked up ignoring the case of ASCII
// letters, and the race uses the name as its file spells it, so "okruh" and
// "OKRUH" start the same race. Every name is checked before it becomes part
// of a path; an unknown one is refused with the names that exist.
//
// These starts are the one implementation that both the race runner and the
// game's simulation bridge use. A refused start is described as data
// (`StartFailure`), and each front end words it: the runner in English
// (`start_failure_text`), the game in its own texts.

#include <cstdint>
#include <string>
#include <vector>

#include "rivlox/image.hpp"
#include "rivlox/session.hpp"

namespace race {

// The sample set's cars: the player's default and the opponent's.
inline constexpr const char* kDefaultTrack = "OKRUH";
inline constexpr const char* kDefaultCar = "ZUBR";
inline constexpr const char* kDefaultOpponentCar = "SRNA";

// Opponent numbers the classic start knows: OPP1.RES to OPP6.RES.
inline constexpr std::int32_t kMaxOpponent = 6;

struct RaceRequest {
    std::string track = kDefaultTrack;  // 1 to 8 characters
    std::string car = kDefaultCar;      // exactly 4 characters
    bool manual = false;
    std::int32_t opponent = 0;  // 1 to 6: race against OPP<n>.RES
    std::string oppCar = kDefaultOpponentCar;
    std::int32_t setupByte11 = 0;  // passed through into set-up byte 11
    bool oppManual = false;        // the opponent drives with a manual gearbox
    // The track's bytes when the start brings them (a replay holds its
    // track); empty: the track file data/tracks/<track>.TRK.
    std::vector<std::uint8_t> trackBytes;
};

// Why a start was refused. `name` is the name concerned, `file` and `path`
// the file that is missing (`path`: where it was looked for first) or could
// not be read, `reason` the file reader's or the core's own text.
struct StartFailure {
    enum class File { None, BaseImage, Track, Car, Opponent, OpponentCar, Layer, Snapshot, SnapshotLayer };
    enum class Kind {
        None,
        BadTrackName,         // name
        BadCarId,             // name
        BadOpponentCarId,     // name
        BadSnapshotName,      // name
        BaseImageUnreadable,  // path, reason
        NoTrack,              // name, path
        NoCar,                // name, path
        NoOpponent,           // path (OPP<n>.RES)
        NoOpponentCar,        // name, path
        NoSnapshot,           // name, path
        NoSnapshotLayer,      // path
        Unreadable,           // path, reason
        SetupRefused,         // reason (the set-up's text), code
        SessionRefused,       // name (the snapshot), reason (the session's text)
    };
    Kind kind = Kind::None;
    File file = File::None;
    std::string name;
    std::string path;
    std::string reason;
    int code = 0;
};

struct RaceStart {
    rivlox::Image image;              // the start image
    std::string layer;                // the layer JSON text
    std::vector<std::uint8_t> track;  // the .TRK bytes (what a replay stores)
    // What the start passed over and its caller should say: a layer file
    // that is no regular file (a named pipe, a folder) is not read, and the
    // race runs without it.
    std::vector<std::string> warnings;
};

// The names of a start checked before any becomes part of a path: letters,
// digits, '_' or '-' only, 1 to 8 of them for a track (a replay header holds
// 8), exactly 4 for a car id, 1 to 64 for a snapshot. False with `error`
// naming the bad one.
bool check_start_names(const RaceRequest& request, std::string& error);
bool check_snapshot_name(const std::string& name, std::string& error);

// Builds the start data of a core start. `request`'s names are replaced by
// their spelling in the data root. False with `failure` saying why (a bad or
// unknown name, an unreadable file, or the track set-up's refusal with its
// code); the second form words it with `start_failure_text`.
bool build_race_start(const std::string& root, RaceRequest& request, RaceStart& out, StartFailure& failure);
bool build_race_start(const std::string& root, RaceRequest& request, RaceStart& out, std::string& error);

// Starts `session` from the snapshot data/start/<name>.mem with its
// <name>.layer.json and an empty settings text. False with `failure` (or its
// words in `error`).
bool start_from_snapshot(const std::string& root, const std::string& name, rivlox::Session& session,
                         StartFailure& failure);
bool start_from_snapshot(const std::string& root, const std::string& name, rivlox::Session& session,
                         std::string& error);

// The runner's words for a refused start of `request` (a snapshot start:
// only the failure counts), naming what the data root holds where a name is
// unknown.
std::string start_failure_text(const std::string& root, const RaceRequest& request, const StartFailure& failure);

// The path of a car's resource: orig/CAR<id>.RES when it exists, else
// data/cars/CAR<id>.RES (either looked up ignoring case). Empty when neither
// exists; `spelled` is then left as it was.
std::string find_car_file(const std::string& root, const std::string& car, std::string& spelled);

// What the data root holds, sorted: the tracks of data/tracks, the cars of
// orig/ and data/cars, the opponent numbers (1 to 6) of data/opp.
std::vector<std::string> track_names(const std::string& root);
std::vector<std::string> car_ids(const std::string& root);
std::vector<std::string> opponent_numbers(const std::string& root);

// "core start OKRUH / ZUBR[ manual][ + opponent OPP1 in SRNA]": the label of
// a core start in reports.
std::string core_start_label(const RaceRequest& request);

}  // namespace race
