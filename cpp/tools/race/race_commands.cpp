// The commands of the race runner.
#include "race_commands.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "input_script.hpp"
#include "race_drive.hpp"
#include "race_report.hpp"
#include "reference_check.hpp"
#include "reference_write.hpp"
#include "rivlox/data_files.hpp"
#include "rivlox/message_text.hpp"
#include "rivlox/race_files.hpp"
#include "rivlox/reference_file.hpp"
#include "rivlox/replay_file.hpp"
#include "rivlox/state_hash.hpp"
#include "runner_files.hpp"

namespace race {

namespace {

namespace fs = std::filesystem;

// Names read from damaged files may be any bytes; the terminal gets text.
int fail(const std::string& message, int status = kExitBadInput) {
    // Standard output is buffered, so it is flushed first; otherwise the error line could appear
    // ahead of report text printed earlier when both streams go to the same place.
    std::fflush(stdout);
    std::fprintf(stderr, "yelk_race: %s\n", terminal_text(message).c_str());
    // The status is handed back so that a caller can report and leave in one statement, return
    // fail(...). The default is 2, bad input.
    return status;
}

// Uses the same channel and flush order as fail, but returns no status: the caller carries on with
// the race.
void warn(const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "yelk_race: warning: %s\n", terminal_text(message).c_str());
}

// Adds no line end of its own, so each caller puts the "\n" into its text.
void print(const std::string& text) { std::fputs(terminal_text(text).c_str(), stdout); }

// Keeps the folder out of the source text that a written reference stores: "runs/a.script" becomes
// "a.script".
std::string file_name(const std::string& path) { return fs::path(path).filename().string(); }

std::string describe_start(const RaceRequest& r, const rivlox::ModeSettings& m) {
    std::string text = "track " + r.track + ", car " + r.car + (r.manual ? ", manual gearbox" : ", automatic gearbox");
    // An opponent number outside 1 to kMaxOpponent is reported as no opponent, and the car in
    // oppCar is then not named.
    text += r.opponent >= 1 && r.opponent <= kMaxOpponent
                ? ", opponent OPP" + std::to_string(r.opponent) + " in " + r.oppCar
                : ", no opponent";
    text += "; " + std::to_string(m.substeps_per_frame()) + " sub-steps per frame";
    return text;
}

// The start options over a base request.
RaceRequest request_from(const Options& o, RaceRequest r) {
    // An option that was not given leaves the base value alone. The base is a default request for
    // a script race and the replay's header for a replay race, so one option can change a single
    // part of a recorded start.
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
    // The header stores the gearbox the other way round from the request: byte 0 means manual, any
    // other value automatic.
    r.manual = replay.header[rivlox::kRplGearbox] == 0;
    r.opponent = replay.header[rivlox::kRplOpponent];
    if (r.opponent >= 1)
        r.oppCar = rivlox::rpl_car_id(std::span<const std::uint8_t>(replay.header).subspan(rivlox::kRplOpponentCar, 4));
    // Taken from the raw file bytes, not the parsed header. Index 11 needs at least 12 bytes; a
    // shorter file gives 0.
    r.setupByte11 = rpl.size() >= 12 ? rpl[11] : 0;
    return r;
}

// A race driven live, its replay and the replay's check.
struct RaceRun {
    RaceStart start;
    // One hash per driven frame, in frame order; the replay check must produce the same list.
    std::vector<std::uint32_t> hashes;
    // Taken once after the last frame over the whole image, while the frame hashes stop at
    // kFrameHashEnd.
    std::uint32_t endHash = 0;
    std::vector<std::uint8_t> rpl;
    std::vector<std::uint8_t> rpx;
    // Filled by check_against_race. print_match and save_reference read their frame count and
    // hashes from here, so they have to come after it.
    ReplayCheck check;
};

// Where a race's inputs and replay come from.
struct RacePlan {
    RaceRequest request;
    RaceSettings recorded;  // the settings as the replay keeps them
    // The same value must reach the live session, the fit test and the replay check, or they would
    // not be running the same race.
    int trig = 0;
    std::vector<std::uint8_t> inputs;
    std::vector<std::uint8_t> rpx;
    // Not owned: the bytes must outlive the plan. replay_race points it at a local vector that
    // lives until the race is over.
    const std::vector<std::uint8_t>* replayFile = nullptr;  // a replay as read; none: written from the race
    // Names the origin of the inputs, a script path or a replay, in the report and in the error
    // for a replay that does not fit.
    std::string drivenBy;
};

// Builds the start and the race's replay, and refuses a replay that cannot
// run on that start before anything is raced: only the race itself can then
// differ from its replay.
int prepare_race(const std::string& root, RacePlan& plan, RaceRun& out) {
    std::string error;
    if (!build_race_start(root, plan.request, out.start, error)) return fail(error);
    for (const std::string& warning : out.start.warnings) warn(warning);
    // A replay read from disk is kept byte for byte, so the later check plays that file. A
    // scripted race has none yet, so one is written from its inputs before the race is driven.
    if (plan.replayFile) {
        out.rpl = *plan.replayFile;
    } else {
        out.rpl = rivlox::write_rpl(out.start.image, out.start.track, plan.inputs, &error);
        // An empty result is how write_rpl reports failure. The reason comes from the core, so it
        // is converted to UTF-8 before it is printed.
        if (out.rpl.empty()) return fail(utf8_message(error));
    }
    out.rpx = plan.rpx;
    // Plays the whole replay once on a throwaway session. A failure here is bad input (status 2);
    // after this point a replay that does not run counts as a difference (status 1).
    if (!replay_fits_start(out.start, out.rpl, out.rpx, plan.trig, error, plan.recorded.fixed)) {
        // The two messages separate the causes: a replay file that does not suit the chosen start,
        // or a start that cannot play the replay just written for it.
        const std::string label = core_start_label(plan.request);
        return fail(plan.replayFile ? plan.drivenBy + " cannot run on " + label + ": " + error
                                    : label + ": the start cannot run its own replay: " + error);
    }
    return kExitMatch;
}

// Drives the race and prints its report.
int drive(const std::string& root, RacePlan& plan, bool perFrame, RaceRun& out) {
    // kExitMatch is 0, so any nonzero status is a failure that has already been printed; it is
    // passed up unchanged. The other commands chain their steps in the same way.
    if (const int status = prepare_race(root, plan, out)) return status;
    std::string error;
    rivlox::Session session;
    if (!start_race_session(session, out.start, plan.recorded, plan.trig, error)) return fail("start: " + error);
    print("race: " + describe_start(plan.request, plan.recorded.mode) + "\n  driven by " + plan.drivenBy + ": " +
          std::to_string(plan.inputs.size()) + " frames\n");
    print("  physics the runner fixes: " + fixed_physics_text(plan.recorded.fixed) + "\n");
    if (!plan.recorded.switched.empty()) {
        std::string names;
        // The separator depends on whether names is still empty, so two keys a and b come out as
        // "a", "b" with no leading comma.
        for (const std::string& key : plan.recorded.switched) names += (names.empty() ? "\"" : ", \"") + key + "\"";
        print("  switched by the settings: " + names +
              "; no replay holds these keys, so a replay player plays this race with the runner's values, and "
              "the replay check plays it with the switched ones\n");
    }

    // Left empty unless per-frame output was asked for; drive_race tests it before calling.
    FrameCallback each;
    if (perFrame)
        each = [&](std::int32_t f, std::uint8_t input, std::uint32_t hash) {
            // The callback runs right after the frame's step, so the session it reads holds the
            // state that belongs to this hash.
            print(frame_line(session, f, input, hash) + "\n");
        };
    out.hashes = drive_race(session, plan.inputs, plan.recorded.mode, each);
    // Must follow drive_race, since it hashes the state the last frame left behind. A session
    // without a world gives 0.
    out.endHash = session.world ? rivlox::incremental_state_hash(*session.world, 0, rivlox::kWholeImage) : 0u;
    // A race without frames has no last hash, so 0 is passed instead of calling back() on an empty
    // vector.
    print(race_summary(session, std::int32_t(out.hashes.size()), out.hashes.empty() ? 0u : out.hashes.back(),
                       out.endHash));
    return kExitMatch;
}

// Reports on both streams: the reason as an error line, then a result line on standard output, so
// the report there also ends with a verdict. The status is 1, unlike the 2 of a plain fail.
int differs(const std::string& why) {
    fail("replay check: " + why, kExitDiffers);
    print("result: DIFFERENT - " + why + "\n");
    return kExitDiffers;
}

// Plays the replay bytes back on a fresh session and compares every frame
// hash and the end hash with the race; kExitMatch when they all agree.
int check_against_race(RaceRun& race, const std::vector<std::uint8_t>& rpl, const std::vector<std::uint8_t>& rpx,
                       int trig, const rivlox::FixedPhysics& fixed) {
    // Uses the start already built for the race, so a difference cannot come from building it a
    // second time.
    race.check = check_replay(race.start, rpl, rpx, trig, fixed);
    // A session that never started says nothing about the replay, so this is bad input and not a
    // difference.
    if (!race.check.started) return fail("replay check: start: " + race.check.startError);
    const rivlox::ReplayRun& run = race.check.run;
    if (!run.ok) return differs("the replay did not run: " + run.error);
    // Comparing the vectors also compares their lengths, so a replay that stops early differs even
    // if all its frames agree.
    if (run.frameHashes != race.hashes || run.endHash != race.endHash) {
        // Counts the leading frames that agree, up to the shorter list. With 100 race frames and
        // 90 equal replay frames it gives 90. If all 100 agree and just the end hash differs it
        // gives 100, one past the last frame, as frames count from 0.
        std::size_t first = 0;
        while (first < run.frameHashes.size() && first < race.hashes.size() &&
               run.frameHashes[first] == race.hashes[first])
            ++first;
        return differs("the replay does not reproduce the race (first difference in frame " + std::to_string(first) +
                       ")");
    }
    char line[200];
    std::snprintf(line, sizeof line,
                  "  replay check: %d frames in %.2f s, %.0f frames/s at %d sub-steps per frame; every frame hash "
                  "and the end hash as in the race\n",
                  run.framesRun, race.check.seconds, frames_per_second(race.check), run.subSteps);
    print(line);
    // These warnings are information for the reader; the status stays a match because all hashes
    // have already agreed.
    if (!run.warnings.empty()) print("  not reproduced by the replay: " + warning_list(run.warnings) + "\n");
    return kExitMatch;
}

void print_match(const char* what, const RaceRun& race) {
    print(std::string("result: MATCH - ") + what + " reproduces the race bit for bit (" +
          std::to_string(race.check.run.framesRun) + " frame hashes and the end hash)\n");
}

int save_replay(const std::string& base, const RaceRun& race) {
    std::string error;
    // The RPX is not attempted when the RPL fails. If the RPX fails, the RPL already written stays
    // on disk.
    if (!write_file(base + ".RPL", race.rpl, error) || !write_file(base + ".RPX", race.rpx, error)) return fail(error);
    print("  replay saved: " + base + ".RPL (" + std::to_string(race.rpl.size()) + " B) and .RPX (" +
          std::to_string(race.rpx.size()) + " B)\n");
    return kExitMatch;
}

int save_reference(const std::string& path, const RaceRequest& request, int trig, const std::string& source,
                   const RaceRun& race) {
    std::string error;
    // The hashes come from the replay check, not the live race. Both callers get here after
    // check_against_race succeeded, so the two sets are equal.
    const std::string text = write_reference(request, trig, source, race.check.run.frameHashes, race.check.run.endHash);
    if (!write_file(path, text, error)) return fail(error);
    print("  reference written: " + path + "\n");
    return kExitMatch;
}

// The frames' inputs from an input script and the settings, as a replay
// records them, from a settings file (none: the runner's defaults, with the
// tyre model off when `classic`). Settings the race will not follow as
// written are named in one warning.
int read_race_plan(const std::string& scriptPath, const std::string& settingsPath, bool classic, RacePlan& plan) {
    std::string text, error;
    // The read is given a size limit, as are the settings and reference files below.
    if (!read_text_file(scriptPath, text, error, kMaxScriptBytes)) return fail(error);
    if (!parse_input_script(text, plan.inputs, error)) return fail(scriptPath + ": " + error);
    // Stays empty when no settings file is named, and the empty text then goes through the same
    // reader as a file would.
    std::string settingsText;
    if (!settingsPath.empty() && !read_text_file(settingsPath, settingsText, error, kMaxSettingsBytes))
        return fail(error);
    // Prefixes messages with the settings path; without a file there is no path to blame and the
    // prefix is empty.
    const std::string where = settingsPath.empty() ? "" : settingsPath + ": ";
    RaceSettings settings;
    if (!read_race_settings(settingsText, settings, error, classic)) return fail(where + error);
    // Fills both the settings the race is driven with and the RPX bytes that carry them. Driving
    // with the values as recorded, not as written in the file, is what lets the replay reproduce
    // the race.
    if (!as_recorded(settings, plan.recorded, plan.rpx, error)) return fail(where + error);
    if (const std::string changes = recorded_settings_changes(settingsText, plan.recorded); !changes.empty())
        warn(where + "the race differs from the settings: " + changes);
    plan.drivenBy = scriptPath;
    return kExitMatch;
}

int script_race(const Options& o, const std::string& root) {
    RacePlan plan;
    if (const int status = read_race_plan(o.script, o.settings, o.classic, plan)) return status;
    // The options are laid over a default request, so a script race needs none of them.
    plan.request = request_from(o, RaceRequest{});
    plan.trig = o.trig;
    // A reference is checked with the runner's fixed physics, which a race
    // that switches them does not reproduce.
    if (!o.writeRef.empty() && !plan.recorded.switched.empty())
        return fail("--write-ref: the settings switch physics the runner fixes (" + plan.recorded.switched.front() +
                    "), and a reference is checked with the fixed values");
    // The order matters from here on: the race is driven, then checked, and files are saved last.
    // A race its own replay does not reproduce leaves no replay and no reference behind.
    RaceRun race;
    if (const int status = drive(root, plan, o.perFrame, race)) return status;
    if (const int status = check_against_race(race, race.rpl, race.rpx, o.trig, plan.recorded.fixed)) return status;
    if (!o.save.empty())
        if (const int status = save_replay(o.save, race)) return status;
    if (!o.writeRef.empty()) {
        // A source given by the user wins; otherwise the text is built from the command and the
        // script's file name.
        const std::string source = o.source.value_or("yelk_race --script " + file_name(o.script));
        if (const int status = save_reference(o.writeRef, plan.request, o.trig, source, race)) return status;
    }
    print_match("the race's replay", race);
    return kExitMatch;
}

int replay_race(const Options& o, const std::string& root) {
    std::string base;
    // When the argument is not recognised as a reference name, it is used as the base path itself,
    // and the extensions are added below.
    if (!reference_base(o.replay, base)) base = o.replay;
    std::vector<std::uint8_t> rpl, rpx;
    std::string error;
    if (!read_file(base + ".RPL", rpl, error)) return fail(error);
    rivlox::Replay replay;
    std::string message;
    if (!rivlox::parse_rpl(rpl.data(), rpl.size(), replay, &message))
        return fail(base + ".RPL: " + utf8_message(message));
    // The new mode's settings travel in the extension: without it there is no race to drive.
    if (!read_file(base + ".RPX", rpx, error)) return fail(error + " (the replay's settings)");
    // A replay that ended early is still raced, over the frames it holds; the user is told but the
    // command goes on.
    if (const std::string early = ended_early(base + ".RPL", replay); !early.empty())
        warn(early + "; the race drives the " + std::to_string(replay.inputs.size()) + " frames it holds");

    RacePlan plan;
    const rivlox::ReplayExt ext = rivlox::parse_rpx(rpx.data(), rpx.size());
    // Mode and physActive come from the extension, while fixed and switched keep their defaults.
    // The report therefore lists no switched keys for a replay race.
    plan.recorded.mode = rivlox::mode_settings_from_rpx(ext);
    plan.recorded.physActive = ext.phys_active;
    // Options may replace parts of the recorded start, such as the car. prepare_race then tests
    // whether the replay still runs on the changed start.
    plan.request = request_from(o, request_of_replay(replay, rpl));
    plan.trig = o.trig;
    plan.inputs = replay.inputs;
    plan.rpx = rpx;
    // Makes prepare_race keep the file's bytes instead of writing a new RPL from the inputs.
    plan.replayFile = &rpl;
    plan.drivenBy = "the replay " + base + ".RPL";
    RaceRun race;
    if (const int status = drive(root, plan, o.perFrame, race)) return status;
    // The replay as read, not as written again: the check plays the file.
    if (const int status = check_against_race(race, rpl, rpx, o.trig, plan.recorded.fixed)) return status;
    if (!o.writeRef.empty()) {
        const std::string source = o.source.value_or("yelk_race --replay " + file_name(base));
        if (const int status = save_reference(o.writeRef, plan.request, o.trig, source, race)) return status;
    }
    print_match("the replay", race);
    return kExitMatch;
}

// Checks each reference: its line on standard output, or on standard error
// when it could not be checked; then the totals and the result.
int check_references(const std::string& root, const std::vector<std::string>& paths) {
    int matched = 0, different = 0, badInput = 0, coreStarts = 0, frames = 0;
    double seconds = 0.0;
    for (const std::string& path : paths) {
        const ReferenceCheck c = check_reference(root, path);
        // One unreadable reference does not stop the others: it is reported, counted and left out
        // of the frame and time totals.
        if (c.result == CheckResult::BadInput) {
            fail(c.error);
            ++badInput;
            continue;
        }
        if (!c.warning.empty()) warn(c.warning);
        print(reference_line(c.name, c.reference.source, c.label, c.reference, c.comparison, c.check.run,
                             c.check.seconds * 1000.0) +
              "\n");
        (c.result == CheckResult::Match ? matched : different) += 1;
        // Reached just for references that were checked, so this count never exceeds matched plus
        // different.
        coreStarts += c.coreStart ? 1 : 0;
        frames += c.check.run.framesRun;
        seconds += c.check.seconds;
    }
    // With 5 paths, 3 matches, 1 difference and 1 bad input, this is 4 checked out of 5.
    const int checked = matched + different;
    print("total: " + std::to_string(paths.size()) + " references, " + std::to_string(checked) + " checked (" +
          std::to_string(coreStarts) + " with a core start from the track and car files): " + std::to_string(matched) +
          " match, " + std::to_string(different) + " differ, " + std::to_string(badInput) + " bad input\n");
    // Skipped when no time was measured, for instance when all references were bad input, which
    // also avoids dividing by zero.
    if (seconds > 0.0) {
        char line[160];
        std::snprintf(line, sizeof line, "%d frames replayed in %.2f s: %.0f frames/s\n", frames, seconds,
                      frames / seconds);
        print(line);
    }
    const std::string of = " of " + std::to_string(paths.size()) + " references";
    // Bad input outranks a difference: of 3 references with 1 unreadable and 1 different, the
    // result is BAD INPUT and the status 2. The totals line above still shows both counts.
    if (badInput > 0) {
        print("result: BAD INPUT - " + std::to_string(badInput) + of + " could not be checked\n");
        return kExitBadInput;
    }
    if (different > 0) {
        print("result: DIFFERENT - " + std::to_string(different) + of + " differ from their recorded hashes\n");
        return kExitDiffers;
    }
    print("result: MATCH - every reference reproduces its recorded hashes bit for bit\n");
    return kExitMatch;
}

// Every YKREF_*.ref.json of data/replays, ordered by name ignoring the case
// of ASCII letters.
int check_all(const std::string& root) {
    const std::string dir = join_path(root, "data/replays");
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code forms do not throw for a folder that cannot be opened or read. The loop just
    // ends, and with no names collected the command fails below.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        // The prefix takes 6 characters and the suffix 9, so more than 15 demands at least one in
        // between: YKREF_A.ref.json has 16 and passes, YKREF_.ref.json has 15 and does not. The
        // length test also keeps the subtraction in the suffix comparison from wrapping.
        if (it->is_regular_file(ec) && n.size() > 9 + 6 && n.compare(0, 6, "YKREF_") == 0 &&
            n.compare(n.size() - 9, 9, ".ref.json") == 0)
            names.push_back(n.substr(0, n.size() - 9));
    }
    // Works on its own copy, so the names keep their case for the paths. Bytes outside A to Z stay
    // as they are, whatever the locale.
    const auto lower = [](std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        return s;
    };
    // A directory is listed in no fixed order, so sorting makes the report repeatable. Names equal
    // apart from case keep the order in which they were listed.
    std::stable_sort(names.begin(), names.end(),
                     [&](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
    // Has to be refused here: given an empty list, check_references would count nothing wrong and
    // report a match.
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
    if (!read_text_file(base + ".ref.json", text, error, kMaxReferenceBytes)) return fail(error);
    if (!parse_reference(text, ref, error)) return fail(base + ".ref.json: " + error);
    // The demo builds its start from the request in the reference, which therefore has to describe
    // a core start.
    if (!ref.coreStart) return fail(base + ".ref.json: the demo needs a core start");
    // The demo's settings file is optional: without it the runner's defaults.
    const std::string settingsPath = file_exists(base + ".settings.json") ? base + ".settings.json" : "";
    RacePlan plan;
    if (const int status = read_race_plan(base + ".script", settingsPath, false, plan)) return status;
    // Start and trig come from the reference, not from options, because its hashes hold for that
    // start alone.
    plan.request = ref.request;
    plan.trig = ref.trig;

    print("Yelk Rally race runner: the demo race\n");
    RaceRun race;
    if (const int status = drive(root, plan, false, race)) return status;
    // The replay goes to the output folder, so the files the demo reads in data/replays are not
    // its target.
    const std::string saved = join_path(paths.outputDir, kDemoReference);
    // Saved before the check, unlike in script_race, because the check below reads these files
    // back. A failed check therefore leaves them on disk.
    if (const int status = save_replay(saved, race)) return status;

    // The check plays the replay as saved on disk.
    std::vector<std::uint8_t> rpl, rpx;
    if (!read_file(saved + ".RPL", rpl, error) || !read_file(saved + ".RPX", rpx, error)) return fail(error);
    if (const int status = check_against_race(race, rpl, rpx, ref.trig, plan.recorded.fixed)) return status;
    // Compares the replay check's run. That run has just been shown equal to the live race, so the
    // verdict holds for both.
    const Comparison c = compare_with_reference(ref, race.check.run);
    print("  reference " + base + ".ref.json:\n  " +
          reference_line(kDemoReference, ref.source, core_start_label(plan.request), ref, c, race.check.run,
                         race.check.seconds * 1000.0) +
          "\n");
    if (!c.match) {
        // A negative firstDifference means there is no frame to name, so the second text speaks of
        // the check as a whole.
        print(c.firstDifference >= 0 ? "result: DIFFERENT - the core no longer reproduces the reference from frame " +
                                           std::to_string(c.firstDifference) + " on\n"
                                     : "result: DIFFERENT - the replay check does not match the reference\n");
        return kExitDiffers;
    }
    print(
        "result: MATCH - the saved replay reproduces the race, and the race reproduces the committed reference "
        "bit for bit (" +
        std::to_string(race.check.run.framesRun) + " frame hashes and the end hash)\n");
    return kExitMatch;
}

}  // namespace

int run_command(const Options& o, const RunnerPaths& paths) {
    // Resolved once and passed on, so all files of one command are looked up under the same root.
    const std::string root = find_data_root(o.root, paths.builtInRoot);
    switch (o.command) {
        case Command::Help: print(help_text(root)); return kExitMatch;
        case Command::Demo: return demo(root, paths);
        case Command::Script: return script_race(o, root);
        case Command::Replay: return replay_race(o, root);
        case Command::Check: return check_references(root, o.checks);
        case Command::CheckAll: return check_all(root);
        // Leaves the switch for the failure below, which ends with the bad input status.
        case Command::None: break;
    }
    return fail("nothing to do (see --help)");
}

}  // namespace race
