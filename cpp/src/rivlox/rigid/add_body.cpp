// RigidWorld::add_body: pose, collision geometry, mass, inertia and drag of a
// new body from its description.
#include <cmath>
#include <limits>

#include "math/vec_math.hpp"
#include "rigid/body_desc.hpp"
#include "rigid/rigid_math.hpp"
#include "rigid/rigid_world.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {
namespace {

constexpr double kPi = 3.141592653589793;

// (cos, sin) of k x 22.5 degrees, exact at the quarter turns.
constexpr double kC1 = 0.9238795325112867, kC2 = 0.7071067811865476, kC3 = 0.3826834323650898;
constexpr double kCircle[16][2] = {{1, 0},      {kC1, kC3},  {kC2, kC2},  {kC3, kC1},   {0, 1},       {-kC3, kC1},
                                   {-kC2, kC2}, {-kC1, kC3}, {-1, 0},     {-kC1, -kC3}, {-kC2, -kC2}, {-kC3, -kC1},
                                   {0, -1},     {kC3, -kC1}, {kC2, -kC2}, {kC1, -kC3}};

// Selects the formula in principal_moments. Hulls use kBox with the half sizes of their bounds,
// and capsules use kCylinder.
enum class InertiaClass { kBox, kSphere, kCylinder };

// What the shape step hands to the mass and inertia steps.
struct ShapeSizes {
    // In cubed world units; add_body divides by scale cubed when it derives the mass from a
    // density.
    double volume = 0.0;
    InertiaClass inertia = InertiaClass::kBox;
    Vec3 box{};  // box class sizes
    // For a capsule the half length runs to the centre of an end cap, not to its tip.
    double cyl_radius = 0.0, cyl_half = 0.0;
};

void push_point(std::vector<double>& out, double x, double y, double z) {
    out.push_back(x);
    out.push_back(y);
    out.push_back(z);
}

// NaN fails the comparison with zero, so it is refused along with zero, negative and infinite
// values.
bool finite_positive(double v) { return v > 0.0 && std::isfinite(v); }
// A positive finite v whose inverse is finite too: a mass or moment so small
// that 1 / v overflows cannot be used either.
bool invertible(double v) { return finite_positive(v) && std::isfinite(1.0 / v); }

// Fills the body from half extents: sides of 2hx, 2hy and 2hz give the volume 8 x hx x hy x hz, so
// half extents 1, 2, 3 give 48. The bounding radius reaches a corner, and the eight corners become
// the contact points in the body's own frame.
ShapeSizes box_shape(RigidBody& b, const BodyDesc& d) {
    ShapeSizes sz;
    b.is_box = true;
    b.half_extents = d.half_extents;
    const double hx = d.half_extents.x, hy = d.half_extents.y, hz = d.half_extents.z;
    sz.volume = ((hx * 8.0) * hy) * hz;
    b.bounding_radius = std::sqrt((hy * hy + hx * hx) + hz * hz);
    if (d.has_axes) b.orientation = quat_from_rotation(d.axes);
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sy = -1; sy <= 1; sy += 2)
            for (int sz2 = -1; sz2 <= 1; sz2 += 2)
                push_point(b.contact_points, double(sx) * hx, double(sy) * hy, double(sz2) * hz);
    sz.inertia = InertiaClass::kBox;
    sz.box = d.half_extents;
    return sz;
}

// Leaves contact_points empty, so add_body sets no max_point_depth for a sphere. The factor is 4/3
// of pi.
ShapeSizes sphere_shape(RigidBody& b, const BodyDesc& d) {
    ShapeSizes sz;
    b.radius = d.r;
    sz.volume = det_pow(d.r, 3.0) * 4.1887902047863905;
    b.bounding_radius = d.r;
    sz.inertia = InertiaClass::kSphere;
    return sz;
}

