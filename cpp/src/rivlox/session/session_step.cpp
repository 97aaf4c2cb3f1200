// Stepping a session: analog inputs, bike control, the swapped memory block
// of bikes and custom bodies, the world step and the opponent.
#include <algorithm>
#include <array>
#include <cstddef>

#include "collision/shape_mesh.hpp"
#include "opponent/opponent_driver.hpp"
#include "records/world.hpp"
#include "rivlox/image.hpp"
#include "rivlox/session.hpp"
#include "session/analog_input.hpp"
#include "world/world_step.hpp"

namespace rivlox {

namespace {

// The swapped block: image bytes 0 .. 0x5FF, then 0x1DF0 .. 0x2D86F.
constexpr std::size_t kLowBlockSize = 0x600;
constexpr std::uint64_t kHighBlockStart = 0x1DF0;
constexpr std::size_t kHighBlockSize = kDataSegment - kHighBlockStart;
constexpr std::size_t kSwapBlockSize = kLowBlockSize + kHighBlockSize;

constexpr DsVar<std::uint8_t> kOpponentRaceState = ds::kOpponentRecord[car_record::kCrashBmpFlag];

// Into a buffer that keeps its capacity, so that a swapped frame allocates
// nothing once the first has run.
void read_swap_block(const Image& mem, std::vector<std::uint8_t>& block) {
    block.resize(kSwapBlockSize);
    lin_read(mem, 0, block.data(), kLowBlockSize);
    lin_read(mem, kHighBlockStart, block.data() + kLowBlockSize, kHighBlockSize);
}

void write_swap_block(Image& mem, const std::vector<std::uint8_t>& block) {
    const std::size_t low = std::min(block.size(), kLowBlockSize);
    lin_write(mem, 0, block.data(), low);
    if (block.size() > kLowBlockSize)
        lin_write(mem, kHighBlockStart, block.data() + kLowBlockSize, block.size() - kLowBlockSize);
}

}  // namespace

std::int32_t Session::step(std::uint8_t input, const RawSubStepInput* analog, std::int32_t count) {
    if (!world) return 0;
    const int n = std::clamp(count, 1, kMaxSubSteps);

    // The key of frame f holds the state in which frame f is about to be stepped.
    if (keyInterval > 0 && frame % keyInterval == 0) take_keyframe();
    subSteps = n;

    bool hasAnalog = false;
    for (int i = 0; analog && i < n; ++i) hasAnalog = hasAnalog || analog[i].flags != 0;

    for (int i = 0; i < n; ++i) {
        const RawSubStepInput r = analog && analog[i].flags != 0 ? analog[i] : RawSubStepInput{};
        if (r != lastAnalog) {
            analogChanges.push_back(AnalogInputRecord{frame, i, r.flags, r.steer, r.throttle, r.brake, r.handbrake});
            lastAnalog = r;
        }
    }
    inputs.push_back(input);
    record_bike_control();

    World& w = *world;
    const bool swap = (player_car_is_bike() || w.player.customBody) && w.player.downforceLevel.set;
    std::vector<std::uint8_t>& before = blockBeforeStep;
    if (swap) {
        read_swap_block(w.memory, before);
        if (savedBlock.empty())
            savedBlock = before;
        else
            write_swap_block(w.memory, savedBlock);
    }

    use_mesh_registry(w.meshRegistry);
    if (hasAnalog) {
        std::array<int, kMaxSubSteps> bytes{};
        std::array<SubStepInput, kMaxSubSteps> records{};
        frame_sub_step_inputs(input, analog, n, bytes.data(), records.data());
        step_inputs(w, bytes.data(), records.data(), n);
    } else {
        step_repeat_input(w, input, n);
    }

    if (swap) {
        // Between steps the image keeps the content from before the first
        // swapped frame; the bike's own copy travels in savedBlock.
        read_swap_block(w.memory, savedBlock);
        write_swap_block(w.memory, before);
    }

    const std::uint8_t raceState = ds_get(w.memory, kOpponentRaceState);
    step_opponent(w, n, oppSubSteps);
    if (raceState != 3 && ds_get(w.memory, kOpponentRaceState) == 3 && opponentFinishFrame < 0)
        opponentFinishFrame = frame;

    frame += 1;
    update_track_progress();
    return std::int32_t(w.subStepPoses.size());
}

std::int32_t Session::step_frame(std::uint8_t input, std::int32_t count) { return step(input, nullptr, count); }

bool Session::substep_input(const std::vector<AnalogInputRecord>& records, std::int32_t f, std::int32_t j,
                            RawSubStepInput& out) {
    const auto key = [](std::int64_t frameNo, std::int64_t sub) { return frameNo * 64 + sub; };
    const std::int64_t target = key(f, j);
    // The first record whose key is above the target; the one before it is in force.
    const auto it =
        std::upper_bound(records.begin(), records.end(), target,
                         [&](std::int64_t t, const AnalogInputRecord& r) { return t < key(r.frame, r.subStep); });
    if (it == records.begin()) return false;
    const AnalogInputRecord& r = *std::prev(it);
    if (r.flags == 0) return false;
    out = RawSubStepInput{r.flags, r.steer, r.throttle, r.brake, r.handbrake};
    return true;
}

void Session::record_bike_control() {
    if (!player_car_is_bike()) return;
    std::int32_t c = 0;
    if (replayBikeControl) {
        for (const BikeControlRecord& r : replayBikeControls) {
            if (r.frame > frame) break;
            c = r.control;
        }
    } else {
        c = bikeVariant == 2 ? bikeSteer : 0;
        const std::int32_t last = bikeControlChanges.empty() ? 0 : bikeControlChanges.back().control;
        if (c != last) bikeControlChanges.push_back(BikeControlRecord{frame, c});
    }
    world->bikeControl = c / 127.0;
    world->bikeVariant = bikeVariant;
    world->bikeOptionBits = bikeOptionBits;
}

}  // namespace rivlox
