// The core start of a race from the data root's classic files, and the start
// from a saved snapshot.
#include "race_start.hpp"

#include <algorithm>

#include "data_files.hpp"
#include "message_text.hpp"
#include "race_files.hpp"
#include "rivlox/track_check.hpp"
#include "rivlox/track_setup.hpp"

namespace race {

namespace {

// An opponent number outside 1 to kMaxOpponent counts as no opponent, not as an error: 0 and
// kMaxOpponent + 1 both give a race without one. The name checks, the file lookups, the set-up
// input and the messages ask here, so they agree on whether `oppCar` matters.
bool has_opponent(const RaceRequest& r) { return r.opponent >= 1 && r.opponent <= kMaxOpponent; }

// "start OKRUH / ZUBR[ + opponent 1]: <the set-up's message> (code N)"; the
// message is the core's own text.
std::string setup_refusal(const RaceRequest& r, const std::string& text, int code) {
    std::string message = "start " + r.track + " / " + r.car;
    if (has_opponent(r)) message += " + opponent " + std::to_string(r.opponent);
    // A refusal without a message of its own falls back to the core's status text for the code, so
    // the colon is followed by a reason where the core has one.
    message += ": " + (text.empty() ? std::string(rivlox::track_status_text(code)) : text);
    message += " (code " + std::to_string(code) + ")";
    return message;
}

// `whose` is the role put into the message ("car id" or "opponent car id"), so one check serves
// both cars. The id later becomes part of a file name, CAR<id>.RES, which is why its characters
// are restricted as well as its length.
bool check_car_id(const std::string& id, const char* whose, std::string& error) {
    if (id.size() == 4 && plain_name(id)) return true;
    error = std::string("bad ") + whose + " " + quoted_text(id) + ": 4 letters, digits, '_' or '-'";
    return false;
}

// On success `r.track` is replaced by the spelling the lookup found. The layer lookup, the set-up
// input and the messages that follow use that spelling, so this has to run before them. On failure
// the request keeps the name as asked and the message lists the tracks there are.
bool find_track(const std::string& root, RaceRequest& r, std::string& path, std::string& error) {
    const std::string folder = join_path(root, "data/tracks");
    std::string spelled;
    if (!find_named_file(folder, "", r.track, ".TRK", path, spelled)) {
        error = "no track " + quoted_text(r.track) + " in " + folder + " (tracks: " + name_list(track_names(root)) +
                ")";
        return false;
    }
    r.track = spelled;
    return true;
}

// Serves the player's car and the opponent's alike: `car` is the request's own field and takes the
// spelling found, while `whose` tells the two apart in the message. An empty path from
// find_car_file means that neither folder has the resource.
bool find_car(const std::string& root, std::string& car, const char* whose, std::string& path, std::string& error) {
    std::string spelled;
    path = find_car_file(root, car, spelled);
    if (!path.empty()) {
        car = spelled;
        return true;
    }
    error = std::string("no ") + whose + " " + quoted_text(car) + " (CAR" + car + ".RES) in " +
            join_path(root, "data/cars") + " (cars: " + name_list(car_ids(root)) + ")";
    return false;
}

// Unlike the track and car lookups this drops the spelling found: the request holds a number, so
// there is no name to correct.
bool find_opponent(const std::string& root, std::int32_t n, std::string& path, std::string& error) {
    const std::string folder = join_path(root, "data/opp");
    std::string spelled;
    if (find_named_file(folder, "OPP", std::to_string(n), ".RES", path, spelled)) return true;
    error = "no opponent OPP" + std::to_string(n) + ".RES in " + folder + " (opponents: " +
            name_list(opponent_numbers(root)) + ")";
    return false;
}

// The layer goes to the core as the file's bytes stand, as any other start
// of the same snapshot would hand it over.
bool read_layer_file(const std::string& path, std::string& layer, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!read_file(path, bytes, error, kMaxLayerBytes)) return false;
    layer.assign(bytes.begin(), bytes.end());
    return true;
}

// A missing layer is no failure: the race then has no custom scene.
bool read_layer(const std::string& startDir, const std::string& track, std::string& layer, std::string& error) {
    std::string path, spelled;
    // The track's own layer wins, and DEFAULT is tried only when there is none. A layer file that
    // is found but cannot be read, or is over the size cap, still fails the start instead of
    // falling back.
    if (!find_named_file(startDir, "", track, ".layer.json", path, spelled) &&
        !find_named_file(startDir, "", "DEFAULT", ".layer.json", path, spelled)) {
        layer.clear();
        return true;
    }
    return read_layer_file(path, layer, error);
}

}  // namespace

// Track and snapshot names: 1 to 8 characters, as a replay header holds them.
bool check_track_name(const std::string& name, std::string& error) {
    if (name.size() <= 8 && plain_name(name)) return true;
    error = "bad track name " + quoted_text(name) + ": 1 to 8 letters, digits, '_' or '-'";
    return false;
}

bool check_snapshot_name(const std::string& name, std::string& error) {
    if (name.size() <= 64 && plain_name(name)) return true;
    error = "bad start image name " + quoted_text(name) + ": 1 to 64 letters, digits, '_' or '-'";
    return false;
}

// The opponent's car id is checked only when there is an opponent, so a malformed `oppCar` does
// not stop a race without one.
bool check_start_names(const RaceRequest& r, std::string& error) {
    if (!check_track_name(r.track, error) || !check_car_id(r.car, "car id", error)) return false;
    return !has_opponent(r) || check_car_id(r.oppCar, "opponent car id", error);
}

