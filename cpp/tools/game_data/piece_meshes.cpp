// The element meshes of the track pieces.
//
// Element frame: x east (column + 1), z north (row - 1), y up, origin at the
// tile's centre on the road surface (the 2 x 2 block's centre for the wide
// corner). Orientation 0 of each piece is the one its element code has with
// orientation 0 in the classic piece set; the track turns the others by
// quarter turns, (x, z) to (z, -x) per turn.
//
// Colours carry the conventions the game's track build reads: road surface
// mid grey 73/255 (its lateral coordinate in "ru"), kerbs and walls dark grey
// 32/255, white paint just above the road, green verges (raised grass on
// which the vegetation may grow).
#include <functional>

#include "library_mesh.hpp"
#include "piece_geometry.hpp"
#include "rivlox/det_math.hpp"

namespace gamedata {

namespace {

using namespace piece;

constexpr double kPi = 3.141592653589793;

const Colour kRoadGrey = rgb8(73, 73, 73);
const Colour kDarkGrey = rgb8(32, 32, 32);
const Colour kPaintWhite = rgb8(240, 240, 232);
const Colour kGrass = rgb8(96, 160, 72);

const V3 kUp{0, 1, 0};

TriangleLook road_look() { return {kRoadGrey, 0, 0, kSurfaceRoad}; }
TriangleLook kerb_look() { return {kDarkGrey, 0, 0, kSurfaceRoad}; }
TriangleLook grass_look() { return {kGrass, 0, 0, kSurfaceGrass}; }
TriangleLook paint_look() { return {kPaintWhite, 0, 0, kNoCollision}; }

// A point of the road's centre line and its horizontal direction of travel.
struct Station {
    V3 p;
    V3 t;
};

struct Path {
    std::function<Station(double)> at;  // by distance along the centre line
    double length;
    int segments;  // straight strips that follow it
};

// The driver's right of a direction of travel: heading +z the right is -x
// (heading angles grow towards -x).
V3 right_of(V3 t) { return {-t.z, 0, t.x}; }

// A point `offset` to the right of the centre line and `height` above it.
V3 at_side(const Station& s, double offset, double height) { return s.p + right_of(s.t) * offset + kUp * height; }

Path straight_path(double rise) {
    return {[rise](double s) { return Station{{0, rise * s / kTile, -kTile / 2 + s}, {0, 0, 1}}; }, kTile, 1};
}

// A quarter circle of `radius` around (cx, cz), from the +x side of the
// centre towards its +z side: driven that way it bends to the right.
Path arc_path(double cx, double cz, double radius, int segments) {
    return {[=](double s) {
                const double a = s / radius;
                const double c = rivlox::det_cos(a), sn = rivlox::det_sin(a);
                return Station{{cx + radius * c, 0, cz + radius * sn}, {-sn, 0, c}};
            },
            radius * kPi / 2, segments};
}

// One segment of a cross-section, from (o0, h0) to (o1, h1): offsets grow to
// the right, heights are above the road, and an end marked "ground" lies on
// the ground whatever the road's height.
struct Section {
    double o0, h0;
    bool g0;
    double o1, h1;
    bool g1;
    TriangleLook look;
    bool road = false;
};

// The section of an ordinary road piece, left to right.
std::vector<Section> road_section() {
    const double t = kKerbHeight, r = kRoadHalfWidth;
    return {
        {-kBankOuter, 0, true, -kVergeOuter, t, false, grass_look()},
        {-kVergeOuter, t, false, -kKerbOuter, t, false, grass_look()},
        {-kKerbOuter, t, false, -r, t, false, kerb_look()},
        {-r, t, false, -r, 0, false, kerb_look()},
        {-r, 0, false, r, 0, false, road_look(), true},
        {r, 0, false, r, t, false, kerb_look()},
        {r, t, false, kKerbOuter, t, false, kerb_look()},
        {kKerbOuter, t, false, kVergeOuter, t, false, grass_look()},
        {kVergeOuter, t, false, kBankOuter, 0, true, grass_look()},
    };
}

// The ramp's section: the deck between two walls whose outer faces reach
// down to the ground.
std::vector<Section> ramp_section() {
    const double w = kWallHeight, r = kRoadHalfWidth;
    return {
        {-kWallOuter, 0, true, -kWallOuter, w, false, kerb_look()},
        {-kWallOuter, w, false, -r, w, false, kerb_look()},
        {-r, w, false, -r, 0, false, kerb_look()},
        {-r, 0, false, r, 0, false, road_look(), true},
        {r, 0, false, r, w, false, kerb_look()},
        {r, w, false, kWallOuter, w, false, kerb_look()},
        {kWallOuter, w, false, kWallOuter, 0, true, kerb_look()},
    };
}

V3 section_point(const Station& st, double offset, double height, bool ground) {
    V3 p = at_side(st, offset, height);
    if (ground) p.y = kGroundLevel;
    return p;
}

// The surface swept by a section along a path. Each strip faces the side of
// its segment's left-to-right normal: up for flat parts, towards the road for
// the kerbs' inner faces, away from it for the walls' outer faces.
void sweep(MeshSoup& m, const Path& path, const std::vector<Section>& section) {
    for (int i = 0; i < path.segments; ++i) {
        const Station a = path.at(path.length * i / path.segments);
        const Station b = path.at(path.length * (i + 1) / path.segments);
        for (const Section& s : section) {
            const V3 p0 = section_point(a, s.o0, s.h0, s.g0), p1 = section_point(a, s.o1, s.h1, s.g1);
            const V3 q1 = section_point(b, s.o1, s.h1, s.g1), q0 = section_point(b, s.o0, s.h0, s.g0);
            const V3 d = p1 - p0;
            const V3 towards = right_of(a.t) * -d.y + kUp * dot(d, right_of(a.t));
            if (s.road) {
                const double ru[4] = {-1, 1, 1, -1};
                m.quad(p0, p1, q1, q0, towards, s.look, ru);
            } else {
                m.quad(p0, p1, q1, q0, towards, s.look);
            }
        }
    }
}

// A paint strip from offset o0 to o1, between distances s0 and s1.
void paint_strip(MeshSoup& m, const Path& path, double o0, double o1, double s0, double s1) {
    const int steps = path.segments > 1 ? 1 + int((s1 - s0) * path.segments / path.length) : 1;
    for (int i = 0; i < steps; ++i) {
        const Station a = path.at(s0 + (s1 - s0) * i / steps);
        const Station b = path.at(s0 + (s1 - s0) * (i + 1) / steps);
        m.quad(at_side(a, o0, kPaintLift), at_side(a, o1, kPaintLift), at_side(b, o1, kPaintLift),
               at_side(b, o0, kPaintLift), kUp, paint_look());
    }
}

void edge_lines(MeshSoup& m, const Path& path) {
    paint_strip(m, path, -kEdgeLineOuter, -kEdgeLineInner, 0, path.length);
    paint_strip(m, path, kEdgeLineInner, kEdgeLineOuter, 0, path.length);
}

void middle_dashes(MeshSoup& m, const Path& path) {
    for (double s = (kDashPeriod - kDashLength) / 2; s + kDashLength <= path.length; s += kDashPeriod)
        paint_strip(m, path, -kMiddleLineHalf, kMiddleLineHalf, s, s + kDashLength);
}

MeshSoup road_piece() {
    MeshSoup m;
    const Path p = straight_path(0);
    sweep(m, p, road_section());
    edge_lines(m, p);
    middle_dashes(m, p);
    return m;
}

// The start and finish: a straight with a chequered line of two rows across
// the road at the tile's centre.
MeshSoup finish_piece() {
    MeshSoup m;
    const Path p = straight_path(0);
    sweep(m, p, road_section());
    edge_lines(m, p);
    const int across = int(2 * kRoadHalfWidth / kChequer);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < across; ++col)
            if ((row + col) % 2 == 0) {
                const double o = -kRoadHalfWidth + col * kChequer;
                const double s = kTile / 2 + (row - 1) * kChequer;
                paint_strip(m, p, o, o + kChequer, s, s + kChequer);
            }
    return m;
}

// A corner round the south-west corner of its tile (or of its 2 x 2 block),
// from the middle of the south side to the middle of the west side.
MeshSoup corner_piece(double centre, double radius, int segments) {
    MeshSoup m;
    const Path p = arc_path(centre, centre, radius, segments);
    sweep(m, p, road_section());
    edge_lines(m, p);
    middle_dashes(m, p);
    return m;
}

// The ramp: driven north, the deck rises from the road's height at the south
// edge to 160 at the north edge, where it ends in a wall face down to the
// ground (the car leaves it airborne). The landing is the same piece turned
// round.
MeshSoup ramp_piece() {
    MeshSoup m;
    const Path p = straight_path(kRampRise);
    sweep(m, p, ramp_section());
    edge_lines(m, p);
    const double top = kRampRise, z = kTile / 2;
    const V3 north{0, 0, 1}, south{0, 0, -1};
    m.quad({-kWallOuter, top, z}, {kWallOuter, top, z}, {kWallOuter, kGroundLevel, z}, {-kWallOuter, kGroundLevel, z},
           north, kerb_look());
    for (const double side : {-1.0, 1.0}) {
        const double a = side * kRoadHalfWidth, b = side * kWallOuter;
        m.quad({a, top, z}, {b, top, z}, {b, top + kWallHeight, z}, {a, top + kWallHeight, z}, north, kerb_look());
        m.quad({a, 0, -z}, {b, kGroundLevel, -z}, {b, kWallHeight, -z}, {a, kWallHeight, -z}, south, kerb_look());
    }
    return m;
}

// A flat rectangle x0..x1 by z0..z1 at height y; a road rectangle has its
// road coordinate across x (`roadAcross` 1, a road driven along z) or across
// z (2).
void rectangle(MeshSoup& m, double x0, double z0, double x1, double z1, double y, const TriangleLook& look,
               int roadAcross = 0) {
    const V3 a{x0, y, z0}, b{x1, y, z0}, c{x1, y, z1}, d{x0, y, z1};
    const double h = kRoadHalfWidth;
    if (roadAcross == 1) {
        const double ru[4] = {x0 / h, x1 / h, x1 / h, x0 / h};
        m.quad(a, b, c, d, kUp, look, ru);
    } else if (roadAcross == 2) {
        const double ru[4] = {z0 / h, z0 / h, z1 / h, z1 / h};
        m.quad(a, b, c, d, kUp, look, ru);
    } else {
        m.quad(a, b, c, d, kUp, look);
    }
}

// The crossing: the north-south road runs through; the east-west road's two
// arms meet it; kerbs, verges and banks fill the four corners, each an L
// along both roads.
MeshSoup crossing_piece() {
    MeshSoup m;
    const double h = kRoadHalfWidth, e = kTile / 2;
    rectangle(m, -h, -e, h, e, 0, road_look(), 1);
    rectangle(m, -e, -h, -h, h, 0, road_look(), 2);
    rectangle(m, h, -h, e, h, 0, road_look(), 2);
    for (const double sx : {-1.0, 1.0}) {
        for (const double sz : {-1.0, 1.0}) {
            // One corner, built for +x +z and mirrored by the signs.
            auto P = [&](double x, double y, double z) { return V3{sx * x, y, sz * z}; };
            auto flat = [&](double x0, double z0, double x1, double z1, double y, const TriangleLook& look) {
                m.quad(P(x0, y, z0), P(x1, y, z0), P(x1, y, z1), P(x0, y, z1), kUp, look);
            };
            const double k = kKerbOuter, v = kVergeOuter, b = kBankOuter, t = kKerbHeight, g = kGroundLevel;
            m.quad(P(h, 0, h), P(h, 0, e), P(h, t, e), P(h, t, h), V3{-sx, 0, 0}, kerb_look());
            m.quad(P(h, 0, h), P(e, 0, h), P(e, t, h), P(h, t, h), V3{0, 0, -sz}, kerb_look());
            flat(h, h, k, e, t, kerb_look());
            flat(k, h, e, k, t, kerb_look());
            flat(k, k, v, e, t, grass_look());
            flat(v, k, e, v, t, grass_look());
            m.quad(P(v, t, b), P(b, g, b), P(b, g, e), P(v, t, e), kUp, grass_look());
            m.quad(P(b, t, v), P(e, t, v), P(e, g, b), P(b, g, b), kUp, grass_look());
            m.facing(P(v, t, v), P(b, t, v), P(b, g, b), kUp, grass_look());
            m.facing(P(v, t, v), P(b, g, b), P(v, t, b), kUp, grass_look());
            // Edge lines on the arms only: the roads cross unmarked.
            auto line = [&](double x0, double z0, double x1, double z1) {
                m.quad(P(x0, kPaintLift, z0), P(x1, kPaintLift, z0), P(x1, kPaintLift, z1), P(x0, kPaintLift, z1), kUp,
                       paint_look());
            };
            line(kEdgeLineInner, h, kEdgeLineOuter, e);
            line(h, kEdgeLineInner, e, kEdgeLineOuter);
        }
    }
    return m;
}

}  // namespace

std::vector<LibraryMesh> build_piece_meshes() {
    std::vector<LibraryMesh> out;
    out.push_back({"G1:fini", finish_piece()});
    out.push_back({"G1:road", road_piece()});
    out.push_back({"G1:bend", corner_piece(-kTile / 2, kCornerRadius, 12)});
    out.push_back({"G1:cros", crossing_piece()});
    out.push_back({"G1:ramp", ramp_piece()});
    out.push_back({"G1:wide", corner_piece(-kTile, kWideRadius, 24)});
    return out;
}

}  // namespace gamedata
