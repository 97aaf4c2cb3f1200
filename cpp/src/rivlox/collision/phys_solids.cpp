// The fixed convex solids and the analytic curved surfaces of a custom
// piece, placed on the track by the piece's quarter turns and centre.
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "collision/phys_collider.hpp"
#include "math/vec_math.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

// Turns the "solids" and "curved" arrays of a piece's JSON into placed Shape and CurvedSurface
// records. Points go through place_piece_point, which takes the quarter turns and the centre,
// while directions go through turn_piece_vector, which takes the turns alone. For a solid, its
// type picks a reader or maker, the bounding radius is settled next, and the surface id goes on
// last.
constexpr double kPi = 3.141592653589793;

// A value that is neither a number nor a bool reads as 0, text included, so a "5" in quotes gives
// 0.
double number_of(const Json& v) {
    if (v.is_number()) return v.number;
    if (v.is_bool()) return v.boolean ? 1.0 : 0.0;
    return 0.0;
}

// Without a "surf" key the surface is 1. A key that holds something other than text still goes
// through the name lookup, with an empty name.
std::int32_t surface_of(const Json& v) {
    return v.has("surf") ? surface_id_from_name(v.get("surf").is_string() ? v.get("surf").text : "") : 1;
}

// The result is a reference: the static string outlives the call, but a text result is good only
// as long as v is.
const std::string& text_of(const Json& v) {
    static const std::string empty;
    return v.is_string() ? v.text : empty;
}

// A box: axes from its yaw or its "axes", turned; the margin lies inside
// the given half extents.
Shape read_box(const Json& s, std::int32_t r, const Vec3& c, double m) {
    const double yaw = (number_of(s.get("yaw")) * kPi) / 180;
    const double co = quick_cos(yaw), si = quick_sin(yaw);
    std::array<Vec3, 3> axes = {Vec3{co, 0, -si}, Vec3{0, 1, 0}, Vec3{si, 0, co}};
    // Given axes replace all three yaw axes, so the yaw then has no effect. They are stored
    // without being normalised and must already be unit length.
    if (s.has("axes"))
        for (std::size_t k = 0; k < 3; ++k) axes[k] = json_vec3(s.get("axes").at(k));
    std::array<double, 9> turned{};
    for (std::size_t k = 0; k < 3; ++k) {
        const Vec3 a = turn_piece_vector(r, axes[k]);
        turned[3 * k] = a.x;
        turned[3 * k + 1] = a.y;
        turned[3 * k + 2] = a.z;
    }
    const Vec3 h = json_vec3(s.get("half"));
    // A half extent of 10 with margin 2 leaves a core of 8, which the margin grows back to 10. An
    // extent below the margin leaves a core of 0.
    const Vec3 core{js_max(0, h.x - m), js_max(0, h.y - m), js_max(0, h.z - m)};
    Shape shape = make_box(place_piece_point(r, c, json_vec3(s.get("c"))), turned, core, m);
    // make_box leaves this 0. It is the distance to the corner of the full box: half extents 3, 4
    // and 12 give 13.
    shape.bounding_radius = std::sqrt((h.x * h.x + h.y * h.y) + h.z * h.z);
    return shape;
}

Shape read_cylinder(const Json& s, std::int32_t r, const Vec3& c, double m) {
    // Half 10, radius 6 and margin 1 give a core of 9 and 5. make_cylinder_core adds the margin
    // back, normalises the axis and sets the bounding radius itself.
    const double coreHalf = js_max(0, number_of(s.get("half")) - m);
    const double coreRadius = js_max(0, number_of(s.get("radius")) - m);
    const Vec3 axis = turn_piece_vector(r, json_vec3(s.get("axis")));
    return make_cylinder_core(place_piece_point(r, c, json_vec3(s.get("c"))), axis, coreRadius, coreHalf, m);
}

