#pragma once
// The whole simulated state of one race.
//
// `World` holds everything of a race apart from what the session records on
// top of it (inputs, keyframes, settings): the classic game's memory image,
// the physics configuration, the floating-point states of the player's and
// the opponent's cars, the custom scene, the rigid-body world, the caches of
// track colliders and the per-step results that the session's queries read.
// It has no behaviour beyond construction, copying and destruction: the world
// step and the routines of the dynamics and collision code take it as their
// first argument and read and write its members directly.
//
// Everything that must reproduce bit for bit after a rewind lives here, so a
// copy carries every member by value. Only the constant scene JSON and the
// mesh registry its load filled are shared between copies. The two callbacks
// that refer to a World (the rigid world's ground query and the bike model's
// ground contact) refer to the copy in a copy.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bike/bike_model.hpp"
#include "collision/shape_mesh.hpp"
#include "collision/track_collider.hpp"
#include "records/car_mirror.hpp"
#include "records/car_state.hpp"
#include "records/custom_scene.hpp"
#include "records/deep_ptr.hpp"
#include "records/state_hash_cache.hpp"
#include "records/terrain_grid.hpp"
#include "records/tow_state.hpp"
#include "records/vehicle_def.hpp"
#include "rigid/body_desc.hpp"
#include "rigid/rigid_world.hpp"
#include "rivlox/image.hpp"
#include "rivlox/json.hpp"
#include "rivlox/memory_map.hpp"
#include "rivlox/phys_config.hpp"
#include "rivlox/step_records.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

// Classic car records in the memory image (data-segment offsets).
// The cars' records and simulation blocks as the int offsets the car routines
// take (the places themselves are in rivlox/memory_map.hpp).
inline constexpr int kPlayerRecord = ds::kPlayerRecord.offset;
inline constexpr int kOpponentRecord = ds::kOpponentRecord.offset;
inline constexpr int kCarRecordSize = int(CarRecord::kSize);
// Simulation blocks of the two cars (data-segment offsets).
inline constexpr int kPlayerSimBlock = ds::kPlayerSimBlock.offset;
inline constexpr int kOpponentSimBlock = ds::kOpponentSimBlock.offset;

// A collision box of a car in the car's frame, game units, as the scene's
// "cars" section gives it; the rigid world places it with the car.
struct SceneCarBox {
    Vec3 min{};
    Vec3 max{};
};

// Working record of the bike's ground-contact callback.
struct BikeContactState {
    bool hit = false;
    bool twoSided = false;
    Vec3 obstaclePoint{};  // classic units
    Vec3 obstacleNormal{};
    bool positionKnown = false;
    Vec3 bikePosition{};  // classic units
};

// The members of a World, in their order. `World` adds construction and the
// copy that re-binds the callbacks.
struct WorldRecord {
    // The custom scene read from the layer JSON; set once by the scene load.
    std::shared_ptr<const Json> sceneJson;
    // The named meshes the scene load registered; shared by copies.
    std::shared_ptr<MeshRegistry> meshRegistry = std::make_shared<MeshRegistry>();
    std::vector<SubStepPose> subStepPoses;  // one per sub-step of the current frame
    std::vector<StepEvent> stepEvents;      // events raised during the current step

    // Contact block of the classic car logic.
    bool contactValid = false;
    std::array<Vec3, 4> wheelContacts{};
    std::array<bool, 8> contactFlags{};
    std::array<Vec3, 8> contactNormals{};
    std::int32_t contactCount = 0;
    std::array<Vec3, 8> contactPoints{};
    std::array<bool, 8> publishedContactFlags{};
    std::array<Vec3, 8> publishedContactNormals{};

    // Trailer pose block.
    bool trailerPoseValid = false;
    double trailerAngle = 0.0;
    std::array<Vec3, 3> trailerPose{};

    std::map<std::string, VehicleDef> customBodies;  // scene "veh"
    std::map<std::string, BikeParams> jsonBikes;     // scene "bikes"
    DeepPtr<BikeModel> bikeModel;
    std::string bikeModelCarId;
    double bikeControl = 0.0;
    double bikeVariant = 1.0;
    double bikeOptionBits = 29.0;
    bool bikeActive = false;
    double bikeResets = 0.0;             // placements of the bike model from the car state
    std::array<double, 88> bikeState{};  // the pose (40 values), then the telemetry (48)

    std::map<std::string, std::array<double, 4>> chassisParams;  // scene "chassis"
    std::array<double, 260> chassisDiagnostics{};

