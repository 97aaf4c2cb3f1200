// Frames per second of the world step: the player's car over the sample
// track VELKA on the classic model, the default model (the new physics with
// its simple tyre model) and the default model with the full wheel level
// ("sim"), stepped through the session with the frame's state hash taken
// after every frame, at 10, 50 and 64 sub-steps.
//
// The input repeats a 400-frame drive (up through the gears, over the ramp,
// a swerve, braking onto the grass, the handbrake); the race restarts from
// its start image, untimed, at the end of each drive.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "rivlox/session.hpp"
#include "rivlox/state_hash.hpp"
#include "rivlox/track_setup.hpp"

namespace {

using rivlox::Image;

constexpr int kDriveFrames = 400;

std::vector<std::uint8_t> sample_file(const std::string& relative) {
    std::ifstream in(std::string(YELK_SOURCE_DIR) + "/data/" + relative, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) throw std::runtime_error("missing sample file data/" + relative);
    return bytes;
}

const Image& start_image() {
    static const Image image = [] {
        rivlox::TrackSetupInput in;
        in.track = sample_file("tracks/VELKA.TRK");
        in.track_name = "VELKA";
        in.car_res = sample_file("cars/CARZUBR.RES");
        in.car_id = "ZUBR";
        in.manual = true;
        Image out;
        std::string message;
        if (rivlox::track_setup(sample_file("start/DEFAULT.mem"), in, out, &message) != 0)
            throw std::runtime_error(message);
        return out;
    }();
    return image;
}

std::uint8_t drive_input(int frame) {
    if (frame == 110 || frame == 170 || frame == 230) return 0x11;  // throttle, shift up
    if (frame < 300) return 0x01;
    if (frame < 315) return 0x05;                                   // throttle, right
    if (frame < 345) return 0x02;                                   // brake
    if (frame == 345) return 0x20;                                  // shift down
    if (frame < 370) return 0x09;                                   // throttle, left
    if (frame < 380) return 0x48;                                   // handbrake, left
    return 0x01;
}

// The car models the benchmark compares, by their race settings.
enum Model { kClassic = 0, kDefault = 1, kFullWheels = 2 };
const char* const kModelSettings[3] = {R"({"tm":false})", "", R"({"sim":true})"};
const char* const kModelNames[3] = {"classic", "default", "default+sim"};

void start(rivlox::Session& s, int model) {
    std::string error;
    if (!s.start(start_image(), "", kModelSettings[model], &error)) throw std::runtime_error(error);
}

void BM_WorldStepFrames(benchmark::State& state) {
    const int model = int(state.range(0));
    const int subSteps = int(state.range(1));
    state.SetLabel(kModelNames[model]);
    rivlox::Session session;
    start(session, model);
    std::uint32_t hash = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        if (session.frame == kDriveFrames) {
            state.PauseTiming();
            start(session, model);
            state.ResumeTiming();
        }
        session.step_frame(drive_input(session.frame), subSteps);
        hash ^= rivlox::state_hash(*session.world, 0, rivlox::kFrameHashEnd);
        ++frames;
    }
    benchmark::DoNotOptimize(hash);
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["sub_steps"] = subSteps;
}
BENCHMARK(BM_WorldStepFrames)
    ->ArgNames({"model", "sub_steps"})
    ->ArgsProduct({{kClassic, kDefault, kFullWheels}, {10, 50, 64}})
    ->Unit(benchmark::kMicrosecond);

// The hash alone, for comparison with the frame cost.
void BM_FrameHash(benchmark::State& state) {
    rivlox::Session session;
    start(session, kClassic);
    std::uint32_t hash = 0;
    for (auto _ : state) hash ^= rivlox::state_hash(*session.world, 0, rivlox::kFrameHashEnd);
    benchmark::DoNotOptimize(hash);
}
BENCHMARK(BM_FrameHash)->Unit(benchmark::kMicrosecond);

}  // namespace