Shape read_capsule(const Json& s, std::int32_t r, const Vec3& c, double m) {
    const Vec3 a = json_vec3(s.get("a")), b = json_vec3(s.get("b"));
    Shape shape = make_capsule(place_piece_point(r, c, a), place_piece_point(r, c, b), m);
    // Half the segment plus the margin: ends 6 apart with margin 2 give 5. The ends are measured
    // before placement, as turning and shifting keep their distance. The order of the sum can
    // affect the last bit.
    const double dy = a.y - b.y, dx = a.x - b.x, dz = a.z - b.z;
    shape.bounding_radius = std::sqrt((dy * dy + dx * dx) + dz * dz) * 0.5 + m;
    return shape;
}

// A hull of the placed points grown by the margin; without points its
// bounding radius stays -infinity and no contact test reaches it.
Shape read_convex(const Json& s, std::int32_t r, const Vec3& c, double m) {
    std::vector<Vec3> points;
    for (const Json& p : s.get("pts").elements) points.push_back(place_piece_point(r, c, json_vec3(p)));
    Shape shape = make_hull(points, m);
    double reach = -std::numeric_limits<double>::infinity();
    // The point of a hull furthest from its centre is a vertex, so checking the vertices is
    // enough. The centre is their mean, which make_hull has already set.
    for (const Vec3& p : points) {
        const double dx = p.x - shape.centre.x, dy = p.y - shape.centre.y, dz = p.z - shape.centre.z;
        reach = js_max(reach, std::sqrt((dx * dx + dy * dy) + dz * dz));
    }
    shape.bounding_radius = reach + m;
    return shape;
}

}  // namespace

std::vector<Shape> read_phys_solids(const Json& collision, std::int32_t r, const Vec3& c) {
    std::vector<Shape> out;
    for (const Json& s : collision.get("solids").elements) {
        // Dynamic solids are rigid bodies of the scene, not fixed geometry.
        if (text_of(s.get("body")) == "dynamic") continue;
        const std::int32_t surface = surface_of(s);
        // The key "r" is the margin, and a sphere's whole radius; the parameter r is the piece's
        // turns.
        const double m = number_of(s.get("r"));
        const std::string& type = text_of(s.get("type"));
        Shape shape;
        if (type == "box") {
            shape = read_box(s, r, c, m);
        } else if (type == "cylinder") {
            shape = read_cylinder(s, r, c, m);
        } else if (type == "sphere") {
            shape = make_sphere(place_piece_point(r, c, json_vec3(s.get("c"))), m);
            shape.bounding_radius = m;
        } else if (type == "capsule") {
            shape = read_capsule(s, r, c, m);
        } else if (type == "convex") {
            shape = read_convex(s, r, c, m);
        } else {
            // Skipping keeps an unknown type from being added as a default Shape, which is a
            // sphere of radius 0 at the origin.
            continue;
        }
        // Set after the readers, because each returns a fresh Shape that would overwrite it.
        shape.surface = surface;
        out.push_back(std::move(shape));
    }
    return out;
}

std::vector<CurvedSurface> read_curved_surfaces(const Json& collision, std::int32_t r, const Vec3& c) {
    std::vector<CurvedSurface> out;
    for (const Json& e : collision.get("curved").elements) {
        CurvedSurface k;
        const std::string& type = text_of(e.get("type"));
        // Unlike an unknown solid, an unknown curved type is not skipped but added with type 99.
        k.type = type == "cylinderInside" ? 0 : type == "cone" ? 1 : type == "helix" ? 2 : 99;
        if (e.has("p")) k.point = place_piece_point(r, c, json_vec3(e.get("p")));
        if (e.has("axis")) k.axis = turn_piece_vector(r, json_vec3(e.get("axis")));
        k.radius = number_of(e.get("radius"));
        // Tells a given half of 0 from an absent one, since the next line can store 0 for both.
        k.has_half = e.has("half") && e.get("half").is_number();
        k.half = number_of(e.get("half"));
        if (e.has("surf")) k.surface = surface_id_from_name(text_of(e.get("surf")));
        out.push_back(k);
    }
    return out;
}

}  // namespace rivlox