std::string find_car_file(const std::string& root, const std::string& car, std::string& spelled) {
    std::string path;
    if (find_named_file(join_path(root, "orig"), "CAR", car, ".RES", path, spelled)) return path;
    if (find_named_file(join_path(root, "data/cars"), "CAR", car, ".RES", path, spelled)) return path;
    return {};
}

// Checks the names before they become paths, finds the files, reads them, then hands it all to the
// core's set-up. `r` is changed on the way: its names take the spellings found, even when a later
// step fails. `out` is written only after the set-up has succeeded, so a failed call leaves it as
// it was.
bool build_race_start(const std::string& root, RaceRequest& r, RaceStart& out, std::string& error) {
    if (!check_start_names(r, error)) return false;

    const std::string startDir = join_path(root, "data/start");
    rivlox::Image base;
    std::string trackPath, carPath, oppPath, oppCarPath;
    if (!read_file(join_path(startDir, "DEFAULT.mem"), base, error)) {
        error += " (the base memory image)";
        return false;
    }
    if (!find_track(root, r, trackPath, error) || !find_car(root, r.car, "car", carPath, error)) return false;
    // Opponent files are looked up only for a race with an opponent, so a data root without
    // data/opp can still start the others.
    if (has_opponent(r) && (!find_opponent(root, r.opponent, oppPath, error) ||
                            !find_car(root, r.oppCar, "opponent car", oppCarPath, error)))
        return false;

    rivlox::TrackSetupInput input;
    if (!read_file(trackPath, input.track, error) || !read_file(carPath, input.car_res, error)) return false;
    input.track_name = r.track;
    input.car_id = r.car;
    input.manual = r.manual;
    if (has_opponent(r)) {
        if (!read_file(oppPath, input.opp_res, error) || !read_file(oppCarPath, input.opp_car_res, error))
            return false;
        input.opponent = r.opponent;
        input.opp_car_id = r.oppCar;
        // Set-up byte 11 reaches the core only together with an opponent; otherwise the value in
        // the request is not passed on and the input keeps its default.
        input.opp_value = r.setupByte11;
    }
    std::string layer;
    if (!read_layer(startDir, r.track, layer, error)) return false;

    rivlox::Image image;
    std::string message;
    // Any code but 0 is a refusal. The core's message is converted to UTF-8 before it joins the
    // error line.
    const int code = rivlox::track_setup(base, input, image, &message);
    if (code != 0) {
        error = setup_refusal(r, utf8_message(message), code);
        return false;
    }
    out.image = std::move(image);
    out.layer = std::move(layer);
    // The track bytes can be moved out only now, because track_setup reads them from `input`.
    out.track = std::move(input.track);
    return true;
}

// The saved image goes to the session as it was read, with no track_setup in between. Its layer is
// required, unlike in a core start, where a missing one means an empty scene: there is no fallback
// to DEFAULT here, so an image without its own layer file is refused.
bool start_from_snapshot(const std::string& root, const std::string& name, rivlox::Session& session,
                         std::string& error) {
    if (!check_snapshot_name(name, error)) return false;
    const std::string startDir = join_path(root, "data/start");
    std::string imagePath, spelled;
    if (!find_named_file(startDir, "", name, ".mem", imagePath, spelled)) {
        error = "no start image " + quoted_text(name) + ".mem in " + startDir + " (start images: " +
                name_list(named_files(startDir, "", ".mem")) + ")";
        return false;
    }
    rivlox::Image image;
    std::string layer, layerPath, layerSpelled;
    if (!read_file(imagePath, image, error)) return false;
    // The layer is looked up by the spelling found for the image, not by the name asked for, so
    // the two files belong together.
    if (!find_named_file(startDir, "", spelled, ".layer.json", layerPath, layerSpelled)) {
        error = "cannot read " + join_path(startDir, spelled + ".layer.json") + " (the start image's layer)";
        return false;
    }
    if (!read_layer_file(layerPath, layer, error)) return false;
    std::string message;
    if (!session.start(image, layer, "", &message)) {
        error = "start " + spelled + ": " + utf8_message(message);
        return false;
    }
    return true;
}

std::vector<std::string> track_names(const std::string& root) {
    return named_files(join_path(root, "data/tracks"), "", ".TRK");
}

// Merges the two folders find_car_file searches. unique drops only neighbouring duplicates, so the
// sort must come first: a ZUBR in both orig and data/cars is then listed once.
std::vector<std::string> car_ids(const std::string& root) {
    std::vector<std::string> cars = named_files(join_path(root, "data/cars"), "CAR", ".RES");
    for (const std::string& c : named_files(join_path(root, "orig"), "CAR", ".RES")) cars.push_back(c);
    std::sort(cars.begin(), cars.end());
    cars.erase(std::unique(cars.begin(), cars.end()), cars.end());
    return cars;
}

std::vector<std::string> opponent_numbers(const std::string& root) {
    std::vector<std::string> numbers;
    // Keeps only single digits from 1 to kMaxOpponent, the numbers has_opponent accepts; a file
    // OPP10.RES is left out of the list. The comparison by character relies on kMaxOpponent being
    // at most 9.
    for (const std::string& n : named_files(join_path(root, "data/opp"), "OPP", ".RES"))
        if (n.size() == 1 && n[0] >= '1' && n[0] <= char('0' + kMaxOpponent)) numbers.push_back(n);
    return numbers;
}

// For example "core start OKRUH / ZUBR manual + opponent OPP1 in SRNA". The names are printed as
// the request holds them, so after build_race_start they show the spellings found.
std::string core_start_label(const RaceRequest& r) {
    std::string label = "core start " + r.track + " / " + r.car + (r.manual ? " manual" : "");
    if (has_opponent(r)) label += " + opponent OPP" + std::to_string(r.opponent) + " in " + r.oppCar;
    return label;
}

}  // namespace race
