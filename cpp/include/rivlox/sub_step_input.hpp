#pragma once
// The analog input of one sub-step, as the engine side hands it over and as
// the world step reads it.

#include <cstdint>

namespace rivlox {

// Five i32 values as the engine side hands them over. Two inputs are equal
// when all five values are equal.
struct RawSubStepInput {
    // Bit 0: the pedals are given (throttle, brake, handbrake); bit 1: the
    // steering is given; 0: no analog input for this sub-step.
    std::int32_t flags = 0;
    std::int32_t steer = 0;      // -32767 .. 32767, right positive
    std::int32_t throttle = 0;   // 0 .. 65535
    std::int32_t brake = 0;      // 0 .. 65535
    std::int32_t handbrake = 0;  // 0 .. 65535
    friend bool operator==(const RawSubStepInput&, const RawSubStepInput&) = default;
};

// The analog input of one sub-step as the world step reads it; an absent
// input is all zero.
struct SubStepInput {
    std::uint8_t present = 0;
    std::uint8_t pedalsGiven = 0;
    std::uint8_t steeringGiven = 0;
    double steer = 0.0;      // -1 .. 1
    double throttle = 0.0;   // 0 .. 1
    double brake = 0.0;      // 0 .. 1
    double handbrake = 0.0;  // 0 .. 1
    friend bool operator==(const SubStepInput&, const SubStepInput&) = default;
};

}  // namespace rivlox