// Builds the body around the mean of its points and stores them relative to that mean. add_body
// has already refused fewer than three coordinates, so n is at least 1 and the division is
// defined.
ShapeSizes hull_shape(RigidBody& b, const BodyDesc& d) {
    ShapeSizes sz;
    const std::size_t n = d.points.size() / 3;
    double g[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 3; ++i)
        for (std::size_t k = 0; k < n; ++k) g[i] += d.points[3 * k + static_cast<std::size_t>(i)] / double(n);
    // Points given in the world fix the position themselves, so their mean is used even when a
    // centre is present. Local points need the centre to be placed and fall back to the mean
    // without one.
    b.position = (d.has_centre && !d.points_in_world) ? d.centre : Vec3{g[0], g[1], g[2]};
    b.hull_points.reserve(3 * n);
    for (std::size_t k = 0; k < n; ++k)
        for (int i = 0; i < 3; ++i) b.hull_points.push_back(d.points[3 * k + static_cast<std::size_t>(i)] - g[i]);
    b.contact_points = b.hull_points;
    double far = -std::numeric_limits<double>::infinity();
    double lo[3], hi[3];
    for (int i = 0; i < 3; ++i) {
        lo[i] = std::numeric_limits<double>::infinity();
        hi[i] = -std::numeric_limits<double>::infinity();
    }
    for (std::size_t k = 0; k < n; ++k) {
        const double* p = &b.hull_points[3 * k];
        far = js_max(far, std::sqrt((p[0] * p[0] + p[1] * p[1]) + p[2] * p[2]));
        for (int i = 0; i < 3; ++i) {
            lo[i] = js_min(lo[i], p[i]);
            hi[i] = js_max(hi[i], p[i]);
        }
    }
    b.bounding_radius = far + b.margin;
    // World points already contain their rotation; applying the axes as well would turn the hull
    // twice.
    if (d.has_axes && !d.points_in_world) b.orientation = quat_from_rotation(d.axes);
    double h[3];
    for (int i = 0; i < 3; ++i) h[i] = (hi[i] - lo[i]) * 0.5 + b.margin;
    // The hull is counted as half of its bounding box. Points spanning 2 on each axis with no
    // margin have h = 1, a box volume of 8 and a hull volume of 4. The moments still use the full
    // box.
    sz.volume = (((h[0] * 8.0) * h[1]) * h[2]) * 0.5;
    sz.inertia = InertiaClass::kBox;
    sz.box = Vec3{h[0], h[1], h[2]};
    return sz;
}

// Handles both kinds with an axis. A cylinder keeps the centre that add_body set before the call;
// a capsule replaces it with the midpoint of its two ends.
ShapeSizes round_shape(RigidBody& b, const BodyDesc& d) {
    ShapeSizes sz;
    const bool capsule = d.kind == 3;
    Vec3 n;
    double radius, half;
    if (!capsule) {
        n = normalize_or_up(d.axis);
        radius = d.cylinder_radius;
        half = d.cylinder_half;
    } else {
        const Vec3 e = rigid::sub(d.end_b, d.end_a);
        half = std::sqrt((e.y * e.y + e.x * e.x) + e.z * e.z) * 0.5;
        n = normalize_or_up(e);
        radius = d.r;
        b.position = Vec3{(d.end_a.x + d.end_b.x) * 0.5, (d.end_a.y + d.end_b.y) * 0.5, (d.end_a.z + d.end_b.z) * 0.5};
    }
    // The body's y axis is the shape axis.
    const Vec3 h = std::fabs(n.y) < 0.9 ? Vec3{0.0, 1.0, 0.0} : Vec3{1.0, 0.0, 0.0};
    // The helper h is chosen well away from n, because a cross product of nearly parallel vectors
    // would be close to zero. The columns u, n, w form a right-handed frame. For an upright n =
    // (0, 1, 0), h is (1, 0, 0), u is (0, 0, 1) and w is (-1, 0, 0), so even an upright shape gets
    // a quarter turn about y.
    const Vec3 u = normalize_or_up(rigid::cross(h, n));
    const Vec3 w = rigid::cross(u, n);
    b.orientation = quat_from_rotation(rigid::Mat3{u.x, u.y, u.z, n.x, n.y, n.z, w.x, w.y, w.z});
    b.radius = radius;
    b.half_height = half;
    b.bounding_radius = std::sqrt(half * half + radius * radius);
    // An upper bound, not the tightest one: half = 3 and radius = 4 give 5 + 4 = 9, while the tip
    // is 7 from the centre.
    if (capsule) b.bounding_radius += radius;
    const double a = (radius * kPi) * radius;
    // Capsule: a cylinder of length 2 x half plus the two caps, which together make one sphere.
    // Cylinder: base area times 2 x half.
    sz.volume = capsule ? a * ((half + half) + radius * 1.3333333333333333) : (a + a) * half;
    if (!capsule) {
        // The rim points are pulled in by the margin, 16 at each end. Capsules get none.
        const double rr = radius - b.margin, hh = half - b.margin;
        for (int e = -1; e <= 1; e += 2)
            for (const auto& cs : kCircle) push_point(b.contact_points, rr * cs[0], hh * double(e), rr * cs[1]);
    }
    sz.inertia = InertiaClass::kCylinder;
    sz.cyl_radius = radius;
    sz.cyl_half = half;
    return sz;
}

