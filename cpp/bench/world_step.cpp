// What a frame costs: the world step with the state hash taken after every
// frame, the hash itself on the reference races, and the per-frame work that
// is not the car model.
//
// BM_WorldStepFrames drives the player's car over the sample track VELKA
// through the session on the classic model, the default model (the new
// physics with its simple tyre model) and the default model with the full
// wheel level ("sim"), at 10, 50 and 64 sub-steps, with the incremental frame
// hash after every frame; BM_WorldStepFramesFullHash is the same drive with
// the full hash, for the ratio of the two in one run; BM_WorldStepFramesTrailer
// the default model towing 500 kg on the simple trailer and on the
// six-degree-of-freedom one ("trl6"), at the game's 50 sub-steps. The
// input repeats a 400-frame drive (up through the gears, over the ramp, a
// swerve, braking onto the grass, the handbrake); the race restarts from its
// start image, untimed, at the end of each drive.
//
// BM_RaceLapFrames steps the races users run: the committed reference laps
// of OKRUH on the mesh path ("exactOn" and collision level 5, as the runner
// races them) for the classic model, the default model, "sim", the chassis
// and both trailers, the bike OREL over SKOK, and the default and the classic
// model's laps of the stunt track SMYCKA over the built-in shape meshes (the
// spiral, the loop, the half-pipe, the banked turn), each driven by its input
// script and settings at 50 sub-steps with the incremental frame hash after
// every frame. Its counters give frames per second and the shares of frames
// whose hash resumed past the image's first block and first quarter, and
// the bytes the hash went over per frame.
//
// BM_ReferenceRaceHash plays each committed reference race frame by frame
// and times, after every frame, the incremental and the full hash of the same
// image (the step itself is not timed); its counters give both per frame and
// their ratio.
//
// BM_WorldStepExactSurfaces is the default model at 50 sub-steps with the
// exact element surfaces on (the default), reporting the frames per second
// and the state hash at the end of the 400-frame drive; BM_ContactQueries times the
// World's contact query on the VELKA race, a point every few units along the
// road at wheel height, and reports queries per second.
//
// BM_ChassisFrames drives the same 400 frames on the chassis model at 50
// sub-steps with "exactOn" on and off: frames per second with the frame
// hash, the chassis's ground and wall queries per second (each sub-step
// probes every wheel and the eight corners of the body box) and the heap
// allocations after a warm-up of one drive, per frame without a keyframe and
// per keyframe frame (the session's World copy).
//
// The BM_FrameWork_* cases time the pieces of a frame outside the model on
// the VELKA race's World: the keyframe copy (taken every 20 frames), the car
// resync before the sub-steps, the write-back with the record snapshot after
// them, and the write-back of the exact element buffers.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "classic/exact_buffers.hpp"
#include "race/input_script.hpp"
#include "race/race_drive.hpp"
#include "race/race_settings.hpp"
#include "race/runner_files.hpp"
#include "records/car_mirror.hpp"
#include "records/world.hpp"
#include "records/world_queries.hpp"
#include "rivlox/image.hpp"
#include "rivlox/race_files.hpp"
#include "rivlox/race_start.hpp"
#include "rivlox/reference_file.hpp"
#include "rivlox/session.hpp"
#include "rivlox/state_hash.hpp"
#include "rivlox/track_setup.hpp"
#include "support/sample_files.hpp"

// Heap allocations of the whole program, counted for the allocation counters.
namespace {
std::atomic<std::int64_t> gAllocations{0};
}  // namespace

// The replacements pair malloc with free themselves; GCC's check of
// matching allocation functions cannot see that through the replacement.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

using rivlox::Image;
using rivlox::Session;

constexpr int kDriveFrames = 400;

const Image& start_image() {
    static const Image image = rivlox::test::start_image(rivlox::test::request("VELKA", "ZUBR", true));
    return image;
}

std::uint8_t drive_input(int frame) {
    if (frame == 110 || frame == 170 || frame == 230) return 0x11;  // throttle, shift up
    if (frame < 300) return 0x01;
    if (frame < 315) return 0x05;   // throttle, right
    if (frame < 345) return 0x02;   // brake
    if (frame == 345) return 0x20;  // shift down
    if (frame < 370) return 0x09;   // throttle, left
    if (frame < 380) return 0x48;   // handbrake, left
    return 0x01;
}

