#pragma once
// Writing the reference file of a race the runner recorded (the format is
// described in rivlox/reference_file.hpp).

#include <cstdint>
#include <string>
#include <vector>

#include "rivlox/race_start.hpp"

namespace race {

// The reference of a core-start race: its start, trig and the hashes of a
// replay run, numbers written with the core's number formatting.
std::string write_reference(const RaceRequest& request, std::int32_t trig, const std::string& source,
                            const std::vector<std::uint32_t>& hashes, std::uint32_t endHash);

}  // namespace race
