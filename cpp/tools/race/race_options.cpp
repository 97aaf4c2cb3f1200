// Command-line options of the race runner.
#include "race_options.hpp"

#include <charconv>

#include "reference_check.hpp"
#include "rivlox/data_files.hpp"
#include "rivlox/message_text.hpp"
#include "rivlox/race_start.hpp"

namespace race {

namespace {

// A whole argument as a decimal integer in [lo, hi].
bool parse_int(const std::string& text, std::int32_t lo, std::int32_t hi, std::int32_t& out) {
    // Parsed as 64 bits so that a value just outside 32 bits is still read as a number and then
    // refused by the range test, instead of wrapping.
    std::int64_t value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // `from_chars` takes a minus sign but no plus sign, so a leading plus is stepped over by hand.
    if (begin != end && *begin == '+') ++begin;
    const auto [stop, ec] = std::from_chars(begin, end, value);
    // Refuses an empty text or a lone "+", a number too long for 64 bits, and trailing characters
    // as in "3x". `out` is written only after all tests pass.
    if (begin == end || ec != std::errc() || stop != end || value < lo || value > hi) return false;
    out = std::int32_t(value);
    return true;
}

// Giving the same command again is allowed, which is what lets --check be repeated; a second,
// different command is refused.
bool set_command(Options& o, Command c, const std::string& option, std::string& error) {
    if (o.command != Command::None && o.command != c) {
        error = option +
                " does not go with the command already given (one of --demo, --script, --replay, --check, "
                "--check-all)";
        return false;
    }
    o.command = c;
    return true;
}

}  // namespace

// Works in two passes: the loop reads each argument into `o`, and the tests after it judge the
// combination, so the order of options on the command line does not matter to them. When it
// returns false, `o` may already hold the options read before the error.
bool parse_options(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The option's value: the next argument.
        const auto value = [&](std::string& v) {
            // Takes the next argument as it stands and moves `i` past it, so the loop does not
            // read the value as an option. `a` stays bound to the option itself, which is why
            // later messages still name the option.
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        // Builds on `value` and `parse_int`: a missing value and a value that is malformed or out
        // of range give different messages, and `v` changes only on success.
        const auto number = [&](std::int32_t lo, std::int32_t hi, std::int32_t& v) {
            std::string text;
            if (!value(text)) return false;
            if (!parse_int(text, lo, hi, v)) {
                error = a + " wants a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                        ", not \"" + cut_text(text) + "\"";
                return false;
            }
            return true;
        };
        std::string v;
        std::int32_t n = 0;
        if (a == "--help" || a == "-h") {
            // Returns at once, so help replaces a command given earlier, the arguments after it
            // are not read and the combination tests are skipped. An error in an argument before
            // it is still reported first.
            o.command = Command::Help;
            return true;
        } else if (a == "--demo") {
            if (!set_command(o, Command::Demo, a, error)) return false;
        } else if (a == "--script") {
            // The command is set before the value is read, so a clash of commands is reported
            // ahead of a missing file name.
            if (!set_command(o, Command::Script, a, error) || !value(o.script)) return false;
        } else if (a == "--replay") {
            if (!set_command(o, Command::Replay, a, error) || !value(o.replay)) return false;
        } else if (a == "--check") {
            if (!set_command(o, Command::Check, a, error) || !value(v)) return false;
            std::string base;
            // Only tests that the name has the form of a reference or its replay, so that a wrong
            // one is refused before anything runs. `base` is dropped and the list keeps the name
            // as it was typed.
            if (!reference_base(v, base)) {
                error = "--check wants a reference FILE.ref.json (or its replay FILE.RPL), not \"" + v + "\"";
                return false;
            }
            o.checks.push_back(v);
        } else if (a == "--check-all") {
            if (!set_command(o, Command::CheckAll, a, error)) return false;
        } else if (a == "--track") {
            if (!value(v)) return false;
            // Read through `v` so that the optional gets a value only once the argument is there.
            // An empty optional means the option was not given, and the combination tests below
            // rely on that.
            o.track = v;
        } else if (a == "--car") {
            if (!value(v)) return false;
            o.car = v;
        } else if (a == "--manual") {
            o.manual = true;
        } else if (a == "--automatic") {
            // Stores false rather than clearing the optional, so --automatic also counts as a
            // given start option. Of --manual and --automatic the last one on the line wins.
            o.manual = false;
        } else if (a == "--opponent") {
            // The bounds are inclusive. A 0 is stored as a given choice of no opponent, which
            // differs from leaving the option out.
            if (!number(0, kMaxOpponent, n)) return false;
            o.opponent = n;
        } else if (a == "--opp-car") {
            if (!value(v)) return false;
            o.oppCar = v;
        } else if (a == "--settings") {
            if (!value(o.settings)) return false;
        } else if (a == "--classic") {
            o.classic = true;
        } else if (a == "--trig") {
            if (!value(v)) return false;
            // Compared as text, so forms that `parse_int` would take, such as "+1" or "01", are
            // refused here.
            if (v != "0" && v != "1") {
                error = "--trig wants 0 (the fdlibm sine and cosine) or 1 (the table sine and cosine), not \"" +
                        cut_text(v) + "\"";
                return false;
            }
            o.trig = v == "1" ? 1 : 0;
        } else if (a == "--frames") {
            o.perFrame = true;
        } else if (a == "--save") {
            if (!value(o.save)) return false;
        } else if (a == "--write-ref") {
            if (!value(o.writeRef)) return false;
        } else if (a == "--source") {
            if (!value(v)) return false;
            o.source = v;
        } else if (a == "--root") {
            if (!value(o.root)) return false;
        } else {
            error = "unknown option \"" + cut_text(a) + "\" (see --help)";
            return false;
        }
    }

    // Only these two commands take start and output options; the demo and the checks do not.
    const bool race = o.command == Command::Script || o.command == Command::Replay;
    // Must come before the next test: with no command `race` is false as well, and a lone --track
    // would get the message about start options instead of being told that a command is needed.
    if (o.command == Command::None) {
        error = "nothing to do: give --demo, --script, --replay, --check or --check-all (see --help)";
        return false;
    }
    // The optionals are tested for being given, not for their value, so "--opponent 0" or
    // "--automatic" beside --demo is refused too. The string options count as given when they are
    // not empty. `trig` and `root` are absent from the test and so go with every command.
    if (!race && (o.track || o.car || o.manual || o.opponent || o.oppCar || !o.settings.empty() || o.classic ||
                  o.perFrame || !o.save.empty() || !o.writeRef.empty() || o.source)) {
        error = "start and output options go with --script or --replay only";
        return false;
    }
    // The message names one option; when both were given it is --classic.
    if (o.command == Command::Replay && (!o.settings.empty() || o.classic)) {
        error = std::string(o.classic ? "--classic" : "--settings") +
                " does not go with --replay: a replay carries its own settings";
        return false;
    }
    if (o.command == Command::Replay && !o.save.empty()) {
        error = "--save does not go with --replay: the replay is saved already";
        return false;
    }
    return true;
}

// The fixed part is a raw string, printed with its line breaks and indentation as they stand here,
// so a change of layout in the source changes the output.
std::string help_text(const std::string& root) {
    std::string text = R"(yelk_race - races on the Yelk Rally simulation core

Usage:
  yelk_race --demo
      Races the sample demo from its committed script, saves the replay into
      the build folder, plays it back and compares every frame's state hash
      with the race and with the committed reference.
  yelk_race --script FILE [start options] [output options]
      Races from the start options, driven by the input script FILE (format:
      data/replays/README.md), plays the race's replay back and compares.
  yelk_race --replay BASE [start options] [--frames] [--write-ref FILE]
      Drives a race from the replay BASE.RPL with BASE.RPX; the start comes
      from the replay's header, or from the start options given (the replay
      runs only on a start with its own track and car).
  yelk_race --check FILE.ref.json [--check FILE.ref.json ...]
      Plays reference replays (FILE.RPL and FILE.RPX beside the .ref.json) and
      compares their hashes with the reference.
  yelk_race --check-all
      The same for every YKREF_*.ref.json in data/replays, in name order.

Start options:
  --track NAME       track data/tracks/NAME.TRK, in any letter case (default
                     OKRUH)
  --car ID           the player's car, CAR<ID>.RES (default ZUBR)
  --manual           manual gearbox (--automatic: the default)
  --opponent N       race against the computer opponent OPP<N>.RES of data/opp,
                     1 to 6 where the data root has it (0: none, the default)
  --opp-car ID       the opponent's car (default SRNA)
  --settings FILE    race-mode settings JSON, at most 1 MiB, over the runner's
                     defaults (the core's defaults at 1000 Hz, 50 sub-steps per
                     frame: the default car model, the default model with its
                     tyre model "tm" on); "on" and "float" must stay true, and
                     settings the race cannot follow as written are named in
                     a warning. The runner fixes the physics keys no replay
                     holds, as the game races them: "dynOn": true, "dynHz":
                     250, "cyOn": true, "exactOn": true, "exactAll": false
                     (each race names them); the file may switch them for a
                     comparison run, whose replay check plays back with the
                     same values (such a race writes no reference)
  --classic          the classic car model: the defaults with the tyre model
                     "tm" off, the settings file's keys over them
  --trig N           sine and cosine of the physics: 0 the fdlibm variant (the
                     default), 1 the table variant

Output options:
  --frames           one line per frame: time, input, world position, speed,
                     gear, rpm, state hash, the opponent
  --save BASE        save the race's replay as BASE.RPL and BASE.RPX
  --write-ref FILE   write a reference file (.ref.json) of the race
  --source TEXT      the reference's "source" text

Other:
  --root DIR         the data root (default: YELK_REPO, else the source tree
                     the runner was built from)
  --help             this text

Exit status: 0 when the race ran and every comparison matched; 1 when state
hashes differ (the core does not reproduce a race); 2 for bad input: an
option, a file that cannot be read or is damaged, a replay that does not fit
its start, or a race that cannot start.
)";
    // These lists are gathered from `root` on each call, so the caller has to settle the data root
    // before asking for the text.
    text += "\nIn the data root " + root + ":\n";
    text += "  tracks     " + name_list(track_names(root)) + "\n";
    text += "  cars       " + name_list(car_ids(root)) + "\n";
    text += "  opponents  " + name_list(opponent_numbers(root)) + "\n";
    return text;
}

}  // namespace race