// The car models the benchmark compares, by their race settings.
enum Model { kClassic = 0, kDefault = 1, kFullWheels = 2, kSimpleTrailer = 3, kFullTrailer = 4 };
const char* const kModelSettings[5] = {R"({"tm":false})", "", R"({"sim":true})", R"({"trl":500})",
                                       R"({"trl":500,"trl6":true})"};
const char* const kModelNames[5] = {"classic", "default", "default+sim", "default+trailer", "default+trl6"};

void start(Session& s, int model) {
    std::string error;
    if (!s.start(start_image(), "", kModelSettings[model], &error)) throw std::runtime_error(error);
}

enum class FrameHash { Incremental, Full };

std::uint32_t frame_hash(Session& s, FrameHash kind) {
    return kind == FrameHash::Incremental ? rivlox::incremental_state_hash(*s.world, 0, rivlox::kFrameHashEnd)
                                          : rivlox::state_hash(*s.world, 0, rivlox::kFrameHashEnd);
}

void drive_frames(benchmark::State& state, FrameHash kind) {
    const int model = int(state.range(0));
    const int subSteps = int(state.range(1));
    state.SetLabel(kModelNames[model]);
    Session session;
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
        hash ^= frame_hash(session, kind);
        ++frames;
    }
    benchmark::DoNotOptimize(hash);
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["sub_steps"] = subSteps;
}

void BM_WorldStepFrames(benchmark::State& state) { drive_frames(state, FrameHash::Incremental); }
BENCHMARK(BM_WorldStepFrames)
    ->ArgNames({"model", "sub_steps"})
    ->ArgsProduct({{kClassic, kDefault, kFullWheels}, {10, 50, 64}})
    ->Unit(benchmark::kMicrosecond);

void BM_WorldStepFramesFullHash(benchmark::State& state) { drive_frames(state, FrameHash::Full); }
BENCHMARK(BM_WorldStepFramesFullHash)
    ->ArgNames({"model", "sub_steps"})
    ->ArgsProduct({{kClassic, kDefault, kFullWheels}, {10, 50, 64}})
    ->Unit(benchmark::kMicrosecond);

void BM_WorldStepFramesTrailer(benchmark::State& state) { drive_frames(state, FrameHash::Incremental); }
BENCHMARK(BM_WorldStepFramesTrailer)
    ->ArgNames({"model", "sub_steps"})
    ->ArgsProduct({{kSimpleTrailer, kFullTrailer}, {50}})
    ->Unit(benchmark::kMicrosecond);

void BM_WorldStepExactSurfaces(benchmark::State& state) {
    Session session;
    std::string error;
    if (!session.start(start_image(), "", R"({"exactOn":true})", &error)) throw std::runtime_error(error);
    std::int64_t frames = 0;
    double driveHash = 0;  // the state hash at the end of a whole drive: the same on every run
    for (auto _ : state) {
        if (session.frame == kDriveFrames) {
            state.PauseTiming();
            driveHash = double(rivlox::state_hash(*session.world, 0, rivlox::kFrameHashEnd));
            if (!session.start(start_image(), "", R"({"exactOn":true})", &error)) throw std::runtime_error(error);
            state.ResumeTiming();
        }
        session.step_frame(drive_input(session.frame), 50);
        ++frames;
    }
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["drive_hash"] = driveHash;
}
BENCHMARK(BM_WorldStepExactSurfaces)->Unit(benchmark::kMicrosecond);

