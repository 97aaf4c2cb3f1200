#pragma once
// The rigid-body world of free scene objects: loose bodies and dynamic piece
// solids that collide with the track, with each other and with the car.
// Lengths are world units (`scale` of them per metre), time seconds, y up;
// quaternions are stored x, y, z, w and matrices column by column.

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "collision/track_collider.hpp"
#include "rigid/rigid_vec.hpp"
#include "rigid/solver_scratch.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

// Ids of contact partners: bodies 0 .. 2999, the car's box k 3000 + k, the
// track 4095. A pair key is (first id << 12) + second id.
inline constexpr std::int32_t kRigidBodyIdLimit = 3000;
inline constexpr std::int32_t kCarBoxIdBase = 3000;
inline constexpr std::int32_t kCarBoxLimit = 1095;
inline constexpr std::int32_t kTrackId = 4095;
inline constexpr std::int32_t kPairContactLimit = 255;  // the count's 8 bits in a cache value

struct RigidBody {
    std::int32_t id = 0;
    std::int32_t kind = 0;  // 0 box, 1 sphere, 2 cylinder, 3 capsule, 4 and above hull
    double margin = 0.0;
    Vec3 position{};
    std::array<double, 4> orientation{0.0, 0.0, 0.0, 1.0};
    Vec3 velocity{};
    Vec3 angular_velocity{};  // world frame
    rigid::Mat3 rotation{};
    rigid::Mat3 inverse_inertia_world{};
    double friction = 0.5;
    double restitution = 0.2;
    std::int32_t tag = 0;
    bool awake = false;
    double sleep_timer = 0.0;
    Vec3 bounds_min{};
    Vec3 bounds_max{};
    bool bounds_valid = false;
    bool is_box = false;
    Vec3 half_extents{};  // margin included
    double bounding_radius = 0.0;
    double radius = 0.0;  // margin included
    double half_height = 0.0;
    std::vector<double> hull_points;     // body axes, three per point
    std::vector<double> contact_points;  // body axes, three per point
    double max_point_depth = 0.0;
    double mass = 0.0;
    double inverse_mass = 0.0;
    Vec3 inverse_mass_axes{};
    Vec3 inverse_inertia_local{};
    double drag = 0.0;
    std::int32_t piece = -1;  // tile key of the piece whose solid made the body
    std::int32_t solid = -1;
    bool fixed = false;
};

// Contacts of one step, kept for warm starting the next.
struct ContactCache {
    // Pair key -> (index of its first stored contact << 8) + its contact
    // count. Only looked up, never walked: walks go through `keys`.
    std::unordered_map<std::int32_t, std::int32_t> pairs;
    std::vector<std::int32_t> keys;  // insertion order
    // Ten doubles per contact: feature; position in the first body's axes
    // (3); normal, tangent-1 and tangent-2 impulses (3); tangent 1 (3).
    std::vector<double> contacts;
    std::int32_t contact_count = 0;

    ContactCache() : pairs(8) { pairs.max_load_factor(1.0f); }
    // The value stored for key, or -1.
    std::int32_t find(std::int32_t key) const;
};

// Fills `out` with the track colliders under a box {min x, y, z, max x, y, z}.
using GroundQueryFn = std::function<void(const double* box, std::vector<const TrackCollider*>& out)>;

struct BodyDesc;

// Why add_body refused a description or had to change it.
enum class BodyProblem : std::uint8_t {
    kNone,
    kTooManyBodies,      // the id space holds 3000 bodies: refused
    kEmptyHull,          // a hull without points has no size: refused
    kBadMass,            // mass 0, negative or not finite: the body is fixed
    kDegenerateInertia,  // a principal moment 0 or not finite: no spin about that axis
};
const char* body_problem_text(BodyProblem problem);

struct RigidWorld {
    std::vector<RigidBody> bodies;  // a body's id is its index at creation
    double gravity = 20.0 * -9.81;  // -196.20000000000002
    double scale = 20.0;            // world units per metre
    GroundQueryFn ground_query;
    bool ground_plane = true;
    double ground_height = 0.0;
    std::int32_t max_iterations = 10;
    ContactCache old_contacts;
    ContactCache new_contacts;
    std::vector<std::int32_t> sweep_order;
    bool car_present = false;
    rigid::Mat3 car_rotation{};
    Vec3 car_position{};
    Vec3 car_velocity{};
    Vec3 car_angular_velocity{};
    double car_mass = 0.0;
    double car_inverse_mass = 0.0;
    Vec3 car_inverse_mass_axes{};
    rigid::Mat3 car_inverse_inertia{};
    double car_restitution = 0.2;
    Vec3 car_bounds_min{};
    Vec3 car_bounds_max{};
    Vec3 car_velocity_in{};
    Vec3 car_angular_velocity_in{};
    std::int32_t step_count = 0;
    double solver_work = 0.0;
    double sleep_speed = 2.0;
    double sleep_spin = 0.2;
    double sleep_delay = 0.5;
    std::int32_t wake_passes = 2;
    double correction_factor = 0.2;
    double penetration_slop = 0.1;
    double max_correction_speed = 20.0;
    double bounce_speed = 20.0;
    double contact_margin = 0.5;
    double linear_damping = 0.02;
    double angular_damping = 0.1;
    double wake_factor = 4.0;
    double solver_tolerance = 0.005;
    std::int32_t min_iterations = 3;
    // The step's transient storage, owned by this world so that worlds on
    // different threads stay apart; a keyframe copy carries it along.
    SolverScratch scratch;

    RigidWorld() = default;
    // A world of s world units per metre: gravity s x -9.81, and the
    // correction and bounce speeds s.
    explicit RigidWorld(double s);

    // Turns a description into a new body at the end of `bodies` and appends
    // it to sweep_order; the pointer is valid until bodies grows again. Null
    // when the description is refused; `problem` (when given) says why a
    // description was refused or changed.
    RigidBody* add_body(const BodyDesc& desc, BodyProblem* problem = nullptr);

    // Steps of the body step, in its order.
    // Refreshes the swept boxes; true when some body is awake.
    bool update_bounds(double dt);
    // Fills scratch.all_pairs with the sorted keys of overlapping pairs.
    std::int32_t broad_phase();
    void wake_bodies(std::int32_t pair_count, bool car_moving);
    // Fills scratch.active_pairs with the pairs that have an awake body.
    std::int32_t active_pairs(std::int32_t pair_count);
    void integrate(double dt);
};

}  // namespace rivlox
