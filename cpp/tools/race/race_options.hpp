#pragma once
// The command line of the race runner.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace race {

enum class Command { None, Help, Demo, Script, Replay, Check, CheckAll };

struct Options {
    Command command = Command::None;
    std::string script;                    // --script FILE
    std::string replay;                    // --replay BASE (BASE.RPL, BASE.RPX)
    std::vector<std::string> checks;       // --check FILE.ref.json ...
    std::optional<std::string> track;      // --track NAME
    std::optional<std::string> car;        // --car ID
    std::optional<bool> manual;            // --manual / --automatic
    std::optional<std::int32_t> opponent;  // --opponent N (0: none)
    std::optional<std::string> oppCar;     // --opp-car ID
    std::string settings;                  // --settings FILE
    bool classic = false;                  // --classic: the tyre model off under the settings
    std::int32_t trig = 0;                 // --trig 0|1
    bool perFrame = false;                 // --frames
    std::string save;                      // --save BASE
    std::string writeRef;                  // --write-ref FILE
    std::optional<std::string> source;     // --source TEXT
    std::string root;                      // --root DIR
};

// Reads the arguments after the program name. False with `error` for an
// unknown option, a missing or malformed value, or options that do not go
// together.
bool parse_options(const std::vector<std::string>& args, Options& out, std::string& error);

// The text of --help, ending with the tracks, cars and opponents that the
// data root `root` holds.
std::string help_text(const std::string& root);

}  // namespace race