void BM_ContactQueries(benchmark::State& state) {
    Session session;
    start(session, kDefault);
    session.step_frame(0, 50);  // the car state is loaded from its record in the first step
    rivlox::World& world = *session.world;
    const rivlox::Vec3 start =
        rivlox::Vec3{world.player.carPosition[0], world.player.carPosition[1], world.player.carPosition[2]};
    std::int64_t queries = 0;
    int k = 0;
    for (auto _ : state) {
        // Along the start straight and back, 8 fine units apart.
        const rivlox::Vec3 p{start.x, start.y + 64, start.z + 8.0 * (k % 4000)};
        rivlox::ProbeHit ground, wall;
        benchmark::DoNotOptimize(
            rivlox::query_contact(world, p, {0, 0, 0}, rivlox::Vec3{0, 1, 0}, true, nullptr, ground, wall));
        ++k;
        ++queries;
    }
    state.counters["queries_per_s"] = benchmark::Counter(double(queries), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ContactQueries)->Unit(benchmark::kNanosecond);

// The chassis model, "exactOn" on (range 0 = 1) or off.
void BM_ChassisFrames(benchmark::State& state) {
    const bool exact = state.range(0) != 0;
    const int subSteps = 50;
    const std::string settings = exact ? R"({"chassis":1})" : R"({"chassis":1,"exactOn":false})";
    state.SetLabel(exact ? "chassis, exactOn" : "chassis, exactOn off");
    Session session;
    std::string error;
    const auto restart = [&] {
        if (!session.start(start_image(), "", settings, &error)) throw std::runtime_error(error);
    };
    restart();
    // Warm-up: one whole drive, so the caches and buffers have their sizes.
    for (int f = 0; f < kDriveFrames; ++f) session.step_frame(drive_input(f), subSteps);
    restart();
    std::uint32_t hash = 0;
    std::int64_t frames = 0, allocations = 0, keyFrames = 0, keyAllocations = 0;
    for (auto _ : state) {
        if (session.frame == kDriveFrames) {
            state.PauseTiming();
            restart();
            state.ResumeTiming();
        }
        // The session copies the World into a keyframe before every 20th frame.
        const bool keyframe = session.keyInterval > 0 && session.frame % session.keyInterval == 0;
        const std::int64_t before = gAllocations.load(std::memory_order_relaxed);
        session.step_frame(drive_input(session.frame), subSteps);
        hash ^= frame_hash(session, FrameHash::Incremental);
        const std::int64_t made = gAllocations.load(std::memory_order_relaxed) - before;
        (keyframe ? keyAllocations : allocations) += made;
        keyFrames += keyframe ? 1 : 0;
        ++frames;
    }
    benchmark::DoNotOptimize(hash);
    const double queries = double(frames) * subSteps * (4 + 8);
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["queries_per_s"] = benchmark::Counter(queries, benchmark::Counter::kIsRate);
    const std::int64_t plain = frames - keyFrames;
    state.counters["allocs_per_frame"] = plain > 0 ? double(allocations) / double(plain) : 0.0;
    state.counters["allocs_per_keyframe"] = keyFrames > 0 ? double(keyAllocations) / double(keyFrames) : 0.0;
}
BENCHMARK(BM_ChassisFrames)->ArgName("exactOn")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The full hash of the start image alone.
void BM_FrameHash(benchmark::State& state) {
    Session session;
    start(session, kClassic);
    std::uint32_t hash = 0;
    for (auto _ : state) hash ^= rivlox::state_hash(*session.world, 0, rivlox::kFrameHashEnd);
    benchmark::DoNotOptimize(hash);
}
BENCHMARK(BM_FrameHash)->Unit(benchmark::kMicrosecond);

// --- the reference races ------------------------------------------------------

// A committed reference race, started as the reference tests start it and
// stepped with the inputs of its script.
struct ReferenceRace {
    Session session;
    std::vector<std::uint8_t> inputs;
    int subSteps = 0;
};

void load_reference(const std::string& name, ReferenceRace& out) {
    const std::string root = YELK_SOURCE_DIR;
    const std::string base = root + "/data/replays/" + name;
    std::string refText, script, settingsText, error;
    std::vector<std::uint8_t> rpl, rpx;
    race::Reference ref;
    race::RaceStart raceStart;
    race::RaceSettings settings, recorded;
    if (!race::read_text_file(base + ".ref.json", refText, error) || !race::parse_reference(refText, ref, error) ||
        !race::read_file(base + ".RPL", rpl, error) || !race::read_text_file(base + ".script", script, error) ||
        !race::parse_input_script(script, out.inputs, error))
        throw std::runtime_error(error);
    if (race::file_exists(base + ".settings.json") &&
        !race::read_text_file(base + ".settings.json", settingsText, error))
        throw std::runtime_error(error);
    race::RaceRequest request = ref.request;
    request.setupByte11 = rpl.size() >= 12 ? rpl[11] : 0;
    if (!race::build_race_start(root, request, raceStart, error) ||
        !race::read_race_settings(settingsText, settings, error) ||
        !race::as_recorded(settings, recorded, rpx, error) ||
        !race::start_race_session(out.session, raceStart, recorded, ref.trig, error))
        throw std::runtime_error(name + ": " + error);
    if (recorded.mode.anaRecPresent && !recorded.mode.anaRec.empty())
        throw std::runtime_error(name + ": analog inputs are not played here");
    out.subSteps = recorded.mode.substeps_per_frame();
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// One iteration is one frame of the race: the step untimed, then both hashes
// of the same image, each timed on its own. The iteration's time is the
// incremental hash's; the counters carry both and their ratio.
void BM_ReferenceRaceHash(benchmark::State& state, const char* name) {
    auto reference = std::make_unique<ReferenceRace>();
    load_reference(name, *reference);
    std::size_t frame = 0;
    double incrementalSeconds = 0.0, fullSeconds = 0.0;
    for (auto _ : state) {
        if (frame == reference->inputs.size()) {
            reference = std::make_unique<ReferenceRace>();
            load_reference(name, *reference);
            frame = 0;
        }
        Session& s = reference->session;
        s.step_frame(reference->inputs[frame++], reference->subSteps);

        auto t0 = std::chrono::steady_clock::now();
        const std::uint32_t incremental = rivlox::incremental_state_hash(*s.world, 0, rivlox::kFrameHashEnd);
        const double incrementalTime = seconds_since(t0);
        t0 = std::chrono::steady_clock::now();
        const std::uint32_t full = rivlox::state_hash(*s.world, 0, rivlox::kFrameHashEnd);
        const double fullTime = seconds_since(t0);
        if (incremental != full) {
            state.SkipWithError("the incremental hash differs from the full one");
            break;
        }
        state.SetIterationTime(incrementalTime);
        incrementalSeconds += incrementalTime;
        fullSeconds += fullTime;
    }
    const double frames = double(state.iterations());
    state.counters["incremental_us"] = incrementalSeconds / frames * 1e6;
    state.counters["full_us"] = fullSeconds / frames * 1e6;
    state.counters["incremental_per_full"] = fullSeconds > 0 ? incrementalSeconds / fullSeconds : 0.0;
}
BENCHMARK_CAPTURE(BM_ReferenceRaceHash, OKRUH_ZUBR, "YKREF_OKRUH_ZUBR")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReferenceRaceHash, OKRUH_ZUBR_OPP1, "YKREF_OKRUH_ZUBR_OPP1")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReferenceRaceHash, VELKA_SRNA, "YKREF_VELKA_SRNA")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReferenceRaceHash, VELKA_SRNA_OPP1, "YKREF_VELKA_SRNA_OPP1")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// One iteration is one whole reference race, started untimed and then
// stepped and hashed frame by frame as the race runner does it (the
// incremental frame hash after every frame). The counters give the frames
// per second and the shares of frames whose hash resumed past the image's
// first 4 KiB block and past its first quarter.
void BM_RaceLapFrames(benchmark::State& state, const char* name) {
    std::int64_t frames = 0, pastFirstBlock = 0, pastQuarter = 0;
    double hashedBytes = 0;
    std::uint32_t hash = 0;
    int subSteps = 0;
    const std::size_t quarter = rivlox::kFrameHashEnd / 4;
    for (auto _ : state) {
        state.PauseTiming();
        auto reference = std::make_unique<ReferenceRace>();
        load_reference(name, *reference);
        subSteps = reference->subSteps;
        state.ResumeTiming();
        Session& s = reference->session;
        for (const std::uint8_t input : reference->inputs) {
            s.step(input, nullptr, reference->subSteps);
            hash ^= rivlox::incremental_state_hash(*s.world, 0, rivlox::kFrameHashEnd);
            const std::size_t resume = s.world->hashCache.lastResume;
            pastFirstBlock += resume > 0 ? 1 : 0;
            pastQuarter += resume * rivlox::StateHashCache::kBlockSize >= quarter ? 1 : 0;
            hashedBytes += double(rivlox::kFrameHashEnd - resume * rivlox::StateHashCache::kBlockSize);
            ++frames;
        }
        state.PauseTiming();
        reference.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(hash);
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["sub_steps"] = subSteps;
    state.counters["resumed_past_block0"] = frames > 0 ? double(pastFirstBlock) / double(frames) : 0.0;
    state.counters["resumed_past_quarter"] = frames > 0 ? double(pastQuarter) / double(frames) : 0.0;
    state.counters["hashed_kib_per_frame"] = frames > 0 ? hashedBytes / double(frames) / 1024 : 0.0;
}
BENCHMARK_CAPTURE(BM_RaceLapFrames, classic_OKRUH, "YKREF_OKRUH_ZUBR")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RaceLapFrames, default_OKRUH, "YKREF_OKRUH_ZUBR_TM")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RaceLapFrames, sim_OKRUH, "YKREF_OKRUH_SRNA_SIM")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RaceLapFrames, chassis_OKRUH, "YKREF_OKRUH_ZUBR_CHASSIS")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RaceLapFrames, bike_SKOK, "YKREF_SKOK_OREL")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RaceLapFrames, trailer_OKRUH, "YKREF_OKRUH_ZUBR_TRL")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RaceLapFrames, trailer6_OKRUH, "YKREF_OKRUH_ZUBR_TRL6")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RaceLapFrames, default_SMYCKA, "YKREF_SMYCKA_ZUBR_TM")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RaceLapFrames, classic_SMYCKA, "YKREF_SMYCKA_ZUBR")->Unit(benchmark::kMillisecond);