// Moments about the body's own axes. `r` matters only to the sphere; the other classes take their
// sizes from sz. For half sizes 1, 2, 3 and mass 3 the box gives 13, 10 and 5.
Vec3 principal_moments(const ShapeSizes& sz, double m, double r) {
    switch (sz.inertia) {
        case InertiaClass::kBox: {
            const double hx = sz.box.x, hy = sz.box.y, hz = sz.box.z;
            return Vec3{((hz * hz + hy * hy) * m) / 3.0, ((hx * hx + hz * hz) * m) / 3.0,
                        ((hx * hx + hy * hy) * m) / 3.0};
        }
        case InertiaClass::kSphere: {
            const double i = ((m * 0.4) * r) * r;
            return Vec3{i, i, i};
        }
        case InertiaClass::kCylinder: {
            const double rr = sz.cyl_radius, hh = sz.cyl_half;
            // Uses the half height, hence the factor 4: mass 12, radius 2 and half height 1 give
            // 16 across the axis and 24 about it. The caps of a capsule add to its volume but not
            // to these moments.
            const double side = (((hh * 4.0) * hh + (rr * 3.0) * rr) * m) / 12.0;
            return Vec3{side, ((m * 0.5) * rr) * rr, side};
        }
    }
    return Vec3{};
}

// 1 / I, or 0 (no spin about that axis) for a moment that is not a positive
// finite number: a zero-size shape would otherwise bring infinities.
double inverse_moment(double moment, bool& degenerate) {
    if (invertible(moment)) return 1.0 / moment;
    // Set but never cleared, so one flag gathers the result of all three axes.
    degenerate = true;
    return 0.0;
}

// Keeps the first problem noted and accepts a null pointer from callers that do not ask.
void note(BodyProblem* out, BodyProblem problem) {
    if (out && *out == BodyProblem::kNone) *out = problem;
}

}  // namespace

const char* body_problem_text(BodyProblem problem) {
    switch (problem) {
        case BodyProblem::kNone: return "";
        case BodyProblem::kTooManyBodies: return "rigid body: more than 3000 bodies, the rest left out";
        case BodyProblem::kEmptyHull: return "rigid body: hull without points left out";
        case BodyProblem::kBadMass: return "rigid body: mass zero, negative or not finite, the body is fixed";
        case BodyProblem::kDegenerateInertia: return "rigid body: zero or infinite moment of inertia";
    }
    return "";
}

