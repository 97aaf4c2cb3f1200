// The sample piece set: element attributes, connection tables and geometry
// lists in the data segment, the element records (surface planes) and wall
// edges at far pointers, terrain edge codes and jump types.
//
// Element frame: x east, z north, y up, origin at the tile's centre (the
// 2 x 2 block's centre for wide pieces). A piece's attributes give its
// orientation, surface byte, flags and shape class (the shape class picks the
// surface query's handler). A connection joins two sides: codes 1 N, 2 S,
// 3 E, 4 W for a tile, 5 .. 12 for the outer sides of a 2 x 2 piece.
//
// A geometry list holds, for a connection driven from end 0 to end 1, its
// aim segments across the road (12 bytes each: right end x, y, z, then left
// end; y -1 for "no height"), and after them three points: the checkpoint,
// the take-off point when leaving through end 1, and the take-off point when
// leaving through end 0. The connection's geometry index is the number of
// aim segments, so the checkpoint sits at 12 x index and the take-off points
// at 12 x index + 6 and + 12, where the track check reads them.
//
// Right and left are the driver's in the classic frame: a car heading along
// +z has -x on its right (heading 0 looks along +z, and a positive heading
// turns the nose towards -x). The opponent swerves round the player's car
// towards the segment end on the other side of it, taking the right end when
// the car lies on the +x side of its aim; with the ends the other way round
// it steered into the car it meant to pass.
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "fixed_math.hpp"
#include "piece_codes.hpp"
#include "sample_parts.hpp"

namespace sample {

namespace {

using namespace piece;

using rivlox::Connection;
using rivlox::DsRecord;
using rivlox::ElementAttributes;
namespace ds = rivlox::ds;

constexpr int kAttributeCount = int(ds::kElementAttributes.kCount);
// Where the sample set puts its connection tables and geometry lists: from
// here up to the arc tangent table.
constexpr std::uint32_t kPieceTables = 0x3010;
constexpr std::uint32_t kPieceTablesEnd = ds::kAtanTable.offset;

// Shape classes of the surface query.
constexpr int kClassStartLine = 0;
constexpr int kClassStraight = 1;
constexpr int kClassCorner = 2;
constexpr int kClassWideCorner = 3;
constexpr int kClassStraightAndCorner = 7;
constexpr int kClassEastLaneAndWideCorner = 8;  // road on x 392 .. 632 of a 2 x 2 block, else the wide ring
constexpr int kClassCrossing = 12;
constexpr int kClassInert = 13;
constexpr int kClassRamp = 25;  // surface code 6 over the road's width

// Opponent target-speed indices (into the 16 bytes of the opponent file).
constexpr int kSpeedStraight = 0;
constexpr int kSpeedCorner = 1;
constexpr int kSpeedJump = 2;
constexpr int kSpeedWideCorner = 3;

struct Point {
    int x, y, z;
};
struct Segment {
    Point right, left;
};

struct PieceConnection {
    int side0, side1;
    int level0 = 0, level1 = 0;
    int rotation = 0;
    int jumpCode = 0;
    int speedIndex = kSpeedStraight;
};

struct Piece {
    int code;
    int orientation;
    int flags;  // bit 0 two rows, bit 1 two columns
    int shapeClass;
    std::vector<PieceConnection> connections;
};

// Rounds v x r / 16384 for r >= 0.
int scaled(int r, int v) { return v >= 0 ? (r * v + 8192) >> 14 : -((r * -v + 8192) >> 14); }

// Aim segments along an arc around (cx, cz) of radius r, travelled from
// the +x axis towards the +z axis, at the given classic angles (1024 a turn)
// past `from`; driven that way the road bends to the driver's right, so the
// right end lies inside the arc.
std::vector<Segment> arc_segments(int cx, int cz, int r, int width, int from, std::vector<int> angles) {
    std::vector<Segment> out;
    for (int a : angles) {
        const int angle = from + a;
        const int c = sine_table_value(256 - (angle & 255));
        const int s = sine_table_value(angle & 255);
        const Point outer{cx + scaled(r + width, c), -1, cz + scaled(r + width, s)};
        const Point inner{cx + scaled(r - width, c), -1, cz + scaled(r - width, s)};
        out.push_back(Segment{inner, outer});
    }
    return out;
}

class PieceTables {
public:
    explicit PieceTables(ImageWriter& w) : w_(w) {}

