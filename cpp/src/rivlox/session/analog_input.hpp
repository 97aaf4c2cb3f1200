#pragma once
// How a frame's analog sub-step inputs become the input bytes and the
// `SubStepInput` records that the world step reads.

#include <cstdint>

#include "rivlox/sub_step_input.hpp"

namespace rivlox {

// Analog values at or beyond these count as the digital bits.
inline constexpr std::int32_t kAnalogPedalThreshold = 1311;
inline constexpr std::int32_t kAnalogHandbrakeThreshold = 0x8000;
inline constexpr std::int32_t kAnalogSteerThreshold = 1638;

// The digital bits an analog input stands for: with the pedals given, 1
// (throttle) or 2 (brake) and 0x40 (handbrake); with the steering given,
// 4 (right) or 8 (left).
int analog_bits(const RawSubStepInput& input);

// The world step's view of an analog input with flags != 0.
SubStepInput to_sub_step_input(const RawSubStepInput& input);

// For each of the `count` sub-steps of a frame with input byte `input`: the
// byte (the given analog bits replacing the frame's; a sub-step without
// analog input loses the bits of the frame's last sub-step) and the record
// (all zero without analog input).
void frame_sub_step_inputs(std::uint8_t input, const RawSubStepInput* analog, int count, int* bytes,
                           SubStepInput* records);

}  // namespace rivlox
