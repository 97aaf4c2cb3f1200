/*
 * Gives a session test its starting point, a race started on an image of zero bytes, then steps it
 * by whole frames and reduces its World to one hash by which two runs can be compared.
 */
#pragma once
// Helpers of the session tests: a started session on an all-zero image.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/world.hpp"
#include "rivlox/session.hpp"
#include "rivlox/state_hash.hpp"

namespace rivlox::test {

inline std::vector<std::uint8_t> zero_image(std::size_t size = kMinImageSize) {
    return std::vector<std::uint8_t>(size, 0);
}

// A failed ASSERT_TRUE returns from this helper alone.
inline void start_zero(Session& s, const std::string& layer = {}, const std::string& settings = {}) {
    std::string error;
    ASSERT_TRUE(s.start(zero_image(), layer, settings, &error)) << error;
}

inline void step_frames(Session& s, int frames, std::uint8_t input = 0, int subSteps = 10) {
    for (int i = 0; i < frames; ++i) s.step_frame(input, subSteps);
}

inline std::uint32_t frame_hash(const Session& s) { return state_hash(*s.world, 0, kFrameHashEnd); }

}  // namespace rivlox::test
