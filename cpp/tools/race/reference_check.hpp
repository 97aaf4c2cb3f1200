#pragma once
// The check of one reference replay: `<N>.ref.json` read, the race it names
// started, `<N>.RPL` with `<N>.RPX` played through it and every state hash
// compared. Only a real difference of hashes is a difference; a reference,
// replay or start that cannot be read, does not fit or is damaged is bad
// input, with one line saying why.

#include <cstdint>
#include <string>

#include "race_drive.hpp"
#include "rivlox/reference_file.hpp"

namespace race {

enum class CheckResult { Match, Differs, BadInput };

struct ReferenceCheck {
    CheckResult result = CheckResult::BadInput;
    std::string name;     // the reference's file name without ".ref.json"
    std::string error;    // BadInput: why, one line naming the reference
    std::string warning;  // the replay ends early but its frames were compared
    Reference reference;
    std::string label;  // the start: "core start ..." or "snapshot ..."
    bool coreStart = false;
    ReplayCheck check;  // the run and its time
    Comparison comparison;
};

// The base path of a reference named as "X.ref.json", "X.RPL" or "X.RPX" (any
// letter case) or "X" with no extension. False for a file of another kind
// ("X.settings.json", "X.script").
bool reference_base(const std::string& path, std::string& base);

// Checks the reference `path` (as `reference_base` takes it) on the data root.
ReferenceCheck check_reference(const std::string& root, const std::string& path);

}  // namespace race
