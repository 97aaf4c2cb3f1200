#pragma once
// A free rigid body as read from the scene: an "objBodies" entry (world
// coordinates) or a piece solid marked dynamic (piece frame, placed by the
// piece's quarter turns and origin). `add_body` turns it into a RigidBody.

#include <cstdint>
#include <vector>

#include "rigid/rigid_vec.hpp"
#include "rivlox/json.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

struct BodyDesc {
    std::int32_t kind = 0;  // 0 box, 1 sphere, 2 cylinder, 3 capsule, 4 hull
    bool has_centre = false;
    Vec3 centre{};
    bool has_half_extents = false;
    Vec3 half_extents{};
    double r = 0.0;  // sphere and capsule radius; rounding margin of the others
    double cylinder_radius = 0.0;
    double cylinder_half = 0.0;
    Vec3 axis{0.0, 1.0, 0.0};
    Vec3 end_a{};
    Vec3 end_b{};
    bool has_axes = false;
    rigid::Mat3 axes{};          // column k = body axis k
    std::vector<double> points;  // hull points, three per point
    bool has_mass = false;
    double mass = 0.0;  // kg
    bool has_density = false;
    double density = 0.0;  // kg per cubic metre
    bool has_friction = false;
    double friction = 0.0;
    bool has_restitution = false;
    double restitution = 0.0;
    std::int32_t tag = 0;
    bool awake = false;
    bool fixed = false;
    bool points_in_world = false;  // an object body's "pts"
    bool has_drag = false;
    double drag = 0.0;
};

// Reader helpers shared by the two readers.
void json_number_field(const Json& object, const char* key, bool& present, double& value);
Vec3 json_vec3_zero(const Json& value);
// Turns v about the vertical by quarter turns; only signs change.
Vec3 quarter_turn_vec3(std::int32_t turns, const Vec3& v);
Vec3 piece_point(std::int32_t turns, const Vec3& origin, const Json& array);

BodyDesc read_object_body(const Json& entry);
BodyDesc read_solid_body(const Json& solid, std::int32_t turns, const Vec3& origin);

}  // namespace rivlox
