// Car bodies and wheels.
//
// Car frame: game units, y up, the car facing +z, its origin on the ground
// midway between the four wheel points of the car resource. The body is a
// handful of convex blocks, each a side profile (z, y) swept across the car's
// width: the sill between the wheel arches, the blocks over the arches, the
// nose with the bonnet falling towards it, the tail, and the glass cabin with
// its roof. Material classes ("m") follow the car visual's table: 1 paint,
// 2 glass, 3 chrome, 4 rubber, 5 tail lights, 6 head lights, 7 dark parts,
// 8 signal lights, 9 aluminium. Lights sit a hair in front of their panel and
// are pushed out further by their "o" offset, so they never fight the paint.
//
// Wheels turn about the x axis. A plain wheel is made per car at its own
// size; the high-detail wheels and the rim designs are made at unit size
// (radius 1, width 1) for the visual to scale by the wheel's radius and
// width, with the rim on the +x face.
#include <cstdio>
#include <cstdlib>

#include "library_mesh.hpp"
#include "rivlox/det_math.hpp"
#include "wheel_looks.hpp"

namespace gamedata {

namespace {

constexpr double kPi = 3.141592653589793;

constexpr int kPaint = 1, kGlass = 2, kRubber = 4, kTail = 5, kHead = 6, kDark = 7, kSignal = 8, kAlu = 9;

const Colour kGlassTint = rgb8(38, 50, 62);
const Colour kDarkTrim = rgb8(30, 30, 33);
const Colour kTyre = rgb8(18, 18, 18);
const Colour kRimSilver = rgb8(189, 194, 201);
const Colour kHeadLamp = rgb8(255, 248, 220);
const Colour kTailLamp = rgb8(190, 16, 16);
const Colour kSignalLamp = rgb8(255, 150, 20);

// Lights lie this far in front of their panel and are offset this much
// further (engine units) along their normal by the visual.
constexpr double kLampProud = 0.02;
constexpr double kLampOffset = 0.6;

Colour hex_colour(const char* hex) {
    auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    auto byte = [&](int i) { return nibble(hex[i]) * 16 + nibble(hex[i + 1]); };
    return rgb8(byte(0), byte(2), byte(4));
}

TriangleLook look(int material, Colour c, int paintZone = 0) {
    TriangleLook l;
    l.colour = c;
    l.material = material;
    l.paintZone = paintZone;
    return l;
}

struct ProfilePoint {
    double z, y;
};

// A convex block: its side profile in (z, y) order round the edge, its half
// width at the profile's lowest and highest point (linear between), the look
// of its two sides and of each profile edge (edge i runs from point i to
// point i + 1); an edge without a look is left open (it lies inside the body).
// The block is centred on x = centreX.
struct Block {
    std::vector<ProfilePoint> profile;
    double halfWidthLow, halfWidthHigh;
    TriangleLook sides;
    std::vector<const TriangleLook*> edges;
    double centreX = 0;
};

void add_block(MeshSoup& m, const Block& b) {
    double yLow = b.profile[0].y, yHigh = b.profile[0].y, cz = 0, cy = 0;
    for (const ProfilePoint& p : b.profile) {
        yLow = p.y < yLow ? p.y : yLow;
        yHigh = p.y > yHigh ? p.y : yHigh;
        cz += p.z / double(b.profile.size());
        cy += p.y / double(b.profile.size());
    }
    auto width = [&](double y) {
        return b.halfWidthLow + (b.halfWidthHigh - b.halfWidthLow) * (y - yLow) / (yHigh - yLow);
    };
    auto point = [&](std::size_t i, double side) {
        const ProfilePoint& p = b.profile[i];
        return V3{b.centreX + side * width(p.y), p.y, p.z};
    };
    const std::size_t n = b.profile.size();
    for (const double side : {-1.0, 1.0})
        for (std::size_t i = 1; i + 1 < n; ++i)
            m.facing(point(0, side), point(i, side), point(i + 1, side), V3{side, 0, 0}, b.sides);
    for (std::size_t i = 0; i < n; ++i) {
        if (!b.edges[i]) continue;
        const std::size_t j = (i + 1) % n;
        const V3 out{0, (b.profile[i].y + b.profile[j].y) / 2 - cy, (b.profile[i].z + b.profile[j].z) / 2 - cz};
        m.quad(point(i, -1), point(i, 1), point(j, 1), point(j, -1), out, *b.edges[i]);
    }
}

// An axis-aligned box.
void add_box(MeshSoup& m, V3 lo, V3 hi, const TriangleLook& l) {
    const double half = (hi.x - lo.x) / 2;
    add_block(
        m,
        {{{lo.z, lo.y}, {hi.z, lo.y}, {hi.z, hi.y}, {lo.z, hi.y}}, half, half, l, {&l, &l, &l, &l}, (hi.x + lo.x) / 2});
}

// A flat lamp or trim panel on a face looking along +z (sign 1) or -z.
void add_panel(MeshSoup& m, double x0, double x1, double y0, double y1, double z, double sign, TriangleLook l) {
    const double zz = z + sign * kLampProud;
    m.quad({x0, y0, zz}, {x1, y0, zz}, {x1, y1, zz}, {x0, y1, zz}, V3{0, 0, sign}, l);
}

}  // namespace

MeshSoup car_body(const SampleCar& car) {
    const CarFacts& f = car.facts;
    const CarLook& k = car.look;
    const double W = f.halfWidth, H = f.height, L = f.halfLength;
    const double zf = f.frontZ / 64.0, zr = f.rearZ / 64.0, rw = k.wheelRadius;
    const double sill = 2.5, belt = 0.66 * H, archTop = 2 * rw + 1.0;
    const double a0 = zr - rw - 1.2, a1 = zr + rw + 1.2, b0 = zf - rw - 1.2, b1 = zf + rw + 1.2;
    if (!(a0 > -L && a1 < b0 && b1 < L && archTop < belt)) {
        std::fprintf(stderr, "make_game_data: car %s: its wheels do not fit its box\n", k.id.c_str());
        std::abort();
    }
    const Colour bodyColour = hex_colour(k.paints[0].body), roofColour = hex_colour(k.paints[0].roof);
    const TriangleLook paint = look(kPaint, bodyColour, 1), roof = look(kPaint, roofColour, 2);
    const TriangleLook dark = look(kDark, kDarkTrim), glass = look(kGlass, kGlassTint);

    MeshSoup m;
    // Profiles run bottom-rear, bottom-front, top-front, top-rear: edges are
    // bottom, front, top, rear.
    add_block(m, {{{a1, sill}, {b0, sill}, {b0, belt}, {a1, belt}}, W, W, paint, {&dark, &dark, &paint, &dark}});
    add_block(m, {{{b0, archTop}, {b1, archTop}, {b1, belt}, {b0, belt}}, W, W, paint, {&dark, &dark, &paint, &dark}});
    add_block(m, {{{a0, archTop}, {a1, archTop}, {a1, belt}, {a0, belt}}, W, W, paint, {&dark, &dark, &paint, &dark}});
    const double noseLow = sill + 0.7, noseTop = belt - 2.5;
    add_block(m, {{{b1, sill}, {L, noseLow}, {L, noseTop}, {b1, belt}}, W, W, paint, {&dark, &paint, &paint, &dark}});
    const bool saloon = k.style == BodyStyle::Saloon;
    const double tailTop = saloon ? belt - 1.0 : belt;
    add_block(m, {{{-L, noseLow}, {a0, sill}, {a0, belt}, {-L, tailTop}}, W, W, paint, {&dark, &dark, &paint, &paint}});
    // The cabin: windscreen and rear window slanted, sides drawn in.
    const double c0 = saloon ? -0.60 * L : -L + 0.5, c1 = 0.28 * L;
    const double c2 = saloon ? -0.40 * L : -L + 3.0, c3 = saloon ? 0.02 * L : -0.02 * L;
    add_block(m,
              {{{c0, belt}, {c1, belt}, {c3, H}, {c2, H}}, W - 0.5, W - 3.0, glass, {nullptr, &glass, &roof, &glass}});

    // Lamps and trim on the nose and the tail.
    const TriangleLook head = {kHeadLamp, kHead, kLampOffset}, tail = {kTailLamp, kTail, kLampOffset};
    const TriangleLook signal = {kSignalLamp, kSignal, kLampOffset};
    for (const double s : {-1.0, 1.0}) {
        const auto span = [&](double inner, double outer, double& x0, double& x1) {
            x0 = s < 0 ? -outer : inner;
            x1 = s < 0 ? -inner : outer;
        };
        double x0, x1;
        span(W - 6.5, W - 1.2, x0, x1);
        add_panel(m, x0, x1, noseTop - 3.2, noseTop - 0.8, L, 1, head);
        span(W - 4.0, W - 1.2, x0, x1);
        add_panel(m, x0, x1, noseLow + 2.5, noseLow + 4.1, L, 1, signal);
        span(W - 7.0, W - 1.2, x0, x1);
        add_panel(m, x0, x1, tailTop - 3.8, tailTop - 1.0, -L, -1, tail);
    }
    add_panel(m, -(W - 7.5), W - 7.5, noseLow + 2.8, noseTop - 1.2, L, 1, dark);
    add_box(m, {-W + 0.3, sill + 0.4, L - 1.0}, {W - 0.3, sill + 3.2, L + 1.2}, dark);
    add_box(m, {-W + 0.3, sill + 0.4, -L - 1.2}, {W - 0.3, sill + 3.2, -L + 1.0}, dark);
    return m;
}

namespace {

V3 on_circle(double x, double radius, double angle) {
    return {x, radius * rivlox::det_cos(angle), radius * rivlox::det_sin(angle)};
}

constexpr int kWheelSegments = 20;

double segment_angle(int i) { return 2 * kPi * i / kWheelSegments; }

// The tyre: tread and both sidewalls down to the rim's radius.
void add_tyre(MeshSoup& m, double radius, double halfWidth, double rimRadius) {
    const TriangleLook rubber = look(kRubber, kTyre);
    for (int i = 0; i < kWheelSegments; ++i) {
        const double a = segment_angle(i), b = segment_angle(i + 1), mid = (a + b) / 2;
        m.quad(on_circle(-halfWidth, radius, a), on_circle(halfWidth, radius, a), on_circle(halfWidth, radius, b),
               on_circle(-halfWidth, radius, b), on_circle(0, 1, mid), rubber);
        for (const double s : {-1.0, 1.0})
            m.quad(on_circle(s * halfWidth, radius, a), on_circle(s * halfWidth, rimRadius, a),
                   on_circle(s * halfWidth, rimRadius, b), on_circle(s * halfWidth, radius, b), V3{s, 0, 0}, rubber);
    }
}

// A disc at x facing `side` (+1 or -1) between two radii (inner 0: a fan).
void add_disc(MeshSoup& m, double x, double side, double inner, double outer, const TriangleLook& l) {
    for (int i = 0; i < kWheelSegments; ++i) {
        const double a = segment_angle(i), b = segment_angle(i + 1);
        if (inner <= 0)
            m.facing({x, 0, 0}, on_circle(x, outer, a), on_circle(x, outer, b), V3{side, 0, 0}, l);
        else
            m.quad(on_circle(x, inner, a), on_circle(x, outer, a), on_circle(x, outer, b), on_circle(x, inner, b),
                   V3{side, 0, 0}, l);
    }
}

// The rim's barrel from x0 to x1 at a radius, seen from the axle's side.
void add_barrel(MeshSoup& m, double x0, double x1, double radius, const TriangleLook& l) {
    for (int i = 0; i < kWheelSegments; ++i) {
        const double a = segment_angle(i), b = segment_angle(i + 1), mid = (a + b) / 2;
        m.quad(on_circle(x0, radius, a), on_circle(x1, radius, a), on_circle(x1, radius, b), on_circle(x0, radius, b),
               on_circle(0, -1, mid), l);
    }
}

// A flat quad on the +x face at x, from radius r0 to r1 around `angle`, half
// as wide as `halfAngle0` at r0 and `halfAngle1` at r1.
void add_radial(MeshSoup& m, double x, double angle, double r0, double r1, double halfAngle0, double halfAngle1,
                const TriangleLook& l) {
    m.quad(on_circle(x, r0, angle - halfAngle0), on_circle(x, r1, angle - halfAngle1),
           on_circle(x, r1, angle + halfAngle1), on_circle(x, r0, angle + halfAngle0), V3{1, 0, 0}, l);
}

// A complete wheel of unit size with a rim of `pattern` on its +x face.
MeshSoup unit_wheel(RimPattern pattern, double rimRadius) {
    MeshSoup m;
    const double hw = 0.5, rr = rimRadius;
    const TriangleLook rim = look(kAlu, kRimSilver), dark = look(kDark, kDarkTrim);
    add_tyre(m, 1.0, hw, rr);
    add_disc(m, -hw + 0.05, -1, 0, rr, dark);
    add_disc(m, hw, 1, 0.9 * rr, rr, rim);
    add_barrel(m, hw, hw - 0.25, 0.9 * rr, rim);
    switch (pattern) {
        case RimPattern::FiveSpoke:
            add_disc(m, hw - 0.25, 1, 0, 0.9 * rr, dark);
            for (int s = 0; s < 5; ++s) add_radial(m, hw - 0.06, 2 * kPi * s / 5, 0.16 * rr, 0.9 * rr, 0.45, 0.11, rim);
            add_disc(m, hw - 0.04, 1, 0, 0.2 * rr, rim);
            break;
        case RimPattern::Dial:
            add_disc(m, hw - 0.08, 1, 0, 0.9 * rr, rim);
            for (int h = 0; h < 8; ++h)
                add_radial(m, hw - 0.07, 2 * kPi * (h + 0.5) / 8, 0.5 * rr, 0.72 * rr, 0.2, 0.16, dark);
            add_disc(m, hw - 0.06, 1, 0, 0.12 * rr, dark);
            break;
        case RimPattern::Steel:
            add_disc(m, hw - 0.12, 1, 0, 0.9 * rr, rim);
            for (int h = 0; h < 6; ++h)
                add_radial(m, hw - 0.11, 2 * kPi * h / 6, 0.45 * rr, 0.68 * rr, 0.09, 0.07, dark);
            add_disc(m, hw - 0.05, 1, 0, 0.28 * rr, rim);
            break;
    }
    return m;
}

// A car's plain wheel at its own size, the same on both faces.
MeshSoup plain_wheel(double radius, double width) {
    MeshSoup m;
    const double hw = width / 2, rr = 0.66 * radius;
    const TriangleLook rim = look(kAlu, kRimSilver);
    add_tyre(m, radius, hw, rr);
    for (const double s : {-1.0, 1.0}) add_disc(m, s * (hw - 0.2), s, 0, rr, rim);
    return m;
}

// Rim radius of the unit wheels: ordinary and low-profile tyres.
constexpr double kRimRadius = 0.64, kSlimRimRadius = 0.72;

}  // namespace

std::vector<LibraryMesh> build_car_meshes(const std::vector<SampleCar>& cars) {
    std::vector<LibraryMesh> out;
    for (const SampleCar& car : cars) {
        out.push_back({body_mesh_name(car.look.id), car_body(car), true});
        out.push_back(
            {plain_wheel_mesh_name(car.look.id), plain_wheel(car.look.wheelRadius, car.look.wheelWidth), true});
    }
    out.push_back({hd_wheel_mesh_name(false), unit_wheel(RimPattern::Steel, kRimRadius), true});
    out.push_back({hd_wheel_mesh_name(true), unit_wheel(RimPattern::Steel, kSlimRimRadius), true});
    for (const WheelDesign& d : wheel_designs()) {
        out.push_back({rim_mesh_name(d, false), unit_wheel(d.pattern, kRimRadius), true});
        out.push_back({rim_mesh_name(d, true), unit_wheel(d.pattern, kSlimRimRadius), true});
    }
    return out;
}

}  // namespace gamedata
