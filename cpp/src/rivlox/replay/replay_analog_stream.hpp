#pragma once
// The analog stream of the replay extension (section 0xDA): the recorded
// analog sub-step inputs, each value stored only where it changes.

#include <cstdint>
#include <vector>

#include "rivlox/mode_settings.hpp"

namespace rivlox::analog_stream {

// One record per input, in list order: frame (u16), sub-step (byte), a bit
// byte (bits 0-3: steer, throttle, brake, handbrake follow; bits 4-5: the
// input's flags), then the values that differ from the previous record.
std::vector<std::uint8_t> encode(const std::vector<AnalogInputRecord>& records);

// Reads records while a whole 4-byte head lies inside the stream; an absent
// value repeats the previous record's, a value byte past the end reads 0.
std::vector<AnalogInputRecord> decode(const std::vector<std::uint8_t>& stream);

}  // namespace rivlox::analog_stream
