#pragma once
// The rigid-body world of free scene objects: loose bodies and dynamic piece
// solids that collide with the track, with each other and with the car.
// Lengths are world units (`scale` of them per metre), time seconds, y up;
// quaternions are stored x, y, z, w and matrices column by column.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "collision/shape.hpp"
#include "collision/track_collider.hpp"
#include "rigid/pair_map.hpp"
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

// Raw contacts of one step at most: contact indices stay well inside the 23
// bits a cache value leaves them, and a hostile scene cannot make the step's
// lists grow without bound. Contacts beyond it are dropped.
inline constexpr std::int32_t kRawContactLimit = 1 << 17;

// Contacts of one step, kept for warm starting the next.
struct ContactCache {
    // Pair key -> (index of its first stored contact << 8) + its contact
    // count. Only looked up, never walked: walks go through `keys`.
    PairMap pairs;
    std::vector<std::int32_t> keys;  // insertion order
    // Ten doubles per contact: feature; position in the first body's axes
    // (3); normal, tangent-1 and tangent-2 impulses (3); tangent 1 (3).
    std::vector<double> contacts;
    std::int32_t contact_count = 0;

    ContactCache() = default;
    ContactCache(const ContactCache&) = default;
    ContactCache& operator=(const ContactCache&) = default;
    // Takes over the lists and leaves the source empty.
    ContactCache(ContactCache&& other) noexcept;
    ContactCache& operator=(ContactCache&& other) noexcept;

    // The value stored for key, or -1.
    std::int32_t find(std::int32_t key) const;
    // Room for n stored contacts: a list too short grows to twice that.
    void reserve_contacts(std::int32_t n);
    // Stores the step's n solved contacts as contacts 0 .. n - 1.
    void store_contacts(const SolverScratch& scratch, std::int32_t n);
};

// One car collision box or hull in world coordinates.
struct CarBox {
    Vec3 centre{};
    // A box: half sizes along the car axes; a hull: half sizes of the
    // world-axis box around its points.
    Vec3 half_extents{};
    bool is_hull = false;
    std::vector<Vec3> hull_points;  // world coordinates; empty for a box
};

// The car as the World places it before a step.
struct RigidCarDesc {
    std::vector<std::array<double, 6>> boxes;  // car frame: min x, y, z, max x, y, z
    std::vector<std::vector<Vec3>> hulls;      // car frame
    Vec3 position{};
    rigid::Mat3 rotation{};  // column k = car axis k
    Vec3 velocity{};
    Vec3 angular_velocity{};
    double mass = 0.0;
    double yaw_inertia = 0.0;
};

// What a step did to the car.
struct RigidStepResult {
    Vec3 car_delta_velocity{};
    Vec3 car_delta_angular_velocity{};
    double car_impulse_max = 0.0;  // largest normal impulse of a car contact, never below 0
    std::int32_t car_contacts_pushing = 0;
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
    std::vector<CarBox> car_boxes;  // world coordinates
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
    // Pairs that had more than 255 contacts in a step: the cache keeps their
    // first 255, the rest start the next step cold.
    std::int32_t pair_contact_overflows = 0;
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

    // Advances the world by dt: bounds, pairs, waking, gravity, contacts,
    // the solve island by island, integration and sleep.
    RigidStepResult step(double dt);

    // Contacts of the step (the raw contacts of the scratch).
    void generate_contacts(std::int32_t active_count, double dt);
    void collide_body_track(const RigidBody& body);
    void collide_body_solid(const RigidBody& body, const Shape& solid, std::int32_t s);
    void collide_body_car_box(const RigidBody& body, std::int32_t k);

    // Solver stages, in the order the step runs them.
    void match_warm_start(const ContactCache& old_cache, ContactCache& new_cache, std::int32_t n);
    void carry_sleeping_contacts(const ContactCache& old_cache, ContactCache& new_cache);
    void load_solver_velocities();
    void prepare_contact_rows(std::int32_t n, double dt);
    void apply_warm_start(std::int32_t n);
    void store_solver_velocities();

    // Places the car for the coming step; null empties the car slot. At most
    // 1095 boxes and hulls take part (their ids end below the track's), and
    // hulls without points are left out.
    void set_car(const RigidCarDesc* desc);
    // Loads a saved state of the non-fixed bodies and of the warm-start
    // cache. False, with the world unchanged, when the body count differs
    // or an array is shorter than it announces or holds impossible entries.
    bool restore_state(const double* saved_bodies, std::int32_t bodies_count, const double* saved_contacts,
                       std::int32_t contacts_count, std::int32_t saved_step_count);
};

// The convex shape of a body for the general contact test.
Shape body_shape(const RigidBody& body);
// Fills the scratch's triangle list with the triangles of the collider's
// cells under the rectangle, ascending and without repeats.
void triangles_in_rect(const TrackCollider& collider, SolverScratch& scratch, double x0, double z0, double x1,
                       double z1);
// Sweeps an island's rows (positions begin .. end - 1 of island_order) by
// projected Gauss-Seidel; returns the sweeps done.
std::int32_t solve_island(SolverScratch& scratch, std::int32_t begin, std::int32_t end, std::int32_t max_sweeps,
                          std::int32_t min_sweeps, double tolerance);

}  // namespace rivlox
