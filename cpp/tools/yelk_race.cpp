// yelk_race: the race runner over the simulation core.
//
// Starts a race on the sample data (track, car, optional opponent, race-mode
// settings), drives it from an input script or a replay, reports it per frame
// or as a summary, saves its replay (.RPL with .RPX), plays the replay back
// and compares every frame's state hash with the race and with reference
// files (.ref.json). `yelk_race --help` lists the options; `--demo` runs the
// committed demo race end to end. The work is done in race/.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "race/race_commands.hpp"
#include "race/race_options.hpp"
#include "rivlox/message_text.hpp"

#ifndef YELK_SOURCE_DIR
#define YELK_SOURCE_DIR ""
#endif

namespace {

// The demo's replay goes beside the runner, into the build folder.
std::string output_dir(const char* argv0) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0, ec);
    if (ec || !exe.has_parent_path()) return "race_demo";
    return (exe.parent_path() / "race_demo").string();
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
        race::Options options;
        std::string error;
        if (!race::parse_options(args, options, error)) {
            std::fprintf(stderr, "yelk_race: %s\n", error.c_str());
            return race::kExitBadInput;
        }
        const race::RunnerPaths paths{YELK_SOURCE_DIR, output_dir(argc > 0 ? argv[0] : "yelk_race")};
        const int status = race::run_command(options, paths);
        std::fflush(stdout);
        return status;
    } catch (const std::exception& e) {
        // The core's step and world build may throw on a damaged start.
        std::fprintf(stderr, "yelk_race: %s\n", race::terminal_text(race::utf8_message(e.what())).c_str());
        return race::kExitBadInput;
    }
}
