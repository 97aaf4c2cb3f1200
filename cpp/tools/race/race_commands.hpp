#pragma once
// The commands of the race runner: a race from a script or a replay, the
// reference checks and the demo.

#include <string>

#include "race_options.hpp"

namespace race {

// Exit statuses.
inline constexpr int kExitMatch = 0;
inline constexpr int kExitDiffers = 1;
inline constexpr int kExitBadInput = 2;

// Where the runner finds its data and puts the demo's output.
struct RunnerPaths {
    std::string builtInRoot;  // the source tree the runner was built from
    std::string outputDir;    // the build folder for the demo's replay
};

// Runs the command of `options`. Reports go to standard output; a failure
// writes one line "yelk_race: <reason>" to standard error.
int run_command(const Options& options, const RunnerPaths& paths);

// The reference the demo races and checks, in data/replays.
inline constexpr const char* kDemoReference = "YKREF_OKRUH_ZUBR_TM";

}  // namespace race
