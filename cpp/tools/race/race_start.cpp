// The core start of a race from the data root's classic files.
#include "race_start.hpp"

#include "race_files.hpp"
#include "rivlox/track_check.hpp"
#include "rivlox/track_setup.hpp"

namespace race {

namespace {

bool read_start_file(const std::string& path, std::vector<std::uint8_t>& out, std::string& error,
                     const char* note = "") {
    std::string ignored;
    if (read_file(path, out, ignored)) return true;
    error = "nelze číst " + path + note;
    return false;
}

// "start %s / %s: %s (kód %d)", or with an opponent
// "start %s / %s + soupeř %d: %s (kód %d)".
std::string setup_refusal(const RaceRequest& r, const std::string& text, int code) {
    std::string message = "start " + r.track + " / " + r.car;
    if (r.opponent >= 1) message += " + soupeř " + std::to_string(r.opponent);
    message += ": " + (text.empty() ? std::string(rivlox::track_status_text(code)) : text);
    message += " (kód " + std::to_string(code) + ")";
    return message;
}

// Names become parts of file names: only letters, digits, '_' and '-', so a
// name from a reference file or the command line cannot lead elsewhere.
bool plain_name(const std::string& name) {
    for (const char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

std::string find_car_file(const std::string& root, const std::string& car) {
    const std::string preferred = join_path(root, "orig/CAR" + car + ".RES");
    if (file_exists(preferred)) return preferred;
    return join_path(root, "data/cars/CAR" + car + ".RES");
}

bool build_race_start(const std::string& root, const RaceRequest& r, RaceStart& out, std::string& error) {
    const std::string startDir = join_path(root, "data/start");
    if (r.track.empty() || r.track.size() > 8 || !plain_name(r.track)) {
        error = "chybné jméno tratě: " + r.track;
        return false;
    }
    if (r.car.size() != 4 || !plain_name(r.car)) {
        error = "chybné auto (4 znaky): " + r.car;
        return false;
    }
    rivlox::Image base;
    if (!read_start_file(join_path(startDir, "DEFAULT.mem"), base, error, " (základní paměť hry)")) return false;

    rivlox::TrackSetupInput input;
    if (!read_start_file(join_path(root, "data/tracks/" + r.track + ".TRK"), input.track, error)) return false;
    if (!read_start_file(find_car_file(root, r.car), input.car_res, error)) return false;
    input.track_name = r.track;
    input.car_id = r.car;
    input.manual = r.manual;
    if (r.opponent >= 1) {
        if (r.oppCar.size() != 4 || !plain_name(r.oppCar)) {
            error = "chybné auto soupeře (4 znaky): " + r.oppCar;
            return false;
        }
        if (!read_start_file(join_path(root, "data/opp/OPP" + std::to_string(r.opponent) + ".RES"), input.opp_res,
                             error))
            return false;
        if (!read_start_file(find_car_file(root, r.oppCar), input.opp_car_res, error)) return false;
        input.opponent = r.opponent;
        input.opp_car_id = r.oppCar;
        input.opp_value = r.setupByte11;
    }

    // A missing layer is no failure: the race then has no custom scene.
    std::vector<std::uint8_t> layer;
    std::string ignored;
    if (!read_file(join_path(startDir, r.track + ".layer.json"), layer, ignored))
        read_file(join_path(startDir, "DEFAULT.layer.json"), layer, ignored);

    rivlox::Image image;
    std::string message;
    const int code = rivlox::track_setup(base, input, image, &message);
    if (code != 0) {
        error = setup_refusal(r, message, code);
        return false;
    }
    out.image = std::move(image);
    out.layer.assign(layer.begin(), layer.end());
    out.track = std::move(input.track);
    return true;
}

std::string core_start_label(const RaceRequest& r) {
    std::string label = "start jádra " + r.track + " / " + r.car + (r.manual ? " ruční" : "");
    if (r.opponent >= 1) label += " + soupeř OPP" + std::to_string(r.opponent) + " v " + r.oppCar;
    return label;
}

}  // namespace race