// --- the frame's work outside the model ---------------------------------------

// A session 120 frames into the VELKA drive, at 50 sub-steps.
std::unique_ptr<Session> driven_session() {
    auto s = std::make_unique<Session>();
    start(*s, kClassic);
    for (int f = 0; f < 120; ++f) s->step_frame(drive_input(f), 50);
    return s;
}

// The keyframe's World copy and, as the oldest key leaves, a World freed; the
// counter spreads it over the 20 frames of a keyframe interval.
void BM_FrameWork_KeyframeCopy(benchmark::State& state) {
    const auto s = driven_session();
    for (auto _ : state) {
        auto copy = rivlox::World::clone(*s->world);
        benchmark::DoNotOptimize(copy.get());
    }
    state.counters["per_frame_s"] = benchmark::Counter(double(state.iterations()) * 20.0,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWork_KeyframeCopy)->Unit(benchmark::kMicrosecond);

// The player's mirror refreshed from its record before the sub-steps.
void BM_FrameWork_CarResync(benchmark::State& state) {
    const auto s = driven_session();
    rivlox::World& w = *s->world;
    for (auto _ : state) {
        rivlox::sync_car_state(w, rivlox::kPlayerRecord, w.player, w.playerSnapshot);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameWork_CarResync)->Unit(benchmark::kNanosecond);

// The player's mirror written back into its record and the record snapshot
// taken, as after the sub-steps.
void BM_FrameWork_CarWriteBack(benchmark::State& state) {
    const auto s = driven_session();
    rivlox::World& w = *s->world;
    for (auto _ : state) {
        rivlox::store_car_state(w, rivlox::kPlayerRecord, w.player);
        rivlox::lin_read(w.memory, rivlox::ds_address(rivlox::kPlayerRecord), w.playerSnapshot.data(),
                         w.playerSnapshot.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameWork_CarWriteBack)->Unit(benchmark::kNanosecond);

// The five exact element buffers, at their full sizes, written back into the
// element table (after every world step and every opponent step while
// "exactOn" is set), at a table the sample image may not have.
void BM_FrameWork_ExactBuffers(benchmark::State& state) {
    const auto s = driven_session();
    rivlox::World& w = *s->world;
    const std::size_t sizes[5] = {7752 - 6120, 9384 - 7752, 3400 - 952, 17680 - 10880, 6120 - 3400};
    for (std::size_t i = 0; i < 5; ++i) w.exactBuffers[i].assign(sizes[i], std::uint8_t(i + 1));
    if (rivlox::ds_get(w.memory, rivlox::ds::kElementRecords).segment == 0)
        rivlox::ds_set(w.memory, rivlox::ds::kElementRecords, rivlox::FarPtr{0, 0x8000});
    for (auto _ : state) {
        rivlox::restore_exact_buffers(w);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameWork_ExactBuffers)->Unit(benchmark::kNanosecond);

}  // namespace
