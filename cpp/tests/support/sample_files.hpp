#pragma once
// The generated classic sample set (data/ in the source tree, written by
// make_sample_data at build time) and the start images built from it, for
// the tests and benchmarks of every area.

#include <cstdint>
#include <string>
#include <vector>

#include "rivlox/image.hpp"
#include "rivlox/track_setup.hpp"

namespace rivlox::test {

using Bytes = std::vector<std::uint8_t>;

// The bytes of a file, empty when it cannot be read.
Bytes read_file(const std::string& path);

// A file of the sample set by its path below data/; throws std::runtime_error
// naming the file when it is missing or empty.
Bytes sample_file(const std::string& relative);

// The sample set's base image data/start/DEFAULT.mem, read once.
const Image& base_image();

// A start request for a track and a car of the sample set, without opponent.
TrackSetupInput request(const std::string& track, const std::string& car, bool manual = false);

// The same with opponent 1 driving `oppCar`.
TrackSetupInput request_with_opponent(const std::string& track, const std::string& car, const std::string& oppCar);

// The start image of a request over the base image; throws std::runtime_error
// with the set-up's message when the set-up fails.
Image start_image(const TrackSetupInput& in);

}  // namespace rivlox::test
