/*
 * Turns JSON descriptions of bodies into BodyDesc values, the form RigidWorld::add_body consumes.
 * One reader takes an entry's coordinates as they stand; the other takes a solid of a piece and
 * places it by quarter turns about y and an origin. Both choose the shape first and then read only
 * the fields that shape needs, using the same small helpers. Nothing is reported here: fields of
 * the wrong type fall back to defaults, and unusable sizes or masses are left for add_body to
 * detect.
 */
#include "rigid/body_desc.hpp"

#include <string>

#include "rigid/rigid_math.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {
namespace {

double number_of(const Json& v) { return v.number_or(0.0); }

// The numbers are the ones add_body dispatches on. A missing or unknown type becomes 4, a hull,
// and is then read as a list of points.
std::int32_t shape_kind(const Json& object) {
    const Json& type = object.get("type");
    // The conditional yields a temporary copy, and binding it to the reference keeps it alive
    // until the function returns.
    const std::string& text = type.is_string() ? type.text : std::string();
    if (text == "box") return 0;
    if (text == "sphere") return 1;
    if (text == "cylinder") return 2;
    if (text == "capsule") return 3;
    return 4;
}

// Columns are stored one after another, so column 1 fills elements 3, 4 and 5. Code that builds a
// Mat3 from a list must use the same layout.
void set_column(rigid::Mat3& m, int c, const Vec3& v) {
    const std::size_t i = static_cast<std::size_t>(3 * c);
    m[i] = v.x;
    m[i + 1] = v.y;
    m[i + 2] = v.z;
}

// Adds whole triples only, as hull_shape divides the size by three. A value that is not an array
// adds nothing, and add_body then refuses the hull as empty.
void append_points(std::vector<double>& out, const Json& list) {
    if (!list.is_array()) return;
    for (const Json& p : list.elements) {
        out.push_back(number_of(p.at(0)));
        out.push_back(number_of(p.at(1)));
        out.push_back(number_of(p.at(2)));
    }
}

// Margin "r": -0, NaN and non-numbers give 0.
double margin_of(const Json& object) {
    const Json& r = object.get("r");
    return r.is_number() ? nonzero_or(r.number_or(0.0), 0.0) : 0.0;
}

}  // namespace

// Leaves both outputs alone unless the field is a number, so defaults survive. An explicit 0 does
// mark the field as present, and add_body then decides what a zero mass or density means.
void json_number_field(const Json& object, const char* key, bool& present, double& value) {
    const Json& v = object.get(key);
    if (!v.is_number()) return;
    present = true;
    value = v.number_or(0.0);
}

// Works element by element: one that is neither a number nor a bool gives 0 without affecting the
// other two.
Vec3 json_vec3_zero(const Json& value) {
    auto element = [&](std::size_t i) {
        const Json& e = value.at(i);
        return (e.is_number() || e.is_bool()) ? e.number_or(0.0) : 0.0;
    };
    return Vec3{element(0), element(1), element(2)};
}

// Swaps and negates components instead of using sines, so no rounding creeps in. One turn takes
// (1, 0, 0) to (0, 0, -1), two to (-1, 0, 0) and three to (0, 0, 1). Counts outside 1 to 3 change
// nothing, so callers reduce them first.
Vec3 quarter_turn_vec3(std::int32_t turns, const Vec3& v) {
    switch (turns) {
        case 1: return Vec3{v.z, v.y, -v.x};
        case 2: return Vec3{-v.x, v.y, -v.z};
        case 3: return Vec3{-v.z, v.y, v.x};
        default: return v;
    }
}

// Turns first and shifts afterwards, so the piece rotates about its own origin: one turn and
// origin (10, 0, 0) take (1, 0, 0) to (10, 0, -1).
Vec3 piece_point(std::int32_t turns, const Vec3& origin, const Json& array) {
    const Vec3 p =
        quarter_turn_vec3(turns, Vec3{number_of(array.at(0)), number_of(array.at(1)), number_of(array.at(2))});
    return Vec3{p.x + origin.x, p.y + origin.y, p.z + origin.z};
}

BodyDesc read_object_body(const Json& entry) {
    BodyDesc d;
    d.kind = shape_kind(entry);
    json_number_field(entry, "mass", d.has_mass, d.mass);
    json_number_field(entry, "density", d.has_density, d.density);
    json_number_field(entry, "friction", d.has_friction, d.friction);
    json_number_field(entry, "restitution", d.has_restitution, d.restitution);
    json_number_field(entry, "drag", d.has_drag, d.drag);
    d.awake = entry.get("awake").truthy();
    d.fixed = entry.get("fixed").truthy();
    d.r = margin_of(entry);
    if (entry.get("c").is_array()) {
        d.centre = json_vec3_zero(entry.get("c"));
        d.has_centre = true;
    }
    const Json& axes = entry.get("axes");
    if (axes.is_array()) {
        d.has_axes = true;
        // Each inner array is one body axis and becomes a column, not a row.
        for (int i = 0; i < 3; ++i) set_column(d.axes, i, json_vec3_zero(axes.at(static_cast<std::size_t>(i))));
    }
    switch (d.kind) {
        case 0:
            // "half" is an array of three for a box but a single number for a cylinder.
            d.half_extents = json_vec3_zero(entry.get("half"));
            d.has_half_extents = true;
            break;
        case 1: break;
        case 2:
            d.axis = json_vec3_zero(entry.get("axis"));
            d.cylinder_radius = number_of(entry.get("radius"));
            d.cylinder_half = number_of(entry.get("half"));
            break;
        case 3:
            d.end_a = json_vec3_zero(entry.get("a"));
            d.end_b = json_vec3_zero(entry.get("b"));
            break;
        default: {
            // "lpts" wins when both lists exist. Its points are local, so hull_shape applies the
            // centre and axes to them; points from "pts" are already in the world and ignore both.
            const bool local = entry.get("lpts").is_array();
            const Json& list = local ? entry.get("lpts") : entry.get("pts");
            d.points_in_world = !local;
            append_points(d.points, list);
            // The first point stands in for a missing centre. It decides the position only for
            // local points, since hull_shape places world points by their mean.
            if (!d.has_centre && list.size() > 0) {
                d.centre = json_vec3_zero(list.at(0));
                d.has_centre = true;
            }
        }
    }
    return d;
}

