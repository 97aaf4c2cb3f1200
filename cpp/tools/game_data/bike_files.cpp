// The sample motorbike OREL for the game's bike visual: its part meshes
// ("bike:OREL:<part>") and car_OREL.json with the "bike" description.
//
// Model frame: metres, x right, y up, z forward, the origin on the ground
// midway between the wheels, as the core's bike state places the bike.
// Every part has an absolute rest position; a part's mesh is made in game
// units round that position (model metres times kScale), in the rest pose.
// The rider's arms and legs are two-bone chains: their rest elbows and
// knees are found here by the same two-bone rule the visual solves them
// with, so the limb meshes and the solved rest pose agree.
#include <cmath>
#include <string>
#include <vector>

#include "bike_files.hpp"
#include "rivlox/det_math.hpp"

namespace gamedata {

namespace {

constexpr double kPi = 3.141592653589793;
// Game units per metre (engine units per metre over five).
constexpr double kScale = 16.404199475065617;
constexpr const char* kId = "OREL";

constexpr int kOther = 0, kPaint = 1, kChrome = 3, kRubber = 4, kTail = 5, kHead = 6, kDark = 7, kAlu = 9;

// Paint variants of the bodywork, one per paint choice.
const char* const kBodyPaints[] = {"B0208A", "1F5FBF", "E03020", "2A9D3A", "F2F2F2", "202024", "F07818"};
// The same colour as the first entry of kBodyPaints, so the colour in the mesh and the first paint
// choice agree; change both together.
const Colour kBodyColour = rgb8(0xB0, 0x20, 0x8A);
const Colour kSuit = rgb8(0xF2, 0xC1, 0x2E);
const Colour kFrameGrey = rgb8(60, 62, 66);
const Colour kTyre = rgb8(18, 18, 18);
const Colour kSilver = rgb8(189, 194, 201);
const Colour kLampRed = rgb8(190, 16, 16);
const Colour kLampWhite = rgb8(255, 248, 220);

// A paintZone of 0 keeps a triangle out of the "paint" list that bike_json writes. The material
// plays no part in that choice.
TriangleLook look(int material, Colour c, int paintZone = 0) {
    TriangleLook l;
    l.colour = c;
    l.material = material;
    l.paintZone = paintZone;
    return l;
}

// The cross product of nearly parallel vectors has no usable direction, so below a length of 1e-9
// the fallback is returned as it stands. It must therefore be a unit vector already.
V3 cross_safe_unit(V3 a, V3 b, V3 fallback) {
    const V3 c = cross(a, b);
    const double n = std::sqrt(dot(c, c));
    return n < 1e-9 ? fallback : c * (1.0 / n);
}

// A box with its edges along the unit axes u, v, w round centre c, half
// sizes hu, hv, hw, every face looking outwards.
void add_oriented_box(MeshSoup& m, V3 c, V3 u, V3 v, V3 w, double hu, double hv, double hw, const TriangleLook& l) {
    // Maps box coordinates from -1 to 1 on each edge axis to a point in space, so p(1, 1, 1) is
    // the corner at the positive end of all three axes.
    auto p = [&](double a, double b, double d) { return c + u * (a * hu) + v * (b * hv) + w * (d * hw); };
    const V3 axes[3] = {u, v, w};
    for (int axis = 0; axis < 3; ++axis)
        for (const double s : {-1.0, 1.0}) {
            V3 q[4];
            // The corners go round the square rather than across it, so that q[0] to q[3] outline
            // the face. They run the same way for both values of s, which leaves the direction
            // passed to quad to tell the two opposite faces apart.
            const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (int k = 0; k < 4; ++k) {
                const double a = corners[k][0], b = corners[k][1];
                q[k] = axis == 0 ? p(s, a, b) : axis == 1 ? p(a, s, b) : p(a, b, s);
            }
            m.quad(q[0], q[1], q[2], q[3], axes[axis] * s, l);
        }
}

// Each coordinate of lo must not exceed that of hi: a negative half size would put a face on the
// side opposite to the direction given for it. Callers that mirror a box by a sign therefore move
// its centre and keep the -/+ half width in place.
void add_box(MeshSoup& m, V3 lo, V3 hi, const TriangleLook& l) {
    add_oriented_box(m, (lo + hi) * 0.5, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, (hi.x - lo.x) / 2, (hi.y - lo.y) / 2,
                     (hi.z - lo.z) / 2, l);
}

// A square bar from a to b, half as thick as `half`.
void add_bar(MeshSoup& m, V3 a, V3 b, double half, const TriangleLook& l) {
    // The ends must be distinct points, because the direction is found by dividing by their
    // distance.
    const V3 d = b - a;
    const double length = std::sqrt(dot(d, d));
    const V3 w = d * (1.0 / length);
    // A vertical bar is parallel to the y axis used here and takes the x axis as its u instead. As
    // w and u are perpendicular unit vectors, v comes out with unit length and needs no scaling.
    const V3 u = cross_safe_unit(w, {0, 1, 0}, {1, 0, 0});
    const V3 v = cross(w, u);
    // `half` is the half size across the bar, so the exhaust's 0.045 makes a bar 0.09 m square.
    // The length is halved for the same reason.
    add_oriented_box(m, (a + b) * 0.5, u, v, w, half, half, length / 2, l);
}

// A wheel about the x axis: tread and sidewalls of the tyre, a rim disc on both faces.
void add_wheel(MeshSoup& m, double radius, double width) {
    constexpr int kSegments = 20;
    const double hw = width / 2, rim = 0.62 * radius;
    const TriangleLook rubber = look(kRubber, kTyre), alu = look(kAlu, kSilver);
    // A point at distance r from the axle; angle 0 points up (+y) and a quarter turn points
    // forward (+z).
    auto at = [](double x, double r, double a) { return V3{x, r * rivlox::det_cos(a), r * rivlox::det_sin(a)}; };
    for (int i = 0; i < kSegments; ++i) {
        // The angle halfway between a and b gives the flat tread piece its outward direction, at
        // right angles to its surface.
        const double a = 2 * kPi * i / kSegments, b = 2 * kPi * (i + 1) / kSegments, mid = (a + b) / 2;
        m.quad(at(-hw, radius, a), at(hw, radius, a), at(hw, radius, b), at(-hw, radius, b), at(0, 1, mid), rubber);
        for (const double s : {-1.0, 1.0}) {
            m.quad(at(s * hw, radius, a), at(s * hw, rim, a), at(s * hw, rim, b), at(s * hw, radius, b), V3{s, 0, 0},
                   rubber);
            // The rim disc is a fan of triangles round the axle, set in to 0.6 of the half width:
            // on the front wheel, 0.12 wide, it lies at x = 0.036 while the sidewall is at 0.06.
            m.facing(V3{s * hw * 0.6, 0, 0}, at(s * hw * 0.6, rim, a), at(s * hw * 0.6, rim, b), V3{s, 0, 0}, alu);
        }
    }
}

// The middle joint of a two-bone chain from root to target with bone
// lengths l1 and l2, bent towards the pole.
V3 two_bone_joint(V3 root, V3 target, double l1, double l2, V3 pole) {
    // Solves the triangle with sides l1, l2 and D: `along` is how far the joint lies down the line
    // from root to target, `across` how far it stands off that line. For a leg at rest the
    // distance is about 0.507 and both bones are 0.44, so along is about 0.253 and across about
    // 0.360.
    V3 d = target - root;
    double dist = std::sqrt(dot(d, d));
    // Avoids a division by zero when root and target coincide. n is then the zero vector, and the
    // joint is placed from the root by the pole direction alone.
    if (dist == 0) dist = 1e-6;
    const V3 n = d * (1.0 / dist);
    // Keeps the distance just inside what the bones can span, so that the triangle exists and D is
    // never zero. Two arm bones of 0.34 allow 0.0001 to 0.6799. For a target out of reach the
    // joint is that of the clamped distance, not of the target itself.
    const double lo = std::fabs(l1 - l2) + 0.0001, hi = l1 + l2 - 0.0001;
    const double D = dist < lo ? lo : (dist > hi ? hi : dist);
    const double along = (l1 * l1 - l2 * l2 + D * D) / (2 * D);
    // At the ends of the range rounding could make the difference slightly negative; it is taken
    // as 0 to keep the square root valid.
    const double across = std::sqrt(l1 * l1 - along * along > 0 ? l1 * l1 - along * along : 0);
    // Only the part of the pole at right angles to the line counts, so the pole need not be a unit
    // vector. A pole along the line leaves almost nothing, and the lower bound on the divisor then
    // gives little or no bend instead of a division by zero.
    V3 side = pole - n * dot(pole, n);
    const double sl = std::sqrt(dot(side, side));
    side = side * (1.0 / (sl < 1e-6 ? 1e-6 : sl));
    return root + n * along + side * across;
}

// One rigid piece of the bike or rider. `parent` is an index into the vector from orel_parts, -1
// for the root, and `abs` is the rest position in the model frame. bike_json reads wheelSlot only
// for the drive "spin", and the target, lengths, pole, side and leg only when seg is 0.
struct Part {
    std::string id;
    int parent;
    V3 abs;
    std::string drive;  // empty: rigid
    V3 axis{1, 0, 0};
    bool hasLimits = false;
    double lo = 0, hi = 0;
    bool slider = false;
    int wheelSlot = 0;
    MeshSoup mesh;  // model metres round abs; scaled on writing
    // Limb chains: 0 upper bone, 1 lower bone, -1 none.
    int seg = -1;
    std::string target;
    V3 targetOffset;
    double len1 = 0, len2 = 0;
    V3 pole;
    int side = 0;
    bool leg = false;
};

Part make_part(std::string id, int parent, V3 abs, std::string drive) {
    Part p;
    p.id = std::move(id);
    p.parent = parent;
    p.abs = abs;
    p.drive = std::move(drive);
    return p;
}

// Unlike a part with a drive from make_part, which gets the default x axis and no limits, a joint
// made here always has its range written out. lo and hi go into the JSON unscaled, even for a
// slider.
Part make_joint(std::string id, int parent, V3 abs, std::string drive, V3 axis, double lo, double hi, bool slider) {
    Part p = make_part(std::move(id), parent, abs, std::move(drive));
    p.axis = axis;
    p.hasLimits = true;
    p.lo = lo;
    p.hi = hi;
    p.slider = slider;
    return p;
}

// The parts of OREL, parents before children.
std::vector<Part> orel_parts() {
    const TriangleLook body = look(kPaint, kBodyColour, 1), dark = look(kDark, kFrameGrey);
    const TriangleLook suit = look(kOther, kSuit), chrome = look(kChrome, kSilver);
    const TriangleLook tail = look(kTail, kLampRed), head = look(kHead, kLampWhite);
    std::vector<Part> parts;
    // Returns the index of the stored part for its children to use as parent. The part is moved
    // in, so its mesh must be finished before the call and the local variable not used afterwards.
    auto add = [&](Part p) {
        parts.push_back(std::move(p));
        return int(parts.size()) - 1;
    };
    // Turns a model-frame point into one relative to the part's rest position, so the shapes below
    // can be given in whole-bike coordinates.
    auto local = [](const Part& p, V3 q) { return q - p.abs; };

    // Several meshes below repeat these coordinates as plain numbers: the fork bars run from the
    // height and depth of steerHead to those of frontAxle, and the swingarm bars from pivot to
    // rearAxle. Moving a point here means changing those numbers too.
    const V3 steerHead{0, 0.86, 0.50}, frontAxle{0, 0.30, 0.71}, pivot{0, 0.38, -0.16}, rearAxle{0, 0.31, -0.71};
    const V3 hip{0, 0.84, -0.30}, torso{0, 0.88, -0.28}, neck{0, 1.36, -0.04};
    const double rake = 24.5 * kPi / 180;
    // The steering axis leans back by the rake: 24.5 degrees gives about (0, 0.910, -0.415), up
    // and backwards.
    const V3 steerAxis{0, rivlox::det_cos(rake), -rivlox::det_sin(rake)};

    Part frame = make_part("frame", -1, {0, 0, 0}, "");
    {
        MeshSoup& m = frame.mesh;
        add_box(m, {-0.13, 0.80, 0.02}, {0.13, 1.00, 0.42}, body);            // tank
        add_box(m, {-0.12, 0.78, -0.55}, {0.12, 0.88, 0.02}, dark);           // seat
        add_box(m, {-0.10, 0.84, -0.78}, {0.10, 0.94, -0.50}, body);          // tail
        add_box(m, {-0.06, 0.86, -0.795}, {0.06, 0.91, -0.78}, tail);         // tail light
        add_box(m, {-0.16, 0.36, -0.12}, {0.16, 0.74, 0.30}, dark);           // engine
        add_box(m, {-0.17, 0.46, 0.30}, {0.17, 0.96, 0.58}, body);            // fairing
        add_bar(m, {0.14, 0.34, -0.10}, {0.16, 0.50, -0.80}, 0.045, chrome);  // exhaust
        // The two foot pegs. Their tops are at y = 0.35, just under the leg targets at (±0.20,
        // 0.36, -0.28), so pegs and targets have to move together.
        for (const double s : {-1.0, 1.0})
            add_box(m, {s * 0.20 - 0.03, 0.33, -0.31}, {s * 0.20 + 0.03, 0.35, -0.25}, dark);
    }
    const int frameIndex = add(std::move(frame));

    Part steer = make_joint("steer", frameIndex, steerHead, "steer", steerAxis, -35, 35, false);
    // The bar ends at x = ±0.33, and the arms reach for x = ±0.32 at the same height and depth, so
    // the hands sit at its ends.
    add_bar(steer.mesh, local(steer, {-0.33, 0.92, 0.44}), local(steer, {0.33, 0.92, 0.44}), 0.015, dark);
    add_box(steer.mesh, local(steer, {-0.07, 0.80, 0.60}), local(steer, {0.07, 0.88, 0.62}), head);
    const int steerIndex = add(std::move(steer));

    // Starts at the same point as the steering but slides along the reversed axis, down and
    // forwards. As a child of the steering part it turns with the handlebar and takes the front
    // wheel along.
    Part fork = make_joint("fork", steerIndex, steerHead, "fork", steerAxis * -1.0, -0.12, 0.12, true);
    for (const double s : {-1.0, 1.0})
        add_bar(fork.mesh, local(fork, {s * 0.08, 0.86, 0.50}), local(fork, {s * 0.08, 0.30, 0.71}), 0.022, chrome);
    const int forkIndex = add(std::move(fork));

    Part front = make_part("front_wheel", forkIndex, frontAxle, "spin");
    front.wheelSlot = 0;
    // The radius equals the axle's height, 0.30 here and 0.31 at the rear, so both tyres just
    // touch the ground at y = 0 in the rest pose.
    add_wheel(front.mesh, 0.30, 0.12);
    add(std::move(front));

    Part swing = make_joint("swingarm", frameIndex, pivot, "swing", {1, 0, 0}, -25, 25, false);
    for (const double s : {-1.0, 1.0})
        add_bar(swing.mesh, local(swing, {s * 0.11, 0.38, -0.16}), local(swing, {s * 0.11, 0.31, -0.71}), 0.025, dark);
    const int swingIndex = add(std::move(swing));

    Part rear = make_part("rear_wheel", swingIndex, rearAxle, "spin");
    rear.wheelSlot = 1;
    add_wheel(rear.mesh, 0.31, 0.18);
    add(std::move(rear));

    Part pelvis = make_part("rider_hip", frameIndex, hip, "rider_hip");
    add_box(pelvis.mesh, local(pelvis, {-0.16, 0.82, -0.42}), local(pelvis, {0.16, 1.0, -0.20}), suit);
    const int hipIndex = add(std::move(pelvis));

    Part chest = make_part("rider_torso", hipIndex, torso, "rider_torso");
    add_bar(chest.mesh, local(chest, {0, 0.92, -0.30}), local(chest, {0, 1.32, -0.06}), 0.17, suit);
    const int torsoIndex = add(std::move(chest));

    Part helmet = make_part("rider_head", torsoIndex, neck, "rider_head");
    add_box(helmet.mesh, local(helmet, {-0.13, 1.36, -0.12}), local(helmet, {0.13, 1.62, 0.16}), suit);
    add_box(helmet.mesh, local(helmet, {-0.10, 1.44, 0.16}), local(helmet, {0.10, 1.54, 0.17}), dark);  // visor
    add(std::move(helmet));

    // Arms from the shoulders to the grips, legs from the hips to the pegs.
    struct Limb {
        const char* name;
        int parent;
        V3 root, target;
        std::string targetPart;
        double l1, l2;
        V3 pole;
        bool leg;
        double thickness;
    };
    const V3 steerAbs = steerHead;
    // x points right, so side -1 is the left limb; s mirrors the x of every root, target and pole.
    // The poles bend the elbows outwards and down and the knees forwards.
    for (const int side : {-1, 1}) {
        const double s = side;
        const char* sideName = side < 0 ? "l" : "r";
        const Limb limbs[2] = {
            {"arm",
             torsoIndex,
             {s * 0.20, 1.28, -0.08},
             {s * 0.32, 0.92, 0.44},
             "steer",
             0.34,
             0.34,
             {s * 0.6, -0.8, 0},
             false,
             0.05},
            {"leg",
             hipIndex,
             {s * 0.12, 0.86, -0.30},
             {s * 0.20, 0.36, -0.28},
             "frame",
             0.44,
             0.44,
             {s * 0.25, 0, 1},
             true,
             0.07},
        };
        for (const Limb& l : limbs) {
            // root, target and joint are all in the model frame. The joint serves both as the end
            // of the upper mesh and as the rest position of the lower part, which keeps the two
            // bones connected.
            const V3 joint = two_bone_joint(l.root, l.target, l.l1, l.l2, l.pole);
            Part upper = make_part(std::string(l.name) + "_" + sideName + "_upper", l.parent, l.root, "");
            upper.seg = 0;
            upper.target = l.targetPart;
            // The target is stored relative to the part it is fixed to. The right hand at (0.32,
            // 0.92, 0.44) less the steering head at (0, 0.86, 0.50) gives (0.32, 0.06, -0.06). The
            // frame's origin is zero; a target on another part would need its own position
            // subtracted here.
            upper.targetOffset = l.target - (l.targetPart == "steer" ? steerAbs : V3{0, 0, 0});
            upper.len1 = l.l1;
            upper.len2 = l.l2;
            upper.pole = l.pole;
            upper.side = side;
            upper.leg = l.leg;
            add_bar(upper.mesh, {0, 0, 0}, joint - l.root, l.thickness, suit);
            const int upperIndex = add(std::move(upper));
            Part lower = make_part(std::string(l.name) + "_" + sideName + "_lower", upperIndex, joint, "");
            // The lower bone carries only its segment number, since the upper one, its parent,
            // holds the data for the whole chain.
            lower.seg = 1;
            // Drawn to the target itself, so the bar is l2 long only while the rest target is
            // within reach, as it is for these limbs.
            add_bar(lower.mesh, {0, 0, 0}, l.target - joint, l.thickness * 0.85,
                    l.leg ? look(kDark, kFrameGrey) : suit);
            add(std::move(lower));
        }
    }
    return parts;
}

// Used for both the library entry and the "mesh" member of the JSON, so the two names cannot drift
// apart.
std::string mesh_name(const Part& p) { return std::string("bike:") + kId + ":" + p.id; }

// Copies the triangles in index order. The paint list in bike_json holds triangle numbers counted
// on the unscaled mesh, so a change of order here would colour the wrong triangles.
MeshSoup scaled(const MeshSoup& m) {
    MeshSoup out;
    for (std::size_t t = 0; t < m.triangle_count(); ++t)
        out.triangle(m.corner(t, 0) * kScale, m.corner(t, 1) * kScale, m.corner(t, 2) * kScale, m.look(t));
    return out;
}

void write_vector(JsonText& j, const char* key, V3 v) { j.member_numbers(key, {v.x, v.y, v.z}, 5); }

}  // namespace

// orel_parts takes no input, so the parts built here match those bike_json builds for itself.
std::vector<LibraryMesh> build_bike_meshes() {
    std::vector<LibraryMesh> out;
    for (const Part& p : orel_parts()) out.push_back({mesh_name(p), scaled(p.mesh), true});
    return out;
}

std::string bike_json() {
    const std::vector<Part> parts = orel_parts();
    // The box round all parts, in game units.
    V3 lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
    for (const Part& p : parts)
        for (std::size_t t = 0; t < p.mesh.triangle_count(); ++t)
            for (int c = 0; c < 3; ++c) {
                // Mesh corners are relative to their part, so the rest position is added before
                // scaling.
                const V3 q = (p.mesh.corner(t, c) + p.abs) * kScale;
                lo = {q.x < lo.x ? q.x : lo.x, q.y < lo.y ? q.y : lo.y, q.z < lo.z ? q.z : lo.z};
                hi = {q.x > hi.x ? q.x : hi.x, q.y > hi.y ? q.y : hi.y, q.z > hi.z ? q.z : hi.z};
            }

    JsonText j;
    j.begin_object();
    j.member("id", kId);
    j.member_numbers("forward", {0, 0, 1}, 0);
    j.member_box("bbox", {lo.x, lo.y, lo.z}, {hi.x, hi.y, hi.z}, 3);
    j.key("bike");
    j.begin_object();
    // The box above is already in game units, whereas the positions, target offsets and bone
    // lengths below stay in model metres; this is the factor between them.
    j.member_number("scale", kScale, 9);
    j.member_numbers("O", {0, 0, 0}, 0);
    j.member_int("maxRpm", 11000);
    j.key("block");
    j.begin_object(true);
    j.key("fork");
    j.begin_object(true);
    j.member_number("sag", 0.035, 3);
    j.end_object();
    j.key("swingarm");
    j.begin_object(true);
    j.member_number("sag", 0.03, 3);
    j.end_object();
    j.key("rider");
    j.begin_object(true);
    j.member_number("hang", 0.1, 3);
    j.member_int("tuck", 20);
    j.end_object();
    j.end_object();
    j.key("paintCols");
    j.begin_object(true);
    j.key("body");
    j.begin_array(true);
    for (const char* c : kBodyPaints) j.string(c);
    j.end_array();
    j.end_object();
    j.key("parts");
    j.begin_array();
    for (const Part& p : parts) {
        j.begin_object(true);
        j.member("id", p.id);
        j.member_int("parent", p.parent);
        const V3 parentAbs = p.parent >= 0 ? parts[std::size_t(p.parent)].abs : V3{0, 0, 0};
        // The parent's position can simply be subtracted because the rest pose has no rotations.
        // The front wheel under the fork gives (0, 0.30, 0.71) - (0, 0.86, 0.50) = (0, -0.56,
        // 0.21).
        write_vector(j, "pos", p.abs - parentAbs);
        write_vector(j, "abs", p.abs);
        // The frame and the limb bones have no drive and so no "joint"; the limbs are described
        // under "ik" instead.
        if (!p.drive.empty()) {
            j.key("joint");
            j.begin_object(true);
            j.member("drive", p.drive);
            write_vector(j, "axis", p.axis);
            if (p.hasLimits) j.member_numbers("limits", {p.lo, p.hi}, 3);
            if (p.slider) j.member("type", "slider");
            j.end_object();
        }
        if (p.drive == "spin") j.member_int("wheelSlot", p.wheelSlot);
        j.member("mesh", mesh_name(p));
        // Only the frame's mesh uses the look with a paint zone above 0, on the tank, tail and
        // fairing. Painted triangles on another part would not be listed.
        if (p.id == "frame") {
            // The bodywork takes the paint variant's colour.
            j.key("paint");
            j.begin_object(true);
            j.key("tris");
            j.begin_array(true);
            std::size_t painted = 0;
            for (std::size_t t = 0; t < p.mesh.triangle_count(); ++t)
                if (p.mesh.look(t).paintZone > 0) j.integer(std::int64_t(t)), ++painted;
            j.end_array();
            j.key("name");
            j.begin_array(true);
            // One name for each number in "tris", in the same order. The name has to match the key
            // under "paintCols" that holds the colours.
            for (std::size_t k = 0; k < painted; ++k) j.string("body");
            j.end_array();
            j.end_object();
        }
        if (p.seg >= 0) {
            j.key("ik");
            j.begin_object(true);
            j.member_int("seg", p.seg);
            if (p.seg == 0) {
                j.key("to");
                // Written as a pair, the part's name followed by an array with the offset from
                // that part.
                j.begin_array(true);
                j.string(p.target);
                j.begin_array(true);
                for (const double v : {p.targetOffset.x, p.targetOffset.y, p.targetOffset.z}) j.number(v, 5);
                j.end_array();
                j.end_array();
                j.member_numbers("len", {p.len1, p.len2}, 5);
                write_vector(j, "pole", p.pole);
                j.member_int("side", p.side);
                j.member("limb", p.leg ? "leg" : "arm");
            }
            j.end_object();
        }
        j.end_object();
    }
    j.end_array();
    j.end_object();
    j.end_object();
    return j.take();
}

}  // namespace gamedata
