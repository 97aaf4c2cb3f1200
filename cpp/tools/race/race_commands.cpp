// The commands of the race runner.
#include "race_commands.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "input_script.hpp"
#include "message_text.hpp"
#include "race_drive.hpp"
#include "race_files.hpp"
#include "race_report.hpp"
#include "reference_file.hpp"
#include "rivlox/replay_file.hpp"
#include "rivlox/state_hash.hpp"

namespace race {

namespace {

namespace fs = std::filesystem;

// Names read from damaged files may be any bytes; the terminal gets text.
int fail(const std::string& message, int status = kExitBadInput) {
    std::fflush(stdout);
    std::fprintf(stderr, "yelk_race: %s\n", terminal_text(message).c_str());
    return status;
}

void print(const std::string& text) { std::fputs(terminal_text(text).c_str(), stdout); }

std::string ends_cut(const std::string& text, std::string_view suffix) {
    if (text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0)
        return text.substr(0, text.size() - suffix.size());
    return text;
}

std::string file_name(const std::string& path) { return fs::path(path).filename().string(); }

std::string describe_start(const RaceRequest& r, const rivlox::ModeSettings& m) {
    std::string text = "track " + r.track + ", car " + r.car + (r.manual ? ", manual gearbox" : ", automatic gearbox");
    text += r.opponent >= 1 ? ", opponent OPP" + std::to_string(r.opponent) + " in " + r.oppCar : ", no opponent";
    text += "; " + std::to_string(m.substeps_per_frame()) + " sub-steps per frame";
    return text;
}

// The start options over a base request.
RaceRequest request_from(const Options& o, RaceRequest r) {
    if (o.track) r.track = *o.track;
    if (o.car) r.car = *o.car;
    if (o.manual) r.manual = *o.manual;
    if (o.opponent) r.opponent = *o.opponent;
    if (o.oppCar) r.oppCar = *o.oppCar;
    return r;
}

// The start a replay's header names: car, gearbox, opponent and track.
RaceRequest request_of_replay(const rivlox::Replay& replay, const std::vector<std::uint8_t>& rpl) {
    RaceRequest r;
    r.car = rivlox::rpl_car_id(replay.header);
    r.track = rivlox::rpl_header_name(replay.header);
    r.manual = replay.header[rivlox::kRplGearbox] == 0;
    r.opponent = replay.header[rivlox::kRplOpponent];
    if (r.opponent >= 1)
        r.oppCar = rivlox::rpl_car_id(std::span<const std::uint8_t>(replay.header).subspan(rivlox::kRplOpponentCar, 4));
    r.setupByte11 = rpl.size() >= 12 ? rpl[11] : 0;
    return r;
}

// A race driven live, its replay and the replay's check.
struct RaceRun {
    RaceStart start;
    std::vector<std::uint32_t> hashes;
    std::uint32_t endHash = 0;
    std::vector<std::uint8_t> rpl;
    std::vector<std::uint8_t> rpx;
    ReplayCheck check;
};

// Drives the race, prints its report and builds its replay.
int drive(const std::string& root, const RaceRequest& request, const RaceSettings& recorded, int trig,
          const std::vector<std::uint8_t>& inputs, const std::vector<std::uint8_t>& rpx, const std::string& drivenBy,
          bool perFrame, RaceRun& out) {
    std::string error;
    if (!build_race_start(root, request, out.start, error)) return fail(error);
    rivlox::Session session;
    if (!start_race_session(session, out.start, recorded, trig, error)) return fail("start: " + error);
    print("race: " + describe_start(request, recorded.mode) + "\n  driven by " + drivenBy + ": " +
          std::to_string(inputs.size()) + " frames\n");

    FrameCallback each;
    if (perFrame)
        each = [&](std::int32_t f, std::uint8_t input, std::uint32_t hash) {
            print(frame_line(session, f, input, hash) + "\n");
        };
    out.hashes = drive_race(session, inputs, recorded.mode, each);
    out.endHash = session.world ? rivlox::state_hash(*session.world, 0, rivlox::kWholeImage) : 0u;
    print(race_summary(session, std::int32_t(out.hashes.size()), out.hashes.empty() ? 0u : out.hashes.back(),
                       out.endHash));

    out.rpl = rivlox::write_rpl(session.startImage, out.start.track, inputs, &error);
    if (out.rpl.empty()) return fail(error);
    out.rpx = rpx;
    return kExitMatch;
}

// Plays the replay bytes back on a fresh session and compares every frame
// hash and the end hash with the race; kExitMatch when they all agree.
int check_against_race(RaceRun& race, const std::vector<std::uint8_t>& rpl, const std::vector<std::uint8_t>& rpx,
                       int trig) {
    race.check = check_replay(race.start, rpl, rpx, trig);
    if (!race.check.started) return fail("replay check: start: " + race.check.startError);
    const rivlox::ReplayRun& run = race.check.run;
    if (!run.ok) return fail("replay check: the replay did not run: " + run.error, kExitDiffers);
    if (run.frameHashes != race.hashes || run.endHash != race.endHash) {
        std::size_t first = 0;
        while (first < run.frameHashes.size() && first < race.hashes.size() &&
               run.frameHashes[first] == race.hashes[first])
            ++first;
        return fail("replay check: the replay does not reproduce the race (first difference in frame " +
                        std::to_string(first) + ")",
                    kExitDiffers);
    }
    char line[200];
    std::snprintf(line, sizeof line,
                  "  replay check: %d frames in %.2f s, %.0f frames/s at %d sub-steps per frame; every frame hash "
                  "and the end hash as in the race\n",
                  run.framesRun, race.check.seconds, frames_per_second(race.check), run.subSteps);
    print(line);
    if (!run.warnings.empty()) print("  replay warnings: " + run.warnings + "\n");
    return kExitMatch;
}

int save_replay(const std::string& base, const RaceRun& race) {
    std::string error;
    if (!write_file(base + ".RPL", race.rpl, error) || !write_file(base + ".RPX", race.rpx, error)) return fail(error);
    print("  replay saved: " + base + ".RPL (" + std::to_string(race.rpl.size()) + " B) and .RPX (" +
          std::to_string(race.rpx.size()) + " B)\n");
    return kExitMatch;
}

int save_reference(const std::string& path, const RaceRequest& request, int trig, const std::string& source,
                   const RaceRun& race) {
    std::string error;
    const std::string text = write_reference(request, trig, source, race.check.run.frameHashes, race.check.run.endHash);
    if (!write_file(path, text, error)) return fail(error);
    print("  reference written: " + path + "\n");
    return kExitMatch;
}

// The frames' inputs from an input script and the settings, as a replay
// records them, from a settings file (none: the runner's defaults).
int read_race_plan(const std::string& scriptPath, const std::string& settingsPath, std::vector<std::uint8_t>& inputs,
                   RaceSettings& recorded, std::vector<std::uint8_t>& rpx) {
    std::string text, error;
    if (!read_text_file(scriptPath, text, error)) return fail(error);
    if (!parse_input_script(text, inputs, error)) return fail(scriptPath + ": " + error);
    std::string settingsText;
    if (!settingsPath.empty() && !read_text_file(settingsPath, settingsText, error)) return fail(error);
    RaceSettings settings;
    if (!read_race_settings(settingsText, settings, error))
        return fail((settingsPath.empty() ? "" : settingsPath + ": ") + error);
    if (!as_recorded(settings, recorded, rpx, error)) return fail(error);
    return kExitMatch;
}

int script_race(const Options& o, const std::string& root) {
    std::vector<std::uint8_t> inputs, rpx;
    RaceSettings recorded;
    if (const int status = read_race_plan(o.script, o.settings, inputs, recorded, rpx)) return status;

    const RaceRequest request = request_from(o, RaceRequest{});
    RaceRun race;
    if (const int status = drive(root, request, recorded, o.trig, inputs, rpx, o.script, o.perFrame, race))
        return status;
    if (const int status = check_against_race(race, race.rpl, race.rpx, o.trig)) return status;
    if (!o.save.empty())
        if (const int status = save_replay(o.save, race)) return status;
    if (!o.writeRef.empty()) {
        const std::string source = o.source.value_or("yelk_race --script " + file_name(o.script));
        return save_reference(o.writeRef, request, o.trig, source, race);
    }
    return kExitMatch;
}

int replay_race(const Options& o, const std::string& root) {
    const std::string base = ends_cut(ends_cut(o.replay, ".RPL"), ".rpl");
    std::vector<std::uint8_t> rpl, rpx;
    std::string error;
    if (!read_file(base + ".RPL", rpl, error)) return fail(error);
    // A replay without an extension is a plain classic replay.
    read_file(base + ".RPX", rpx, error);
    rivlox::Replay replay;
    if (!rivlox::parse_rpl(rpl.data(), rpl.size(), replay, &error)) return fail(base + ".RPL: " + error);
    const rivlox::ReplayExt ext = rivlox::parse_rpx(rpx.data(), rpx.size());
    RaceSettings recorded;
    recorded.mode = rivlox::mode_settings_from_rpx(ext);
    recorded.physActive = ext.phys_active;
    if (!recorded.mode.on || !recorded.mode.float_)
        return fail(base + ": the replay has no extension of the new mode with the floating-point physics");

    const RaceRequest request = request_from(o, request_of_replay(replay, rpl));
    RaceRun race;
    if (const int status =
            drive(root, request, recorded, o.trig, replay.inputs, rpx, "the replay " + base + ".RPL", o.perFrame, race))
        return status;
    // The replay as read, not as written again: the check plays the file.
    if (const int status = check_against_race(race, rpl, rpx, o.trig)) return status;
    if (!o.writeRef.empty()) {
        const std::string source = o.source.value_or("yelk_race --replay " + file_name(base));
        return save_reference(o.writeRef, request, o.trig, source, race);
    }
    return kExitMatch;
}

// One reference: its line, and whether it matched.
struct CheckOutcome {
    bool counted = false;      // the reference was read, its race started and its replay run
    bool matched = false;
    bool coreStart = false;
    std::int32_t frames = 0;
    double seconds = 0.0;
};

CheckOutcome check_reference(const std::string& root, const std::string& refPath) {
    CheckOutcome outcome;
    const std::string base = ends_cut(refPath, ".ref.json");
    const std::string name = file_name(base);
    std::string text, error;
    // A reference that cannot be read or started is bad input: its line
    // goes to standard error.
    if (!read_text_file(base + ".ref.json", text, error)) {
        fail(name + ": chybí .ref.json (" + error + ")");
        return outcome;
    }
    Reference ref;
    if (!parse_reference(text, ref, error)) {
        fail(name + ": chybný .ref.json (" + error + ")");
        return outcome;
    }
    std::vector<std::uint8_t> rpl, rpx;
    read_file(base + ".RPL", rpl, error);
    read_file(base + ".RPX", rpx, error);

    rivlox::Session session;
    std::string label;
    if (ref.coreStart) {
        RaceRequest request = ref.request;
        request.setupByte11 = rpl.size() >= 12 ? rpl[11] : 0;
        RaceStart start;
        std::string sessionError;
        const bool built = build_race_start(root, request, start, error);
        if (!built || !session.start(start.image, start.layer, "", &sessionError)) {
            fail(name + ": start jádra " + request.track + " / " + request.car + ": " + (built ? "" : error) +
                 utf8_message(sessionError));
            return outcome;
        }
        label = core_start_label(request);
        outcome.coreStart = true;
    } else {
        const std::string startDir = join_path(root, "data/start");
        if (!session.start_from_files(join_path(startDir, ref.track + ".mem"),
                                      join_path(startDir, ref.track + ".layer.json"), "", &error)) {
            fail(name + ": start " + ref.track + ": " + utf8_message(error));
            return outcome;
        }
        label = "snímek " + ref.track;
    }

    ReplayCheck check;
    run_timed_replay(session, rpl, rpx, ref.trig, check);
    const Comparison c = compare_with_reference(ref, check.run);
    print(reference_line(name, ref.source, label, c, check.run, check.seconds * 1000.0) + "\n");
    outcome.counted = true;
    outcome.matched = c.match;
    outcome.frames = check.run.framesRun;
    outcome.seconds = check.seconds;
    return outcome;
}

int check_references(const std::string& root, const std::vector<std::string>& paths) {
    int replays = 0, coreStarts = 0, frames = 0;
    double seconds = 0.0;
    bool all = true, loaded = true;
    for (const std::string& path : paths) {
        const CheckOutcome o = check_reference(root, path);
        all = all && o.matched;
        loaded = loaded && o.counted;
        replays += o.counted ? 1 : 0;
        coreStarts += o.counted && o.coreStart ? 1 : 0;
        frames += o.frames;
        seconds += o.seconds;
    }
    print("celkem " + std::to_string(replays) + " replayů, z toho " + std::to_string(coreStarts) +
          " se startem jádra z .TRK + auta\n");
    if (seconds > 0.0) {
        char line[160];
        std::snprintf(line, sizeof line, "%d frames replayed in %.2f s: %.0f frames/s\n", frames, seconds,
                      frames / seconds);
        print(line);
    }
    if (!loaded) return kExitBadInput;
    return all && replays == int(paths.size()) && replays > 0 ? kExitMatch : kExitDiffers;
}

// Every YKREF_*.ref.json of data/replays, ordered by name ignoring the case
// of ASCII letters.
int check_all(const std::string& root) {
    const std::string dir = join_path(root, "data/replays");
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        if (it->is_regular_file(ec) && n.size() > 9 + 6 && n.compare(0, 6, "YKREF_") == 0 &&
            n.compare(n.size() - 9, 9, ".ref.json") == 0)
            names.push_back(n.substr(0, n.size() - 9));
    }
    const auto lower = [](std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        return s;
    };
    std::stable_sort(names.begin(), names.end(),
                     [&](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
    if (names.empty()) return fail("no YKREF_*.ref.json in " + dir);
    std::vector<std::string> paths;
    for (const std::string& n : names) paths.push_back(join_path(dir, n + ".ref.json"));
    return check_references(root, paths);
}

int demo(const std::string& root, const RunnerPaths& paths) {
    const std::string replays = join_path(root, "data/replays");
    const std::string base = join_path(replays, kDemoReference);
    std::string text, error;
    Reference ref;
    if (!read_text_file(base + ".ref.json", text, error)) return fail(error);
    if (!parse_reference(text, ref, error)) return fail(base + ".ref.json: " + error);
    if (!ref.coreStart) return fail(base + ".ref.json: the demo needs a core start");
    // The demo's settings file is optional: without it the runner's defaults.
    const std::string settingsPath = file_exists(base + ".settings.json") ? base + ".settings.json" : "";
    std::vector<std::uint8_t> inputs, rpx;
    RaceSettings recorded;
    if (const int status = read_race_plan(base + ".script", settingsPath, inputs, recorded, rpx)) return status;

    print("Yelk Rally race runner: the demo race\n");
    RaceRun race;
    if (const int status = drive(root, ref.request, recorded, ref.trig, inputs, rpx, base + ".script", false, race))
        return status;
    const std::string saved = join_path(paths.outputDir, kDemoReference);
    if (const int status = save_replay(saved, race)) return status;

    // The check plays the replay as saved on disk.
    std::vector<std::uint8_t> rpl;
    if (!read_file(saved + ".RPL", rpl, error) || !read_file(saved + ".RPX", rpx, error)) return fail(error);
    if (const int status = check_against_race(race, rpl, rpx, ref.trig)) return status;
    const Comparison c = compare_with_reference(ref, race.check.run);
    print("  reference " + base + ".ref.json:\n  " +
          reference_line(kDemoReference, ref.source, core_start_label(ref.request), c, race.check.run,
                         race.check.seconds * 1000.0) +
          "\n");
    if (!c.match) {
        print(c.firstDifference >= 0
                  ? "result: DIFFERENT - the core no longer reproduces the reference from frame " +
                        std::to_string(c.firstDifference) + " on\n"
                  : "result: DIFFERENT - the replay check does not match the reference\n");
        return kExitDiffers;
    }
    print("result: MATCH - the saved replay reproduces the race, and the race reproduces the committed reference "
          "bit for bit (" + std::to_string(race.check.run.framesRun) + " frame hashes and the end hash)\n");
    return kExitMatch;
}

}  // namespace

int run_command(const Options& o, const RunnerPaths& paths) {
    const std::string root = find_data_root(o.root, paths.builtInRoot);
    switch (o.command) {
        case Command::Help: print(help_text()); return kExitMatch;
        case Command::Demo: return demo(root, paths);
        case Command::Script: return script_race(o, root);
        case Command::Replay: return replay_race(o, root);
        case Command::Check: return check_references(root, o.checks);
        case Command::CheckAll: return check_all(root);
        case Command::None: break;
    }
    return fail("nothing to do (see --help)");
}

}  // namespace race