BodyDesc read_solid_body(const Json& solid, std::int32_t turns, const Vec3& origin) {
    // Brings any count into 0 to 3, negative ones included: 5 becomes 1 and -1 becomes 3.
    const std::int32_t t = turns & 3;
    BodyDesc d;
    d.kind = shape_kind(solid);
    json_number_field(solid, "mass", d.has_mass, d.mass);
    json_number_field(solid, "density", d.has_density, d.density);
    json_number_field(solid, "friction", d.has_friction, d.friction);
    json_number_field(solid, "restitution", d.has_restitution, d.restitution);
    d.r = margin_of(solid);
    d.awake = solid.has("awake") ? solid.get("awake").truthy() : false;
    switch (d.kind) {
        case 1:
            d.centre = piece_point(t, origin, solid.get("c"));
            d.has_centre = true;
            d.r = number_of(solid.get("r"));
            break;
        case 2: {
            d.centre = piece_point(t, origin, solid.get("c"));
            d.has_centre = true;
            const Json& axis = solid.get("axis");
            // A direction is turned but not shifted by the origin.
            d.axis = quarter_turn_vec3(t, Vec3{number_of(axis.at(0)), number_of(axis.at(1)), number_of(axis.at(2))});
            d.cylinder_radius = number_of(solid.get("radius"));
            d.cylinder_half = number_of(solid.get("half"));
            break;
        }
        case 3:
            // Provisional: round_shape moves a capsule to the midpoint of its ends.
            d.centre = piece_point(t, origin, solid.get("a"));
            d.has_centre = true;
            d.end_a = piece_point(t, origin, solid.get("a"));
            d.end_b = piece_point(t, origin, solid.get("b"));
            d.r = number_of(solid.get("r"));
            break;
        case 0: {
            // Orientation: a yaw in degrees, replaced wholly by "axes".
            const Json& yaw_value = solid.get("yaw");
            const double yaw = yaw_value.is_number() ? nonzero_or(yaw_value.number_or(0.0), 0.0) : 0.0;
            const double a = yaw * 3.141592653589793 / 180.0;
            const double c = quick_cos(a), s = quick_sin(a);
            // Written column by column. A yaw of 90 degrees sends x to about (0, 0, -1), the same
            // sense as one quarter turn.
            rigid::Mat3 m{c, 0.0, -s, 0.0, 1.0, 0.0, s, 0.0, c};
            const Json& axes = solid.get("axes");
            if (solid.has("axes") && axes.is_array()) {
                for (int i = 0; i < 3; ++i) {
                    for (int j = 0; j < 3; ++j) {
                        m[static_cast<std::size_t>(3 * i + j)] =
                            number_of(axes.at(static_cast<std::size_t>(i)).at(static_cast<std::size_t>(j)));
                    }
                }
            }
            d.centre = piece_point(t, origin, solid.get("c"));
            d.has_centre = true;
            const Json& half = solid.get("half");
            d.half_extents = Vec3{number_of(half.at(0)), number_of(half.at(1)), number_of(half.at(2))};
            d.has_half_extents = true;
            d.has_axes = true;
            // Turning each column puts the piece's rotation after the solid's own: a yaw of 90
            // degrees and one quarter turn send x to about (-1, 0, 0), half a turn in total.
            for (int k = 0; k < 3; ++k) set_column(d.axes, k, quarter_turn_vec3(t, rigid::column(m, k)));
            break;
        }
        default: {
            const Json& pts = solid.get("pts");
            const std::size_t n = pts.is_array() ? pts.elements.size() : 0;
            double g[3] = {0.0, 0.0, 0.0};
            for (int i = 0; i < 3; ++i) {
                // Dividing inside the loop means an empty array never divides by zero; the mean
                // just stays at the origin.
                for (const Json& p : pts.elements) g[i] += number_of(p.at(static_cast<std::size_t>(i))) / double(n);
            }
            // Turning and shifting the mean gives the mean of the placed points, so the centre
            // matches the one hull_shape subtracts from the local points.
            const Vec3 turned = quarter_turn_vec3(t, Vec3{g[0], g[1], g[2]});
            d.centre = Vec3{turned.x + origin.x, turned.y + origin.y, turned.z + origin.z};
            d.has_centre = true;
            // The points stay unturned; the quarter turn reaches the body only through the axes
            // set below. Turning them here too would apply it twice.
            append_points(d.points, pts);
            set_column(d.axes, 0, quarter_turn_vec3(t, Vec3{1.0, 0.0, 0.0}));
            set_column(d.axes, 1, Vec3{0.0, 1.0, 0.0});
            set_column(d.axes, 2, quarter_turn_vec3(t, Vec3{0.0, 0.0, 1.0}));
            d.has_axes = true;
        }
    }
    return d;
}

}  // namespace rivlox