    // Places a geometry list and returns its DS offset.
    std::uint32_t list(const std::vector<Segment>& segments, Point checkpoint, Point exitEnd1, Point exitEnd0,
                       const char* what) {
        std::vector<int> words;
        for (const Segment& s : segments)
            for (const Point& p : {s.right, s.left}) words.insert(words.end(), {p.x, p.y, p.z});
        for (const Point& p : {checkpoint, exitEnd1, exitEnd0}) words.insert(words.end(), {p.x, p.y, p.z});
        return place(words, std::string("geometry list: ") + what);
    }

    void piece(Piece p, const std::vector<std::uint32_t>& lists, const std::vector<int>& segmentCounts) {
        char what[48];
        std::snprintf(what, sizeof what, "connections of element 0x%02X", p.code);
        const std::uint32_t at =
            place_bytes(std::vector<std::uint8_t>(Connection::kSize * p.connections.size(), 0), what);
        rivlox::Image& mem = w_.image();
        const rivlox::DsRecordTable<Connection> table{std::uint16_t(at)};
        ds_set(mem, table[0][rivlox::connection::kCount], std::uint8_t(p.connections.size()));
        for (std::size_t j = 0; j < p.connections.size(); ++j) {
            using namespace rivlox::connection;
            const PieceConnection& c = p.connections[j];
            const DsRecord<Connection> r = table[std::int64_t(j)];
            ds_set(mem, r[kSide0], std::uint8_t(c.side0));
            ds_set(mem, r[kSide1], std::uint8_t(c.side1));
            ds_set(mem, r[kLevel0], std::uint8_t(c.level0));
            ds_set(mem, r[kLevel1], std::uint8_t(c.level1));
            ds_set(mem, r[kGeometryIndex], std::uint8_t(segmentCounts[j]));
            ds_set(mem, r[kRotation], std::uint16_t(c.rotation));
            ds_set(mem, r[kGeometry], std::uint16_t(lists[j]));
            ds_set(mem, r[kGeometryAlt], 0);  // no separate list for end 1: the aim points run backwards
            ds_set(mem, r[kJumpCode], std::uint8_t(c.jumpCode));
            ds_set(mem, r[kSpeedIndex], std::uint8_t(c.speedIndex));
        }

        // No second element, surface byte 0 (ground kind 1, asphalt): those
        // bytes stay 0; name_shape_meshes names the shape meshes.
        using namespace rivlox::element_attributes;
        const DsRecord<ElementAttributes> attributes = clear_attributes(p.code);
        ds_set(mem, attributes[kConnections], std::uint16_t(at));
        ds_set(mem, attributes[kOrientation], std::uint16_t(p.orientation));
        ds_set(mem, attributes[kFlags], std::uint8_t(p.flags));
        ds_set(mem, attributes[kShapeClass], std::int8_t(p.shapeClass));
    }

    // The attributes of an element code, all bytes 0.
    DsRecord<ElementAttributes> clear_attributes(int code) {
        const DsRecord<ElementAttributes> attributes = ds::kElementAttributes[code];
        for (std::uint32_t k = 0; k < ElementAttributes::kSize; ++k) ds_set(w_.image(), ds_bytes_of(attributes)[k], 0);
        return attributes;
    }

private:
    std::uint32_t place(const std::vector<int>& words, const std::string& what) {
        std::vector<std::uint8_t> bytes;
        for (int v : words) {
            bytes.push_back(std::uint8_t(v));
            bytes.push_back(std::uint8_t(std::uint16_t(v) >> 8));
        }
        return place_bytes(bytes, what);
    }
    std::uint32_t place_bytes(const std::vector<std::uint8_t>& bytes, const std::string& what) {
        const std::uint32_t at = next_;
        if (at + bytes.size() > kPieceTablesEnd) {
            std::fprintf(stderr, "make_sample_data: piece tables do not fit\n");
            std::abort();
        }
        w_.bytes_at(at, bytes, what);
        next_ = std::uint32_t(at + bytes.size() + 1) & ~1u;
        return at;
    }