RigidBody* RigidWorld::add_body(const BodyDesc& desc, BodyProblem* problem) {
    if (problem) *problem = BodyProblem::kNone;
    // Refusals: ids past 2999 would run into the car boxes' ids, and a hull
    // without points has neither size nor mass.
    if (bodies.size() >= static_cast<std::size_t>(kRigidBodyIdLimit)) {
        note(problem, BodyProblem::kTooManyBodies);
        return nullptr;
    }
    if (desc.kind >= 4 && desc.points.size() < 3) {
        note(problem, BodyProblem::kEmptyHull);
        return nullptr;
    }

    // Starting values.
    RigidBody b;
    // The id equals the index in `bodies`, which is why the count is also the limit test above.
    b.id = static_cast<std::int32_t>(bodies.size());
    b.kind = desc.kind;
    // Must be set before the shape step: hulls add the margin to their bounds and cylinders
    // subtract it from their rim points.
    b.margin = desc.r;
    b.friction = desc.has_friction ? desc.friction : 0.5;
    b.restitution = desc.has_restitution ? desc.restitution : 0.2;
    b.tag = desc.tag;
    b.awake = desc.awake;

    // Position.
    if (desc.has_centre)
        b.position = desc.centre;
    else if (desc.points.size() >= 3)
        b.position = Vec3{desc.points[0], desc.points[1], desc.points[2]};

    // Shape.
    ShapeSizes sz;
    // Runs after the position is set, because hulls and capsules overwrite it.
    if (desc.kind == 0)
        sz = box_shape(b, desc);
    else if (desc.kind == 1)
        sz = sphere_shape(b, desc);
    else if (desc.kind >= 4)
        sz = hull_shape(b, desc);
    else
        sz = round_shape(b, desc);

    // Mass: given, else density (500 kg per cubic metre by default) times volume.
    if (desc.has_mass && nonzero_or(desc.mass, 0.0) != 0.0) {
        // A given mass of 0 counts as not given and goes to the density branch. A negative one is
        // kept here and fails the check below.
        b.mass = desc.mass;
    } else {
        const double rho = (desc.has_density && nonzero_or(desc.density, 0.0) != 0.0) ? desc.density : 500.0;
        // Brings the volume to cubic metres: with scale 2, half extents of 1 give 8 cubic units,
        // which is 1 cubic metre and 500 kg.
        b.mass = (rho * sz.volume) / ((scale * scale) * scale);
    }
    bool bad_mass = false;
    if (!invertible(b.mass)) {
        bad_mass = true;  // the body is made fixed below
        b.mass = 0.0;
    } else {
        b.inverse_mass = 1.0 / b.mass;
        b.inverse_mass_axes = Vec3{1.0 / b.mass, 1.0 / b.mass, 1.0 / b.mass};
    }

    // Principal moments.
    bool degenerate = false;
    if (!bad_mass) {
        const Vec3 moments = principal_moments(sz, b.mass, desc.r);
        b.inverse_inertia_local = Vec3{inverse_moment(moments.x, degenerate), inverse_moment(moments.y, degenerate),
                                       inverse_moment(moments.z, degenerate)};
    }

    // Drag.
    double area;
    if (desc.kind == 0) {
        const Vec3& h = b.half_extents;
        // With half extents this is a quarter of the surface, the mean shadow area of a convex
        // body: a cube with half extents 1 gives 6 out of 24. The sphere branch follows the same
        // rule.
        area = ((h.z * h.y + h.y * h.x) + h.z * h.x) * 2.0;
    } else if (desc.kind == 1) {
        area = (b.radius * kPi) * b.radius;
    } else {
        // 0.6 x pi times the squared radius, which is 60 % of the bounding circle.
        area = (b.bounding_radius * 1.8849555921538759) * b.bounding_radius;
    }
    if (desc.has_drag)
        b.drag = desc.drag;
    else if (!bad_mass)
        b.drag = (area * 0.63) / (((b.mass * scale) * scale) * scale);

    // Deepest point contact.
    if (!b.contact_points.empty()) {
        // Boxes use their thinnest half extent and the others their radius. A radius of zero or
        // NaN falls back to half the bounding radius. The limit is never below 1: a thinnest half
        // extent of 0.5 gives 0.6 and is raised to 1, while 2 gives 2.4.
        double d;
        if (desc.kind == 0)
            d = js_min(js_min(b.half_extents.x, b.half_extents.y), b.half_extents.z);
        else
            d = (b.radius == 0.0 || std::isnan(b.radius)) ? b.bounding_radius * 0.5 : b.radius;
        b.max_point_depth = js_max(1.0, d * 1.2);
    }

    // Fixed bodies, and those whose mass cannot move them.
    if (desc.fixed || bad_mass) {
        // A body that is meant to be fixed needs no usable mass, so nothing is reported for it.
        if (bad_mass && !desc.fixed) note(problem, BodyProblem::kBadMass);
        b.fixed = true;
        b.awake = false;
        b.inverse_mass = 0.0;
        b.inverse_mass_axes = Vec3{};
        b.inverse_inertia_local = Vec3{};
    } else if (degenerate) {
        // The body still moves, but it cannot spin about an axis whose inverse moment was set to
        // 0.
        note(problem, BodyProblem::kDegenerateInertia);
    }

    // Both values derive from the final orientation and local inertia, so this must follow the
    // zeroing for fixed bodies.
    b.rotation = rotation_from_quat(b.orientation);
    b.inverse_inertia_world = world_inverse_inertia(b.rotation, b.inverse_inertia_local);
    bodies.push_back(std::move(b));
    sweep_order.push_back(bodies.back().id);
    return &bodies.back();
}

}  // namespace rivlox
