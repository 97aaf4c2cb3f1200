// Per-frame state hashes of one scripted sample race: the same with and
// without rewinds, and equal to the committed trace (golden_velka_trace.txt),
// so every compiler and optimisation level of the CI reproduces the same bits.
//
// The golden trace changes only when the simulation's results change on
// purpose; regenerate it with YELK_WRITE_GOLDEN=1 and state the reason in the
// commit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "rivlox/session.hpp"
#include "rivlox/state_hash.hpp"
#include "support/world_step_fixture.hpp"

namespace {

using namespace rivlox;
namespace key = world_step_test::input;
using world_step_test::kClassicSettings;

constexpr int kFrames = 400;
constexpr int kSubSteps = 10;
const char* const kGoldenPath = YELK_SOURCE_DIR "/cpp/tests/world/golden_velka_trace.txt";

// The race: VELKA with ZUBR on the manual gearbox: up through the gears to
// the ramp, the jump over the gap and the landing, a swerve at speed,
// braking into a slide onto the grass, a downshift, a left turn, the
// handbrake, and throttle again.
std::uint8_t script(int frame) {
    if (frame == 110 || frame == 170 || frame == 230) return key::kThrottle | key::kShiftUp;
    if (frame < 300) return key::kThrottle;
    if (frame < 315) return key::kThrottle | key::kRight;
    if (frame < 345) return key::kBrake;
    if (frame == 345) return key::kShiftDown;
    if (frame < 370) return key::kThrottle | key::kLeft;
    if (frame < 380) return key::kHandbrake | key::kLeft;
    return key::kThrottle;
}

Image race_start() { return world_step_test::sample_start("VELKA", "ZUBR", true); }

std::uint32_t frame_hash(const Session& s) { return state_hash(*s.world, 0, kFrameHashEnd); }

std::vector<std::uint32_t> straight_trace() {
    Session s;
    std::string error;
    EXPECT_TRUE(s.start(race_start(), "", kClassicSettings, &error)) << error;
    std::vector<std::uint32_t> trace;
    for (int f = 0; f < kFrames; ++f) {
        s.step_frame(script(f), kSubSteps);
        trace.push_back(frame_hash(s));
    }
    return trace;
}

std::string format_trace(const std::vector<std::uint32_t>& trace) {
    std::ostringstream out;
    out << "# frame hash: VELKA, ZUBR manual, 10 sub-steps, {\"tm\":false}\n";
    char line[32];
    for (std::size_t f = 0; f < trace.size(); ++f) {
        std::snprintf(line, sizeof line, "%zu %08x\n", f, unsigned(trace[f]));
        out << line;
    }
    return out.str();
}

std::vector<std::uint32_t> read_golden() {
    std::ifstream in(kGoldenPath);
    std::vector<std::uint32_t> trace;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::size_t frame = 0;
        std::string hex;
        fields >> frame >> hex;
        EXPECT_EQ(frame, trace.size()) << "golden trace out of order";
        trace.push_back(std::uint32_t(std::stoul(hex, nullptr, 16)));
    }
    return trace;
}

TEST(HashTrace, MatchesTheCommittedTrace) {
    const std::vector<std::uint32_t> trace = straight_trace();
    if (const char* write = std::getenv("YELK_WRITE_GOLDEN"); write && std::string(write) == "1") {
        std::ofstream(kGoldenPath) << format_trace(trace);
        GTEST_SKIP() << "golden trace written to " << kGoldenPath;
    }
    const std::vector<std::uint32_t> golden = read_golden();
    ASSERT_EQ(golden.size(), trace.size()) << "missing or short " << kGoldenPath;
    for (std::size_t f = 0; f < trace.size(); ++f) {
        ASSERT_EQ(trace[f], golden[f]) << "first difference at frame " << f << "; the trace of this build:\n"
                                       << format_trace(trace);
    }
}

TEST(HashTrace, RewindsReproduceTheStraightRun) {
    const std::vector<std::uint32_t> straight = straight_trace();
    Session s;
    std::string error;
    ASSERT_TRUE(s.start(race_start(), "", kClassicSettings, &error)) << error;
    // Rewind at these frames by these amounts, then step on with the script.
    const std::pair<int, int> rewinds[] = {{47, 5}, {100, 37}, {222, 1}, {261, 60}, {330, 20}, {399, 45}};
    std::size_t next = 0;
    int stepped = 0;
    while (s.frame < kFrames) {
        if (next < std::size(rewinds) && s.frame == rewinds[next].first) {
            const int target = s.rewind(rewinds[next].second);
            ++next;
            ASSERT_LT(target, rewinds[next - 1].first);
            ASSERT_GT(target, 0);
            EXPECT_EQ(frame_hash(s), straight[std::size_t(target - 1)]) << "right after the rewind to " << target;
        }
        const int f = s.frame;
        s.step_frame(script(f), kSubSteps);
        ASSERT_EQ(frame_hash(s), straight[std::size_t(f)]) << "frame " << f << " after " << next << " rewinds";
        ++stepped;
    }
    EXPECT_EQ(next, std::size(rewinds));
    EXPECT_GT(stepped, kFrames + 100);
}

}  // namespace
