// car_<id>.json: what the car visual builds a car from.
#include "generated_files.hpp"
#include "json_text.hpp"

namespace gamedata {

namespace {

struct WheelPoint {
    const char* name;
    double x, z;
    bool front;
};

// The four wheel points in the resource's order: front left, front right,
// rear right, rear left (the resource holds the first and third; the others
// mirror them).
std::vector<WheelPoint> wheel_points(const CarFacts& f) {
    // Dividing by 64 brings the resource's numbers to the unit of the body mesh, with which they
    // share the box in car_json. A frontLeftX of 96 gives x = 1.5 for FL and -1.5 for FR.
    const double fx = f.frontLeftX / 64.0, fz = f.frontZ / 64.0, rx = f.rearRightX / 64.0, rz = f.rearZ / 64.0;
    return {{"FL", fx, fz, true}, {"FR", -fx, fz, true}, {"RR", rx, rz, false}, {"RL", -rx, rz, false}};
}

}  // namespace

std::string car_json(const SampleCar& car, const MeshSoup& body) {
    const CarLook& k = car.look;
    // The box starts from the first corner, so the body must have at least one triangle.
    V3 lo = body.corner(0, 0), hi = lo;
    for (std::size_t t = 0; t < body.triangle_count(); ++t)
        for (int c = 0; c < 3; ++c) {
            const V3 p = body.corner(t, c);
            lo = {p.x < lo.x ? p.x : lo.x, p.y < lo.y ? p.y : lo.y, p.z < lo.z ? p.z : lo.z};
            hi = {p.x > hi.x ? p.x : hi.x, p.y > hi.y ? p.y : hi.y, p.z > hi.z ? p.z : hi.z};
        }
    const std::vector<WheelPoint> wheels = wheel_points(car.facts);
    for (const WheelPoint& w : wheels) {
        // Half the tyre's width is added on the side away from the middle: with a width of 0.5, x
        // = 1.5 reaches 1.75 and x = -1.5 reaches -1.75.
        const double outer = w.x + (w.x < 0 ? -k.wheelWidth / 2 : k.wheelWidth / 2);
        lo.x = outer < lo.x ? outer : lo.x;
        hi.x = outer > hi.x ? outer : hi.x;
        // The wheels stand on y = 0, so the box reaches down to there even when the body ends
        // higher.
        lo.y = 0 < lo.y ? 0 : lo.y;
    }

    JsonText j;
    j.begin_object();
    j.member("body", body_mesh_name(k.id));
    j.member("id", k.id);
    j.member_numbers("forward", {0, 0, 1}, 0);
    j.member_box("bbox", {lo.x, lo.y, lo.z}, {hi.x, hi.y, hi.z}, 3);
    j.key("wheels");
    j.begin_array();
    for (const WheelPoint& w : wheels) {
        // With the pivot one radius up, the bottom of the wheel is at y = 0.
        const std::vector<double> pivot = {w.x, k.wheelRadius, w.z};
        j.begin_object(true);
        j.member("name", w.name);
        j.member("mesh", plain_wheel_mesh_name(k.id));
        j.member_numbers("pivot", pivot, 4);
        j.member_number("radius", k.wheelRadius, 4);
        j.member_bool("front", w.front);
        j.key("hd");
        j.begin_object(true);
        j.member("mesh", hd_wheel_mesh_name(k.slimWheels));
        j.member_number("radius", k.wheelRadius, 4);
        j.member_number("width", k.wheelWidth, 4);
        // The rim faces +x: turned round on the -x side.
        j.member_int("rot", w.x < 0 ? 2 : 0);
        j.member_numbers("pivot", pivot, 4);
        j.end_object();
        j.end_object();
    }
    j.end_array();
    j.key("paints");
    j.begin_object();
    j.key("tris");
    j.begin_array(true);
    for (std::size_t t = 0; t < body.triangle_count(); ++t)
        if (body.look(t).paintZone > 0) j.integer(std::int64_t(t));
    j.end_array();
    j.key("cols");
    j.begin_array();
    // Each paint gets a colour list parallel to "tris", so this loop must pick the same triangles
    // in the same order as the one above.
    for (const Paint& p : k.paints) {
        j.begin_array(true);
        // Zone 2 takes the roof colour and the other painted zones the body colour. Triangles with
        // zones 0, 1, 2 give the numbers 1, 2 and, for each paint, its body colour and then its
        // roof colour.
        for (std::size_t t = 0; t < body.triangle_count(); ++t)
            if (body.look(t).paintZone > 0) j.string(body.look(t).paintZone == 2 ? p.roof : p.body);
        j.end_array();
    }
    j.end_array();
    j.end_object();
    j.end_object();
    return j.take();
}

}  // namespace gamedata