    ImageWriter& w_;
    std::uint32_t next_ = kPieceTables;
};

// --- element records ---------------------------------------------------------

// A surface plane: the origin relative to the tile origin and an integer
// normal (x, y, z), y > 0.
struct Plane {
    int originY;
    int nx, ny, nz;
};

// The plane of a surface code in its element frame (orientation 0); codes
// without a plane of their own are flat ground at the tile's height.
Plane base_plane(int code) {
    switch (code) {
        case 3: return {225, 0, 1024, -450};    // hill slope, 0 to 450 from south to north
        case 4: return {0, 450, 1024, -450};    // outer hill corner: rises to the north-west corner
        case 5: return {450, 450, 1024, -450};  // inner hill corner: falls to the south-east corner
        case 6: return {80, 0, 1024, -160};     // jump ramp, 0 to 160 from south to north
        default: return {0, 0, 1024, 0};
    }
}

// The plane turned from the element frame to the tile by an orientation.
Plane turned(Plane p, int orientation) {
    switch (orientation) {
        case 256: return {p.originY, p.nz, p.ny, -p.nx};
        case 512: return {p.originY, -p.nx, p.ny, -p.nz};
        case 768: return {p.originY, -p.nz, p.ny, p.nx};
        default: return p;
    }
}

Fixed fmul(Fixed a, Fixed b) { return (a * b) >> kFixedBits; }
Fixed fdiv(Fixed a, Fixed b) { return (a << kFixedBits) / b; }
Fixed fsqrt(Fixed a) { return Fixed(isqrt(a.bits() << kFixedBits)); }

// An angle atan(num / den) (den > 0, |num| <= den) in classic units.
int classic_angle(Fixed num, Fixed den) {
    const bool negative = num < 0;
    const Fixed t = fdiv(negative ? -num : num, den);
    const int a = int(round_ratio(fixed_atan(t), fixed_pi(), 512));
    return negative ? -a : a;
}

// The 17 words of an element record: angles A = asin(n.x) and
// B = atan2(-n.z, n.y), the origin, the unit normal x 8192 and the frame
// (rows x 16384) whose middle row is the normal.
std::vector<int> record_words(const Plane& p) {
    const std::int64_t d = std::int64_t(p.nx) * p.nx + std::int64_t(p.ny) * p.ny + std::int64_t(p.nz) * p.nz;
    // sqrt(d) x 2^30; a component v / sqrt(d) in fixed point is (v << 90) / root.
    const Fixed root = Fixed(isqrt(Int128(d).bits() << 60));
    auto unit = [&](int v) { return (Fixed(v) << 90) / root; };
    const Fixed nx = unit(p.nx), ny = unit(p.ny), nz = unit(p.nz);
    const Fixed sa = nx;
    const Fixed ca = fsqrt(fmul(ny, ny) + fmul(nz, nz));
    const Fixed cb = fdiv(ny, ca);
    const Fixed sb = fdiv(-nz, ca);
    auto q14 = [](Fixed v) { return int(round_scaled(v, 16384)); };
    std::vector<int> words = {
        classic_angle(sa, ca),
        classic_angle(sb, cb),
        0,
        p.originY,
        0,
        int(round_scaled(nx, 8192)),
        int(round_scaled(ny, 8192)),
        int(round_scaled(nz, 8192)),
        q14(ca),
        q14(fmul(-sa, cb)),
        q14(fmul(sb, sa)),
        q14(sa),
        q14(fmul(cb, ca)),
        q14(fmul(-ca, sb)),
        0,
        q14(sb),
        q14(cb),
    };
    return words;
}

void write_element_records(ImageWriter& w, std::uint32_t base) {
    // Record id = surface code x 4 + variant; variants 0, 1, 2, 3 belong to
    // the orientations 0, 768, 512, 256.
    constexpr int kVariantOrientation[4] = {0, 768, 512, 256};
    for (std::uint32_t id = 0; id < kElementRecordCount; ++id) {
        const std::vector<int> words = record_words(turned(base_plane(int(id / 4)), kVariantOrientation[id & 3]));
        for (std::size_t k = 0; k < words.size(); ++k)
            rivlox::set_lin_word(w.image(), base + 34 * id + 2 * std::uint32_t(k), std::uint16_t(words[k]));
    }
}

// Wall edges: angle word, then a point on the wall line in the element
// frame. The side walls of the ramp pieces (shape class 25) at x = -120
// (edge 100) and x = +120 (edge 101); both faces look onto the road.
void write_edge_records(ImageWriter& w, std::uint32_t base) {
    const int edges[][4] = {{100, 0, -120, 0}, {101, 0, 120, 0}};
    for (const auto& e : edges)
        for (int k = 0; k < 3; ++k)
            rivlox::set_lin_word(w.image(), base + 6 * std::uint32_t(e[0]) + 2 * std::uint32_t(k),
                                 std::uint16_t(e[1 + k]));
}

// --- terrain -------------------------------------------------------------------

// Terrain tiles by the heights of their corners (north-west, north-east,
// south-west, south-east; 1 = the plateau's 450). Edge codes describe the
// height along an edge, running north (west and east edges) or east (north
// and south edges): 0 low, 1 high, 2 rising, 3 falling. Neighbours fit when
// their shared edge has one code.
void write_terrain_edges(ImageWriter& w) {
    constexpr int kCorners[20][4] = {
        {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},  // flat, water, shores
        {1, 1, 1, 1},                                                                        // 6 plateau
        {1, 1, 0, 0}, {1, 0, 1, 0}, {0, 0, 1, 1}, {0, 1, 0, 1},                              // 7 .. 10 slopes
        {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 1, 0, 0},                              // 11 .. 14 outer corners
        {1, 1, 1, 0}, {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 0, 1},                              // 15 .. 18 inner corners
        {0, 0, 0, 0},
    };
    auto code = [](int from, int to) { return from == to ? from : (to > from ? 2 : 3); };
    std::vector<int> west, east, north, south;
    for (const auto& c : kCorners) {
        const int nw = c[0], ne = c[1], sw = c[2], se = c[3];
        west.push_back(code(sw, nw));
        east.push_back(code(se, ne));
        north.push_back(code(nw, ne));
        south.push_back(code(sw, se));
    }
    w.put(ds::kWestEdges, west, "terrain west edges");
    w.put(ds::kEastEdges, east, "terrain east edges");
    w.put(ds::kNorthEdges, north, "terrain north edges");
    w.put(ds::kSouthEdges, south, "terrain south edges");
}

// The pieces lie on built-in shape meshes, so that the exact element
// surfaces carry the wheels: shape record 0 is "road" (the flat tile of the
// start, the straights, the tight corners, the crossing, the fork and the
// flat landing), 1 "ramp" (the ramp and the landing) and 2 "turn" (the 2 x 2
// block of the wide corners); records 3 on name the shapes of the stunt
// pieces. A piece names its record by the record's DS offset.
void name_shape_meshes(ImageWriter& w) {
    using namespace piece;
    constexpr std::uint32_t kShapeRecords = 0x764C;
    constexpr std::uint32_t kShapeRecordSize = 22;
    struct Named {
        const char* shape;
        std::vector<int> codes;
    };
    const Named named[] = {
        {"road",
         {kStart, kStraightNS, kStraightEW, kCornerSW, kCornerWN, kCornerNE, kCornerES, kCrossing, kFork,
          kLandingFlat}},
        {"ramp", {kRamp, kLanding}},
        {"turn", {kWideSEtoW, kWideWtoN, kWideNtoE, kWideEtoS}},
        {"loop", {kLoop}},
        {"hpip", {kHalfPipe}},
        {"tunn", {kTunnel}},
        {"brid", {kBridge}},
        {"lban", {kBank}},
        {"btur", {kBankedTurn}},
        {"rco0", {kSpiral}},
    };
    constexpr std::uint32_t kNamed = std::uint32_t(std::size(named));
    w.claim_ds(ds::kShapeNames.offset, kNamed * 5, "shape mesh names");
    for (std::uint32_t k = 0; k < kNamed; ++k) {
        for (int i = 0; i < 5; ++i)
            ds_set(w.image(), ds::kShapeNames[5 * k + i], std::uint8_t(i < 4 ? named[k].shape[i] : 0));
        for (const int code : named[k].codes)
            ds_set(w.image(), ds::kElementAttributes[code][rivlox::element_attributes::kShapeRef],
                   std::uint16_t(kShapeRecords + kShapeRecordSize * k));
    }
}

}  // namespace

void write_track_pieces(ImageWriter& w, std::uint32_t elementRecords, std::uint32_t edgeRecords) {
    PieceTables t(w);
    w.claim_ds(ds::kElementAttributes.offset, ElementAttributes::kSize * kAttributeCount, "element attributes");
    // Every code without a piece of its own is inert: no connections, no shape.
    for (int code = 0; code < kAttributeCount; ++code)
        ds_set(w.image(), t.clear_attributes(code)[rivlox::element_attributes::kShapeClass], std::int8_t(kClassInert));

    // A straight tile driven north (+z); right ends on the west (-x) side.
    const std::vector<Segment> straight = {{{-100, -1, -256}, {100, -1, -256}}, {{-100, -1, 256}, {100, -1, 256}}};
    const std::uint32_t straightList = t.list(straight, {0, 0, 0}, {0, 0, 512}, {0, 0, -512}, "straight");
    const std::uint32_t rampList = t.list(straight, {0, 80, 0}, {0, 160, 512}, {0, 0, -512}, "ramp");
    const std::uint32_t landingList = t.list(straight, {0, 80, 0}, {0, 0, 512}, {0, 160, -512}, "landing");
    // A corner from the south side turning right to the west: a quarter of
    // the circle of radius 512 around the south-west corner. The aim points
    // run from the entry side (angle 0) to the exit side (255, a hair short
    // of the quarter turn: arc_segments takes angles & 255, so 256 would come
    // out as 0), in sixths of the quarter turn. The opponent aims at the next
    // point once it is within 200 of the current one and retargets past any
    // point more than 65 off its heading, once in every sub-step; with the
    // last point at 192 (67.5 degrees round) the next piece's first point
    // lay 87 off, and the driver skipped point after point round the whole
    // route. Ending each arc on its exit side keeps the next straight's first
    // point ahead. Quarters of the turn were not enough: the points lay as
    // far apart as the 200 that counts as reached, the car cut the corner
    // and left it still turned away from the road, and swerving round a car
    // parked beyond the corner then took the next point past the limit.
    const std::vector<Segment> corner = arc_segments(-512, -512, 512, 100, 0, {0, 43, 85, 128, 171, 213, 255});
    const std::uint32_t cornerList = t.list(corner, {-150, 0, -150}, {-512, 0, 0}, {0, 0, -512}, "corner");
    // A wide corner over 2 x 2 tiles: radius 1536 around the south-west
    // corner, its aim points from the entry side to the exit side in sixths
    // of the quarter turn, for the same reason.
    const std::vector<Segment> wide = arc_segments(-1024, -1024, 1536, 100, 0, {0, 43, 85, 128, 171, 213, 255});
    const std::uint32_t wideList = t.list(wide, {62, 0, 62}, {-1024, 0, 512}, {512, 0, -1024}, "wide corner");

    // The connections' point counts (their geometry index) match the lists.
    const int cornerPoints = int(corner.size());
    const int widePoints = int(wide.size());

    auto one = [&](int code, int orientation, int flags, int shapeClass, PieceConnection c, std::uint32_t list,
                   int segments) {
        t.piece(Piece{code, orientation, flags, shapeClass, {c}}, {list}, {segments});
    };
    one(kStart, 0, 0, kClassStartLine, {2, 1}, straightList, 2);
    one(kStraightNS, 0, 0, kClassStraight, {2, 1}, straightList, 2);
    one(kStraightEW, 256, 0, kClassStraight, {4, 3, 0, 0, 0x100}, straightList, 2);
    one(kCornerSW, 0, 0, kClassCorner, {2, 4, 0, 0, 0x000, 0, kSpeedCorner}, cornerList, cornerPoints);
    one(kCornerWN, 256, 0, kClassCorner, {4, 1, 0, 0, 0x100, 0, kSpeedCorner}, cornerList, cornerPoints);
    one(kCornerNE, 512, 0, kClassCorner, {1, 3, 0, 0, 0x200, 0, kSpeedCorner}, cornerList, cornerPoints);
    one(kCornerES, 768, 0, kClassCorner, {3, 2, 0, 0, 0x300, 0, kSpeedCorner}, cornerList, cornerPoints);
    t.piece(Piece{kCrossing, 0, 0, kClassCrossing, {{2, 1}, {4, 3, 0, 0, 0x100}}}, {straightList, straightList},
            {2, 2});
    t.piece(Piece{kFork, 0, 0, kClassStraightAndCorner, {{2, 1}, {3, 2, 0, 0, 0x300, 0, kSpeedCorner}}},
            {straightList, cornerList}, {2, cornerPoints});
    // The ramp leaves airborne (level 1); the landing is entered airborne and
    // lands with jump code 1. Both carry the plane of surface code 6, the
    // landing turned round.
    one(kRamp, 0, 0, kClassRamp, {2, 1, 0, 1, 0, 0, kSpeedJump}, rampList, 2);
    one(kLanding, 512, 0, kClassRamp, {2, 1, 1, 0, 0, 1, kSpeedJump}, landingList, 2);
    one(kWideSEtoW, 0, 3, kClassWideCorner, {12, 4, 0, 0, 0x000, 0, kSpeedWideCorner}, wideList, widePoints);
    one(kWideWtoN, 256, 3, kClassWideCorner, {6, 5, 0, 0, 0x100, 0, kSpeedWideCorner}, wideList, widePoints);
    one(kWideNtoE, 512, 3, kClassWideCorner, {1, 9, 0, 0, 0x200, 0, kSpeedWideCorner}, wideList, widePoints);
    one(kWideEtoS, 768, 3, kClassWideCorner, {8, 11, 0, 0, 0x300, 0, kSpeedWideCorner}, wideList, widePoints);

    // The stunt pieces. The loop, the half-pipe, the tunnel, the bridge and
    // the bank keep the straight's connection and aim points; the banked turn
    // the wide corner's from the south-east tile to the west. The spiral's
    // lane runs round the block's centre at radius 512: in from the south
    // on the east column, once round anticlockwise up to 450 and out
    // airborne over the north side, so the piece north of it is entered
    // airborne (jump code 0: no classic jump is recorded). The classic query
    // sees the block as the east lane's road, the one it comes in on (as
    // grass the car lost half its speed before the foot). Its aim points and
    // checkpoint lie on the ground before the foot.
    for (const int code : {kLoop, kHalfPipe, kTunnel, kBridge, kBank})
        one(code, 0, 0, kClassStraight, {2, 1}, straightList, 2);
    one(kBankedTurn, 0, 3, kClassWideCorner, {12, 4, 0, 0, 0x000, 0, kSpeedWideCorner}, wideList, widePoints);
    const std::vector<Segment> spiralEntry = {{{412, -1, -768}, {612, -1, -768}}, {{412, -1, -256}, {612, -1, -256}}};
    const std::uint32_t spiralList = t.list(spiralEntry, {512, 0, -512}, {512, 450, 1024}, {512, 0, -1024}, "spiral");
    one(kSpiral, 0, 3, kClassEastLaneAndWideCorner, {12, 5, 0, 1, 0x000, 0, kSpeedCorner}, spiralList, 2);
    one(kLandingFlat, 0, 0, kClassStraight, {2, 1, 1, 0}, straightList, 2);

    // Jump types by jump code: code 1 (the landing) is type 1 whichever end
    // it is entered through.
    w.put(ds::kJumpTypesSide0, {0, 1, 0, 0, 0, 0}, "jump types, landing on end 0");
    w.put(ds::kJumpTypesSide1, {0, 1, 0, 0, 0, 0}, "jump types, landing on end 1");
    name_shape_meshes(w);
    write_terrain_edges(w);

    write_element_records(w, elementRecords);
    write_edge_records(w, edgeRecords);
}

}  // namespace sample
