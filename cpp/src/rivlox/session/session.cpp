// Session construction, the start, the world build and the in-place
// change of physics settings.
#include "rivlox/session.hpp"

#include <exception>
#include <string>

#include "records/world.hpp"
#include "records/world_queries.hpp"
#include "rivlox/image.hpp"
#include "rivlox/json.hpp"
#include "rivlox/phys_config.hpp"
#include "scene/scene_load.hpp"
#include "world/scene_reset.hpp"

namespace rivlox {

namespace {

const char* const kShortImageMessage = "startovní snímek: paměť hry kratší než 110000h B";

// The physics configuration of a settings text: the defaults for an empty one.
PhysConfig config_from_settings(const std::string& settings) {
    PhysConfig config;
    if (!settings.empty()) read_phys_config(config, parse_json(settings));
    return config;
}

// The scene's problems as a warning: a scene the World could use only in
// part must not look like a clean one.
std::string scene_warnings(const World& world) {
    if (world.sceneProblemCount == 0) return {};
    return "scéna: " + world.firstSceneProblem + " (problémů: " + std::to_string(world.sceneProblemCount) + "); ";
}

}  // namespace

Session::Session() = default;
Session::~Session() = default;

bool Session::start(const std::vector<std::uint8_t>& image, const std::string& layer, const std::string& settings,
                    std::string* error) {
    if (image.size() <= kMaxRefusedImageSize) {
        if (error) *error = kShortImageMessage;
        return false;
    }
    try {
        if (&image != &startImage) startImage = image;
        layerJson = layer;
        settingsJson = settings;
        build_world();
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        world.reset();
        return false;
    }
}

void Session::build_world() {
    // The new World is built aside and installed only when complete, so a
    // failure never leaves a half-built World beside the old race record.
    try {
        const PhysConfig config = config_from_settings(settingsJson);
        auto fresh = std::make_unique<World>(startImage.data(), startImage.size(), config);
        if (!layerJson.empty()) {
            auto scene = std::make_shared<const Json>(parse_json(layerJson));
            load_custom_scene(*fresh, std::move(scene));
            // Piece colliders are built with the World, never in a step.
            build_piece_colliders(*fresh);
        }
        // Float-world byte 1 tells the world step that the floating-point world is on.
        ds_set(fresh->memory, ds::kFloatWorld, 1);
        reset_scene(*fresh);
        world = std::move(fresh);
    } catch (...) {
        world.reset();
        warnings.clear();
        reset_race_record();
        throw;
    }
    warnings = scene_warnings(*world);
    reset_race_record();
}

bool Session::apply_settings(const std::string& settings) {
    try {
        const PhysConfig config = config_from_settings(settings);
        std::string text = settings;
        settingsJson.swap(text);
        if (world) world->phys = config;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void Session::reset_race_record() {
    frame = 0;
    playerPose = CarPose{};
    opponentPose = CarPose{};
    opponentFinishFrame = -1;
    playerProgress = TrackProgress{};
    opponentProgress = TrackProgress{};
    gapFrames = 0;
    gapValid = false;
    playerFinishFrame = -1;
    inputs.clear();
    analogChanges.clear();
    lastAnalog = RawSubStepInput{};
    keys.clear();
    subSteps = 10;
    bikeControlChanges.clear();
    replayBikeControl = false;
    replayBikeControls.clear();
    savedBlock.clear();
}

}  // namespace rivlox
