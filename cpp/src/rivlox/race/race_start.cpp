// The core start of a race from the data root's classic files, and the start
// from a saved snapshot.
#include "rivlox/race_start.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "rivlox/data_files.hpp"
#include "rivlox/message_text.hpp"
#include "rivlox/race_files.hpp"
#include "rivlox/track_check.hpp"
#include "rivlox/track_setup.hpp"

namespace race {

namespace {

namespace fs = std::filesystem;

using Kind = StartFailure::Kind;
using File = StartFailure::File;

// An opponent number of 0, or one above kMaxOpponent, counts as no opponent. The name check, the
// file lookups, the set-up input and the message texts all ask this one test, so such a race runs
// without an opponent instead of being refused.
bool has_opponent(const RaceRequest& r) { return r.opponent >= 1 && r.opponent <= kMaxOpponent; }

// Replaces the whole failure record and returns false, so that a caller can record and leave in
// one return statement. The code is set back to 0 each time; a caller with a code of its own has
// to store it after this call.
bool refuse(StartFailure& f, Kind kind, File file = File::None, const std::string& name = {},
            const std::string& path = {}, const std::string& reason = {}) {
    f = StartFailure{kind, file, name, path, reason, 0};
    return false;
}

// The length test makes four characters the only accepted size, and plain_name then judges the
// characters. Ids pass through here before they are built into a path such as CARZUBR.RES.
bool car_id_ok(const std::string& id) { return id.size() == 4 && plain_name(id); }

// Reads a file the lookup found; a failure keeps the reader's own text.
bool read_found(File file, const std::string& path, std::vector<std::uint8_t>& out, StartFailure& f,
                std::uintmax_t maxBytes = kMaxFileBytes) {
    std::string error;
    if (read_file(path, out, error, maxBytes)) return true;
    return refuse(f, Kind::Unreadable, file, {}, path, error);
}

// On success the request's track name is replaced by the spelling the lookup reports, so the later
// layer lookup, the set-up input and the messages use that spelling. On failure the request keeps
// the name as given, and the failure carries the path that was expected.
bool find_track(const std::string& root, RaceRequest& r, std::string& path, StartFailure& f) {
    const std::string folder = join_path(root, "data/tracks");
    std::string spelled;
    if (!find_named_file(folder, "", r.track, ".TRK", path, spelled))
        return refuse(f, Kind::NoTrack, File::Track, r.track, join_path(folder, r.track + ".TRK"));
    r.track = spelled;
    return true;
}

// Serves both the player's car and the opponent's: `missing` and `file` say which of the two the
// failure is about. `car` is overwritten with the reported spelling only once a file was found.
bool find_car(const std::string& root, std::string& car, Kind missing, File file, std::string& path, StartFailure& f) {
    std::string spelled;
    path = find_car_file(root, car, spelled);
    if (path.empty()) return refuse(f, missing, file, car, join_path(root, "data/cars/CAR" + car + ".RES"));
    car = spelled;
    return true;
}

// The number alone is the name looked up between prefix and extension, while the failure carries
// the whole file name: for opponent 3 the lookup gets "3" and the failure "OPP3.RES".
bool find_opponent(const std::string& root, std::int32_t n, std::string& path, StartFailure& f) {
    const std::string folder = join_path(root, "data/opp");
    const std::string file = "OPP" + std::to_string(n) + ".RES";
    std::string spelled;
    if (find_named_file(folder, "OPP", std::to_string(n), ".RES", path, spelled)) return true;
    return refuse(f, Kind::NoOpponent, File::Opponent, file, join_path(folder, file));
}

// The layer goes to the core as the file's bytes stand, as any other start
// of the same snapshot would hand it over.
bool read_layer_file(File file, const std::string& path, std::string& layer, StartFailure& f) {
    std::vector<std::uint8_t> bytes;
    if (!read_found(file, path, bytes, f, kMaxLayerBytes)) return false;
    layer.assign(bytes.begin(), bytes.end());
    return true;
}

// A layer name that stands in the folder but is no regular file: it is
// never opened (a named pipe would block the start), so the race runs
// without it, and the caller says so.
void note_unread_layer(const std::string& startDir, const std::string& name, std::vector<std::string>& warnings) {
    // With an error code the status query does not throw. A name that is simply absent, or whose
    // status cannot be read, gives no warning; only an existing entry of another type does, such
    // as a folder or a pipe.
    std::error_code ec;
    const fs::path path = fs::path(startDir) / (name + ".layer.json");
    const fs::file_status status = fs::status(path, ec);
    if (!ec && fs::exists(status) && !fs::is_regular_file(status))
        warnings.push_back(path.string() + " is no regular file; the race runs without that layer");
}

// A missing layer is no failure: the race then has no custom scene.
bool read_layer(const std::string& startDir, const std::string& track, std::string& layer,
                std::vector<std::string>& warnings, StartFailure& f) {
    // The track's own layer comes first, then DEFAULT, and with neither the text is emptied. Only
    // a layer that was not found leads to the next choice: one that is found but cannot be read
    // fails the start, so a race does not silently run with a different scene.
    std::string path, spelled;
    if (find_named_file(startDir, "", track, ".layer.json", path, spelled))
        return read_layer_file(File::Layer, path, layer, f);
    note_unread_layer(startDir, track, warnings);
    if (find_named_file(startDir, "", "DEFAULT", ".layer.json", path, spelled))
        return read_layer_file(File::Layer, path, layer, f);
    note_unread_layer(startDir, "DEFAULT", warnings);
    layer.clear();
    return true;
}

// Tests run in a fixed order and the first bad name is the one reported. The opponent's car id is
// looked at only when the request has an opponent, so a leftover value there does not block a race
// without one.
bool check_names(const RaceRequest& r, StartFailure& f) {
    if (!(r.track.size() <= 8 && plain_name(r.track))) return refuse(f, Kind::BadTrackName, File::None, r.track);
    if (!car_id_ok(r.car)) return refuse(f, Kind::BadCarId, File::None, r.car);
    if (has_opponent(r) && !car_id_ok(r.oppCar)) return refuse(f, Kind::BadOpponentCarId, File::None, r.oppCar);
    return true;
}

// "start OKRUH / ZUBR[ + opponent 1]: <the set-up's message> (code N)"; the
// message is the core's own text.
std::string setup_refusal(const RaceRequest& r, const std::string& text, int code) {
    std::string message = "start " + r.track + " / " + r.car;
    if (has_opponent(r)) message += " + opponent " + std::to_string(r.opponent);
    message += ": " + text + " (code " + std::to_string(code) + ")";
    return message;
}

std::string bad_car_id(const char* whose, const std::string& id) {
    return std::string("bad ") + whose + " " + quoted_text(id) + ": 4 letters, digits, '_' or '-'";
}

std::string no_car(const std::string& root, const char* whose, const std::string& car) {
    return std::string("no ") + whose + " " + quoted_text(car) + " (CAR" + car + ".RES) in " +
           join_path(root, "data/cars") + " (cars: " + name_list(car_ids(root)) + ")";
}

}  // namespace

// Applies the same limit and the same wording as start_from_snapshot with its BadSnapshotName
// text, for callers that want the answer before touching a file. The places must change together.
bool check_snapshot_name(const std::string& name, std::string& error) {
    if (name.size() <= 64 && plain_name(name)) return true;
    error = "bad start image name " + quoted_text(name) + ": 1 to 64 letters, digits, '_' or '-'";
    return false;
}

bool check_start_names(const RaceRequest& r, std::string& error) {
    StartFailure f;
    // An empty root is enough for the text below, because check_names yields only the three
    // bad-name kinds and their messages use neither the root nor a folder listing.
    if (check_names(r, f)) return true;
    error = start_failure_text({}, r, f);
    return false;
}

// The "orig" folder is searched before "data/cars", so a car present in both is taken from "orig".
// An empty result means that neither has it, which is what find_car tests for.
std::string find_car_file(const std::string& root, const std::string& car, std::string& spelled) {
    std::string path;
    if (find_named_file(join_path(root, "orig"), "CAR", car, ".RES", path, spelled)) return path;
    if (find_named_file(join_path(root, "data/cars"), "CAR", car, ".RES", path, spelled)) return path;
    return {};
}

// Works in stages: check names, find files, read them, run the set-up. `out` is filled only after
// the last stage succeeded, so a failure leaves it as it was. `r` may already carry respelled
// names by then, even when a later stage fails.
bool build_race_start(const std::string& root, RaceRequest& r, RaceStart& out, StartFailure& f) {
    if (!check_names(r, f)) return false;

    // The base image, then every file found by its name before any is read.
    const std::string startDir = join_path(root, "data/start");
    const std::string basePath = join_path(startDir, "DEFAULT.mem");
    rivlox::Image base;
    std::string error;
    if (!read_file(basePath, base, error))
        return refuse(f, Kind::BaseImageUnreadable, File::BaseImage, {}, basePath, error);
    std::string trackPath, carPath, oppPath, oppCarPath;
    // A request that brings its own track bytes skips the track lookup and the read. Its track
    // name still counts: it was checked above, goes into the set-up input and selects the layer
    // file.
    const bool fileTrack = r.trackBytes.empty();
    if (fileTrack && !find_track(root, r, trackPath, f)) return false;
    if (!find_car(root, r.car, Kind::NoCar, File::Car, carPath, f)) return false;
    if (has_opponent(r) && (!find_opponent(root, r.opponent, oppPath, f) ||
                            !find_car(root, r.oppCar, Kind::NoOpponentCar, File::OpponentCar, oppCarPath, f)))
        return false;

    // The start request.
    rivlox::TrackSetupInput input;
    if (!fileTrack) {
        input.track = r.trackBytes;
    } else if (!read_found(File::Track, trackPath, input.track, f)) {
        return false;
    }
    if (!read_found(File::Car, carPath, input.car_res, f)) return false;
    input.track_name = r.track;
    input.car_id = r.car;
    input.manual = r.manual;
    // The opponent's fields of the input are set only here, and both files must be readable first.
    // Without an opponent they keep the defaults of TrackSetupInput.
    if (has_opponent(r)) {
        if (!read_found(File::Opponent, oppPath, input.opp_res, f) ||
            !read_found(File::OpponentCar, oppCarPath, input.opp_car_res, f))
            return false;
        input.opponent = r.opponent;
        input.opp_car_id = r.oppCar;
        input.opp_value = r.setupByte11;
        input.opp_manual = r.oppManual;
    }
    std::string layer;
    std::vector<std::string> warnings;
    // Comes after find_track, so that the layer is looked up under the respelled track name.
    // Warnings are gathered in a local list and reach the caller only with a successful start.
    if (!read_layer(startDir, r.track, layer, warnings, f)) return false;

    // The classic start on a copy of the base image.
    rivlox::Image image;
    std::string message;
    const int code = rivlox::track_setup(base, input, image, &message);
    // Zero is the only success. Otherwise the set-up's own message is preferred, and the general
    // text for the status code stands in when that message is empty.
    if (code != 0) {
        refuse(f, Kind::SetupRefused, File::None, {}, {},
               message.empty() ? std::string(rivlox::track_status_text(code)) : utf8_message(message));
        // Has to follow refuse, which has just reset the code to 0; setup_refusal prints this
        // value at the end of its message.
        f.code = code;
        return false;
    }
    out.image = std::move(image);
    out.layer = std::move(layer);
    out.track = std::move(input.track);
    out.warnings = std::move(warnings);
    return true;
}

bool build_race_start(const std::string& root, RaceRequest& r, RaceStart& out, std::string& error) {
    StartFailure f;
    if (build_race_start(root, r, out, f)) return true;
    error = start_failure_text(root, r, f);
    return false;
}

// Unlike build_race_start, this runs no set-up: the saved image goes straight to the session. A
// layer file is required here, with no fallback to DEFAULT and no start without one.
bool start_from_snapshot(const std::string& root, const std::string& name, rivlox::Session& session, StartFailure& f) {
    if (!(name.size() <= 64 && plain_name(name))) return refuse(f, Kind::BadSnapshotName, File::None, name);
    const std::string startDir = join_path(root, "data/start");
    std::string imagePath, spelled;
    if (!find_named_file(startDir, "", name, ".mem", imagePath, spelled))
        return refuse(f, Kind::NoSnapshot, File::Snapshot, name, join_path(startDir, name + ".mem"));
    rivlox::Image image;
    std::string layer, layerPath, layerSpelled;
    if (!read_found(File::Snapshot, imagePath, image, f)) return false;
    // Searches under the image's reported spelling, not the name as passed in, so image and layer
    // are paired by the name found in the folder.
    if (!find_named_file(startDir, "", spelled, ".layer.json", layerPath, layerSpelled))
        return refuse(f, Kind::NoSnapshotLayer, File::SnapshotLayer, spelled,
                      join_path(startDir, spelled + ".layer.json"));
    if (!read_layer_file(File::SnapshotLayer, layerPath, layer, f)) return false;
    std::string message;
    if (!session.start(image, layer, "", &message))
        return refuse(f, Kind::SessionRefused, File::None, spelled, {}, utf8_message(message));
    return true;
}

bool start_from_snapshot(const std::string& root, const std::string& name, rivlox::Session& session,
                         std::string& error) {
    StartFailure f;
    if (start_from_snapshot(root, name, session, f)) return true;
    // A default request will do, since only the SetupRefused text reads the request and a snapshot
    // start does not produce that kind.
    error = start_failure_text(root, RaceRequest{}, f);
    return false;
}

// Turns a failure into one line of text. The kinds for a missing file list the folders again at
// this moment to show what is available, so the root must be the one the start used. Unreadable
// files pass on the reader's own text unchanged.
std::string start_failure_text(const std::string& root, const RaceRequest& r, const StartFailure& f) {
    const std::string startDir = join_path(root, "data/start");
    switch (f.kind) {
        case Kind::None: return {};
        case Kind::BadTrackName:
            return "bad track name " + quoted_text(f.name) + ": 1 to 8 letters, digits, '_' or '-'";
        case Kind::BadCarId: return bad_car_id("car id", f.name);
        case Kind::BadOpponentCarId: return bad_car_id("opponent car id", f.name);
        case Kind::BadSnapshotName:
            return "bad start image name " + quoted_text(f.name) + ": 1 to 64 letters, digits, '_' or '-'";
        case Kind::BaseImageUnreadable: return f.reason + " (the base memory image)";
        case Kind::NoTrack:
            return "no track " + quoted_text(f.name) + " in " + join_path(root, "data/tracks") +
                   " (tracks: " + name_list(track_names(root)) + ")";
        case Kind::NoCar: return no_car(root, "car", f.name);
        case Kind::NoOpponentCar: return no_car(root, "opponent car", f.name);
        case Kind::NoOpponent:
            return "no opponent " + f.name + " in " + join_path(root, "data/opp") +
                   " (opponents: " + name_list(opponent_numbers(root)) + ")";
        case Kind::NoSnapshot:
            return "no start image " + quoted_text(f.name) + ".mem in " + startDir +
                   " (start images: " + name_list(named_files(startDir, "", ".mem")) + ")";
        case Kind::NoSnapshotLayer: return "cannot read " + f.path + " (the start image's layer)";
        case Kind::Unreadable: return f.reason;
        case Kind::SetupRefused: return setup_refusal(r, f.reason, f.code);
        case Kind::SessionRefused: return "start " + f.name + ": " + f.reason;
    }
    return {};
}

std::vector<std::string> track_names(const std::string& root) {
    return named_files(join_path(root, "data/tracks"), "", ".TRK");
}

std::vector<std::string> car_ids(const std::string& root) {
    std::vector<std::string> cars = named_files(join_path(root, "data/cars"), "CAR", ".RES");
    for (const std::string& c : named_files(join_path(root, "orig"), "CAR", ".RES")) cars.push_back(c);
    // std::unique drops only neighbouring duplicates, so the sort has to come first. A car such as
    // ZUBR found in both folders is then listed once.
    std::sort(cars.begin(), cars.end());
    cars.erase(std::unique(cars.begin(), cars.end()), cars.end());
    return cars;
}

std::vector<std::string> opponent_numbers(const std::string& root) {
    std::vector<std::string> numbers;
    for (const std::string& n : named_files(join_path(root, "data/opp"), "OPP", ".RES"))
        if (n.size() == 1 && n[0] >= '1' && n[0] <= char('0' + kMaxOpponent)) numbers.push_back(n);
    return numbers;
}

// For track OKRUH, car ZUBR with manual gears and opponent 1 in SRNA this gives "core start OKRUH
// / ZUBR manual + opponent OPP1 in SRNA".
std::string core_start_label(const RaceRequest& r) {
    std::string label = "core start " + r.track + " / " + r.car + (r.manual ? " manual" : "");
    if (has_opponent(r)) label += " + opponent OPP" + std::to_string(r.opponent) + " in " + r.oppCar;
    return label;
}

}  // namespace race