    RigidWorld rigidWorld;
    bool rigidBuilt = false;
    bool rigidActive = false;
    std::vector<BodyDesc> sceneBodies;                     // scene "objBodies"
    DeepPtr<TerrainGrid> terrainGrid;                      // scene "terrain"
    std::map<std::int32_t, TerrainCell> terrainColliders;  // key column + row * 1000
    std::int32_t bodyStepAccumulator = 0;
    std::map<std::string, std::vector<SceneCarBox>> carBoxes;        // scene "cars" "boxes"
    std::map<std::string, std::vector<std::vector<Vec3>>> carHulls;  // scene "cars" "hulls"
    std::int32_t rigidBodySteps = 0;                                 // steps of the rigid world
    std::int32_t rigidCarContacts = 0;                               // of them, steps in which a body pushed the car
    double rigidCarImpulseMax = 0.0;                                 // largest impulse on the car, per scale unit
    std::int32_t rigidOverflowsNoted = 0;  // pair contact overflows already noted as a problem
    // The car as the last body step placed it; kept only so that its lists
    // keep their storage from one body step to the next.
    RigidCarDesc rigidCarPlacement;

    Image memory;  // DS:x is byte 0x2D870 + x
    PhysConfig phys;
    CarState player;
    bool playerLoaded = false;
    std::vector<std::uint8_t> playerSnapshot;  // record bytes at the end of the last step
    std::array<double, 8> probeValuesA{};
    std::array<double, 8> probeValuesB{};  // clearances, 64 when nothing nearer
    std::array<std::int32_t, 2> probeCounts{4, 4};
    std::array<double, 2> impactHoldOff{};  // player, opponent
    std::int32_t currentCar = 0;            // 0 player, 1 opponent

    // Opponent driver state.
    CarState opponent;
    bool opponentLoaded = false;
    std::vector<std::uint8_t> opponentSnapshot;
    bool opponentHalted = false;
    bool opponentWritten = false;
    double opponentCrashAtStart = 0.0;
    std::int32_t recoveryCountdown = 0;
    std::int32_t recoveryDirection = 0;
    std::int32_t reverseCountdown = 0;
    std::vector<SubStepPose> opponentPoses;
    bool opponentContactValid = false;
    std::array<Vec3, 4> opponentWheelContacts{};
    double opponentFinish = 0.0;

    double maxWheelSlip = 0.0;
    bool wheelSlipValid = false;
    std::int32_t eventFrame = 0;
    std::int32_t stepEventBits = 0;
    std::array<double, 8> wheelSlip{};
    std::int32_t wheelSlipCount = 0;
    std::int32_t elementContacts = 0;
    std::int32_t impactsAtStepStart = 0;
    std::int32_t stepEventsAtStepStart = 0;
    std::vector<CoreEvent> eventHistory;  // the last 64 events
    std::int32_t sceneProblemCount = 0;
    std::string firstSceneProblem;
    std::int32_t nonFiniteWriteBacks = 0;  // car values kept from the record at a write-back
    std::int32_t impactCount = 0;
    DeepPtr<CustomScene> customScene;
    std::int32_t customElementCount = 0;                  // element slots the piece surface query has taken
    std::map<std::string, TrackCollider> pieceColliders;  // key "tile:x,z"
    std::size_t pieceColliderTriangles = 0;               // triangles of all piece colliders together
    // Counters of the contact queries: terrain cells asked, points off every
    // terrain cell, and probes of a track collider.
    std::int32_t terrainQueries = 0;
    std::int32_t terrainMisses = 0;
    std::int32_t colliderQueries = 0;
    Vec3 wheelAxis{};  // the axle of the probe cylinder of a wheel's contact query
    double longitudinalG = 0.0;
    double lateralG = 0.0;
    std::array<double, 3> contactQueryParams{};
    BikeContactState bikeContact;
    std::array<std::vector<std::uint8_t>, 5> exactBuffers;
    // The scratch element record (id 0x5FFF) as the first exact surface found
    // it; written back with the saved blocks.
    std::vector<std::uint8_t> exactScratch;
    TowState tow;
};

struct World : WorldRecord {
    // A World from a start image and a physics configuration. An image shorter
    // than 0x110000 bytes is padded with zeros to exactly that size; a longer
    // one keeps its length. Neither argument is validated.
    World(const std::uint8_t* image, std::size_t length, const PhysConfig& config);
    // Copies every member of the record; the rigid world's ground query of
    // the copy is bound to the copy. The bike model's contact callback is
    // re-bound by clone. The hash memo is not copied.
    World(const World& other);
    World& operator=(const World&) = delete;
    ~World();

    // A heap copy whose callbacks are bound to the copy. Keyframes take and
    // restore Worlds only through it.
    static std::unique_ptr<World> clone(const World& source);

    // The memo of incremental_state_hash: not simulated state, so it stays
    // out of the record. A copy starts without it and its first hash covers
    // the range whole; keyframes stay the size of the state they keep.
    StateHashCache hashCache;
};

}  // namespace rivlox
