// Keyframes and rewinding.
#include <algorithm>
#include <array>

#include "records/world.hpp"
#include "rivlox/session.hpp"

namespace rivlox {

// Saves snapshots of the session and goes back to earlier frames. take_keyframe stores a cloned
// World with the race record beside it; rewind picks the newest key not after the target, restores
// it and steps forward again with the recorded inputs. Keys stay in frame order, which both
// trimming and the search rely on.
void Session::take_keyframe() {
    if (!world) return;
    // A second call in the same frame adds nothing.
    if (!keys.empty() && keys.back()->frame == frame) return;
    auto key = std::make_shared<Key>();
    key->frame = frame;
    key->world = World::clone(*world);
    // Only the log's length is stored; restoring cuts the log back to it.
    key->analogCount = std::int64_t(analogChanges.size());
    key->lastAnalog = lastAnalog;
    key->playerPose = playerPose;
    key->opponentPose = opponentPose;
    key->opponentFinishFrame = opponentFinishFrame;
    key->playerProgress = playerProgress;
    key->opponentProgress = opponentProgress;
    key->gapFrames = gapFrames;
    key->gapValid = gapValid;
    key->playerFinishFrame = playerFinishFrame;
    key->savedBlock = savedBlock;
    keys.push_back(std::move(key));
    // At least one key is kept even if keyLimit is zero or negative, and the oldest go first.
    const std::size_t limit = std::size_t(std::max(keyLimit, 1));
    while (keys.size() > limit) keys.erase(keys.begin());
}

// Puts the session back to the key's frame and cuts the input logs to match. The bike control log
// and replay state are not touched here; rewind handles them.
void Session::restore_keyframe(const Key& key) {
    // The key keeps its own World, so it can be restored any number of times.
    world = World::clone(*key.world);
    frame = key.frame;
    if (analogChanges.size() > std::size_t(key.analogCount)) analogChanges.resize(std::size_t(key.analogCount));
    lastAnalog = key.lastAnalog;
    playerPose = key.playerPose;
    opponentPose = key.opponentPose;
    opponentFinishFrame = key.opponentFinishFrame;
    playerProgress = key.playerProgress;
    opponentProgress = key.opponentProgress;
    gapFrames = key.gapFrames;
    gapValid = key.gapValid;
    playerFinishFrame = key.playerFinishFrame;
    savedBlock = key.savedBlock;
    inputs.resize(std::size_t(key.frame), 0);
}

// Goes back at most to the oldest key. At frame 100 with keys at 20, 60 and 90, going back 30
// drops key 90, restores 60 and re-steps frames 60 to 69.
std::int32_t Session::rewind(std::int32_t framesBack) {
    if (!world || keys.empty()) return frame;
    std::int32_t target = frame - std::max(framesBack, 0);
    target = std::max(target, keys.front()->frame);
    if (target >= frame) return frame;

    // The logs are copied before the restore, which shortens them to the key's frame while the
    // re-stepping still needs the entries up to the target.
    const std::vector<std::uint8_t> keptInputs(inputs.begin(), inputs.begin() + target);
    std::vector<AnalogInputRecord> keptAnalog;
    for (const AnalogInputRecord& r : analogChanges)
        if (r.frame < target) keptAnalog.push_back(r);
    std::vector<BikeControlRecord> keptBike;
    for (const BikeControlRecord& r : bikeControlChanges)
        if (r.frame < target) keptBike.push_back(r);
    const std::vector<BikeControlRecord> keptReplayBike = replayBikeControls;
    const int n = subSteps;
    const bool replaying = replayBikeControl;

    while (keys.size() > 1 && keys.back()->frame > target) keys.pop_back();
    // Shared ownership keeps this key alive even if it leaves the list.
    const std::shared_ptr<Key> key = keys.back();
    restore_keyframe(*key);

    // The re-stepped frames take their bike control from the record.
    if (!replaying) {
        replayBikeControl = true;
        replayBikeControls = keptBike;
    }
    std::array<RawSubStepInput, kMaxSubSteps> frameInputs{};
    for (std::int32_t f = key->frame; f < target; ++f) {
        bool any = false;
        for (int j = 0; j < n; ++j) {
            RawSubStepInput r;
            if (substep_input(keptAnalog, f, j, r)) {
                frameInputs[std::size_t(j)] = r;
                any = true;
            } else {
                frameInputs[std::size_t(j)] = RawSubStepInput{};
            }
        }
        // A frame with no analog record passes null, not an array of zeros.
        step(keptInputs[std::size_t(f)], any ? frameInputs.data() : nullptr, n);
    }
    // A session already replaying keeps its own list; otherwise the borrowed replay state is put
    // back and the log ends before the target.
    if (!replaying) {
        replayBikeControl = false;
        replayBikeControls = keptReplayBike;
        bikeControlChanges = keptBike;
    }
    player_pose();
    return frame;
}

}  // namespace rivlox
