// The exact surface of the element under a point: the entry, the saved
// element blocks and the mesh path (the element's shape mesh as a plane in
// the scratch record and its wall triangles as a classic wall).
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "classic/classic_services.hpp"
#include "classic/classic_surface.hpp"
#include "classic/element_mesh.hpp"
#include "classic/exact_element.hpp"
#include "classic/exact_surface_memo.hpp"
#include "classic/exact_surface_normal.hpp"
#include "collision/shape_queries.hpp"
#include "math/vec_math.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"

namespace rivlox {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kScratchId = 0x5FFF;
constexpr std::uint64_t kScratchRecord = 1502;  // image byte of the scratch record, 0x005D:0x000E
constexpr std::size_t kScratchRecordSize = 34;
constexpr int kRaisedTerrain = 6;

// The five saved blocks of the element table: ids 180-227, 228-275, 28-99,
// 320-519 and 100-179, as table byte ranges.
struct SavedBlock {
    std::uint64_t from, to;
};
constexpr SavedBlock kSavedBlocks[5] = {{6120, 7752}, {7752, 9384}, {952, 3400}, {10880, 17680}, {3400, 6120}};

// Each empty block is copied once from the live table, and the scratch
// record once from its place; after the first query of a World all are
// filled, which one pass over the six sizes tells.
void fill_saved_blocks(World& world, std::uint64_t base) {
    const auto& saved = world.exactBuffers;
    if (!saved[0].empty() && !saved[1].empty() && !saved[2].empty() && !saved[3].empty() && !saved[4].empty() &&
        !world.exactScratch.empty())
        return;
    for (std::size_t i = 0; i < 5; ++i) {
        std::vector<std::uint8_t>& block = world.exactBuffers[i];
        if (!block.empty()) continue;
        block.resize(std::size_t(kSavedBlocks[i].to - kSavedBlocks[i].from));
        lin_read(world.memory, base + kSavedBlocks[i].from, block.data(), block.size());
    }
    if (world.exactScratch.empty()) {
        world.exactScratch.resize(kScratchRecordSize);
        lin_read(world.memory, kScratchRecord, world.exactScratch.data(), kScratchRecordSize);
    }
}

// Byte of a tile map at (column, row): the map's far pointer plus the row's
// offset word plus the column, the sum taken to 16 bits as the surface query
// takes it. Linear addresses are not wrapped at 1 MiB, here or anywhere in
// the core: the image holds 0x110000 bytes, so the exact surface and the
// surface query always read the same tile byte (past the image, 0). Every
// exact query reads two or three of these, each of fixed variables that fold
// into the reads where it is written out in place.
inline int map_byte(const Image& mem, DsVar<FarPtr> map, DsTable<std::uint16_t, 30> rows, int row, int column) {
    const FarPtr at = ds_get(mem, map);
    const std::uint16_t index = std::uint16_t(ds_get(mem, rows[row]) + std::uint32_t(column));
    return lin_byte(mem, std::uint64_t(at.linear()) + index);
}

// The element code of tile (i, j), fillers resolved to the tile that holds
// their element (0 where that tile would leave the grid).
int element_code_at(const Image& mem, int i, int j) {
    const int code = map_byte(mem, ds::kElementGrid, ds::kGridRowsByZ, j, i);
    switch (code) {
        case 0xFD: return (j == 29 || i == 0) ? 0 : map_byte(mem, ds::kElementGrid, ds::kGridRowsByZ, j + 1, i - 1);
        case 0xFE: return j == 29 ? 0 : map_byte(mem, ds::kElementGrid, ds::kGridRowsByZ, j + 1, i);
        case 0xFF: return i == 0 ? 0 : map_byte(mem, ds::kElementGrid, ds::kGridRowsByZ, j, i - 1);
        default: return code;
    }
}

double distance(const Vec3& a, const Vec3& b, bool yFirst) {
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return yFirst ? std::sqrt((dy * dy + dx * dx) + dz * dz) : std::sqrt((dx * dx + dy * dy) + dz * dz);
}

std::uint64_t key_word(double v) { return std::bit_cast<std::uint64_t>(v); }

// A mesh query: the element's mesh e and the second mesh S (or none) at Q,
// element frame. At a whole point (`whole`) its packed key names the meshes
// by the element code, whose cache entry e is for the thread's generation of
// element meshes, and by whether S is there at all (S is e's second
// element's or none). The car collision checks' points are whole classic
// points and often come back; the float surface queries' points are seldom
// whole and, on the laps, never came back.
struct MeshQuery {
    const ElemMesh& e;
    const ElemMesh* S;
    Vec3 Q;
    bool whole = false;
    std::uint64_t key = 0;
};

// The result of `query` for the meshes at Q, kept in `memo` for a whole
// point while the thread's element meshes stay: a new generation of them
// empties it first.
template <typename Memo, typename Query>
auto memo_over_meshes(Memo& memo, std::uint64_t& generation, const MeshQuery& mq, Query query) {
    if (generation != element_mesh_cache_generation()) {
        memo.clear();
        generation = element_mesh_cache_generation();
    }
    const ElemMesh& e = mq.e;
    const ElemMesh* S = mq.S;
    const Vec3& Q = mq.Q;
    if (!mq.whole) return query(e, S, Q);
    const std::uint64_t key = mq.key;
    std::size_t set;
    if (const auto* known = memo.find(key, set)) return *known;
    const auto value = query(e, S, Q);
    memo.put(set, key, value);
    return value;
}

// The ground contact of the element's mesh or its second element's mesh,
// whichever is nearer (the element's own on a tie). The meshes are the
// geometries the element meshes resolved their names to.
struct MeshContact {
    int r = 0;
    ShapePointHit hit;
    int surface = 0;
    int turns = 0;
};
MeshContact mesh_contact_of(const ElemMesh& e, const ElemMesh* S, const Vec3& Q) {
    MeshContact c;
    const Vec3 Q1 = rotate_quarter_turns(Q, e.turns);
    c.r = shape_contact_3d(e.mesh, Q1, c.hit, c.surface);
    c.turns = e.turns;
    if (!S) return c;
    MeshContact s;
    const Vec3 Q2 = rotate_quarter_turns(Q, S->turns);
    s.r = shape_contact_3d(S->mesh, Q2, s.hit, s.surface);
    if (s.r != 2) return c;
    const double d1 = c.r == 2 ? distance(Q1, c.hit.point, true) : 0;
    const double d2 = distance(Q2, s.hit.point, false);
    if (c.r != 2 || d1 > d2) {
        s.turns = S->turns;
        return s;
    }
    return c;
}

// The words that follow from the contact's normal n alone, kept for the
// thread like the contacts: a mesh's faces recur from query to query.
NormalWords normal_words_of(const Vec3& n) {
    thread_local HashedBitsMemo<3, NormalWords, 64> normals;
    const std::uint64_t normalKey[3] = {key_word(n.x), key_word(n.y), key_word(n.z)};
    std::size_t set;
    if (const NormalWords* known = normals.find(normalKey, set)) return *known;
    NormalWords nw;
    normal_words(n, nw);
    normals.put(set, normalKey, nw);
    return nw;
}

// What a query takes of the ground contact: whether there is one (r, as
// the contact's), and for one the plane the scratch record gets: its point
// P and the words of its normal, both turned back into the element frame,
// and the ground kind (the triangle's surface, else the element's), all
// on one cache line.
struct ContactPlane {
    Vec3 P;
    NormalWords nw;
    std::uint8_t groundKind = 0;
    std::int8_t r = 0;
};
static_assert(sizeof(ContactPlane) <= 64);

ContactPlane contact_plane_of(const ElemMesh& e, const ElemMesh* S, const Vec3& Q) {
    const MeshContact c = mesh_contact_of(e, S, Q);
    ContactPlane plane{};
    plane.r = std::int8_t(c.r);
    if (c.r != 2) return plane;
    plane.P = rotate_quarter_turns_back(c.hit.point, c.turns);
    plane.nw = normal_words_of(rotate_quarter_turns_back(c.hit.normal, c.turns));
    plane.groundKind = std::uint8_t(c.surface != 0 ? c.surface : e.surface);
    return plane;
}

// The contact is a function of the two meshes and the point's bits: the
// wheels of a sub-step and the checks after it query the same points again,
// so the thread keeps the last results while its element meshes stay. The
// points are whole classic units, and a wheel or corner often comes back to
// one after some hundreds of other queries: the memo holds two thousand.
ContactPlane contact_plane(const MeshQuery& mq) {
    thread_local PackedPointMemo<ContactPlane, 1024> contacts;
    thread_local std::uint64_t generation = 0;
    return memo_over_meshes(contacts, generation, mq, contact_plane_of);
}

// The nearer wall of the two meshes at Q (the element's own on a tie), with
// the quarter turns of its mesh; `found` is false when neither has one.
struct MeshWallHit {
    bool found = false;
    ShapeWallHit hit;
    int turns = 0;
};
MeshWallHit mesh_wall_hit_of(const ElemMesh& e, const ElemMesh* S, const Vec3& Q) {
    ShapeWallHit we, ws;
    const bool he = e.mesh->w && shape_wall_contact(e.mesh, rotate_quarter_turns(Q, e.turns), we);
    const bool hs = S && S->mesh->w && shape_wall_contact(S->mesh, rotate_quarter_turns(Q, S->turns), ws);
    MeshWallHit w;
    if (!he && !hs) return w;
    const bool second = hs && (!he || we.distance > ws.distance);
    w.found = true;
    w.hit = second ? ws : we;
    w.turns = second ? S->turns : e.turns;
    return w;
}

// The nearest wall's line in the element frame, turned back: its point's x
// and z, its angle word w and the direction (c, s) along it; `found` is
// false when neither mesh has a wall at Q.
struct WallLine {
    bool found = false;
    double x = 0, z = 0;
    std::int64_t w = 0;
    double c = 0, s = 0;
};
WallLine wall_line_of(const ElemMesh& e, const ElemMesh* S, const Vec3& Q) {
    const MeshWallHit wall = mesh_wall_hit_of(e, S, Q);
    WallLine line;
    if (!wall.found) return line;
    const ShapeWallHit& hit = wall.hit;
    const int turns = wall.turns;
    const Vec3 point = rotate_quarter_turns_back(hit.point, turns);
    const Vec3 n = rotate_quarter_turns_back(hit.normal, turns);
    // The wall's angle word, and the direction along the wall.
    const std::int64_t a = js_round_to_uint32(quick_atan2(n.x, -n.z) * 512 / kPi);
    line.found = true;
    line.x = point.x;
    line.z = point.z;
    line.w = (-256 - a) & 0x3FF;
    const double theta = (double(-256 - line.w) * kPi) * 0.001953125;
    line.c = quick_cos(theta);
    line.s = quick_sin(theta);
    return line;
}

// Kept like the contacts: the wall queries come with the same points.
WallLine wall_line(const MeshQuery& mq) {
    thread_local PackedPointMemo<WallLine, 256> walls;
    thread_local std::uint64_t generation = 0;
    return memo_over_meshes(walls, generation, mq, wall_line_of);
}

// The nearest wall of the two meshes as a classic wall line through a
// lattice point near it, with an unlimited height range.
void mesh_wall(Image& mem, const MeshQuery& mq, double x0, double z0) {
    const WallLine line = wall_line(mq);
    if (!line.found) return;
    const double X = line.x + x0, Z = line.z + z0;
    const double c = line.c, s = line.s;
    const std::int64_t w = line.w;
    // The lattice point nearest the wall line within 8 units along it.
    double best = INFINITY, qx = 0, qz = 0;
    for (int k = -8; k <= 8; ++k) {
        const double x = js_round(X + c * k), z = js_round(Z + s * k);
        const double d = std::fabs(c * (z - Z) - s * (x - X));
        if (d < best) best = d, qx = x, qz = z;
    }
    ds_set(mem, ds::kEdgeIndex, 0x5FFF);
    ds_set(mem, ds::kEdgePointX, std::int16_t(js_to_uint32(qx)));
    ds_set(mem, ds::kEdgePointZ, std::int16_t(js_to_uint32(qz)));
    ds_set(mem, ds::kEdgeAngle, std::int16_t(w));
    ds_set(mem, ds::kSecondLimit, -32767);
    ds_set(mem, ds::kFirstLimit, 32767);
}

struct LatticePoint {
    std::int32_t point[3];
    std::int32_t N8[3];  // as the search leaves it
};

// The lattice point of the plane through P (element frame, turned back)
// with normal N8, and the normal as the search leaves it.
LatticePoint lattice_point_search(const Vec3& P, const std::int32_t N8[3]) {
    LatticePoint lp;
    const double p[3] = {P.x, P.y, P.z};
    for (int i = 0; i < 3; ++i) lp.N8[i] = N8[i];
    project_to_lattice_plane(p, lp.N8, lp.point);
    return lp;
}

// The same, kept for the thread: a plane left pending is often completed
// again for the same contact, and a contact at a whole point comes back. The
// planes of contacts at points that are not whole did not come back on the
// laps: they go to the search alone.
LatticePoint lattice_point_of(const Vec3& P, const std::int32_t N8[3]) {
    thread_local HashedBitsMemo<6, LatticePoint, 64> points;
    const std::uint64_t pointKey[6] = {key_word(P.x),        key_word(P.y),        key_word(P.z),
                                       std::uint32_t(N8[0]), std::uint32_t(N8[1]), std::uint32_t(N8[2])};
    std::size_t set;
    if (const LatticePoint* known = points.find(pointKey, set)) return *known;
    const LatticePoint lp = lattice_point_search(P, N8);
    points.put(set, pointKey, lp);
    return lp;
}

// The groups of the scratch record's 17 words for a contact of normal n at
// point P (element frame, turned back): the angle words (0, 1), the lattice
// point (2 to 4), the normal as the lattice search leaves it (5 to 7) and
// the axes tilted onto n (8 to 16).
enum ScratchGroups : unsigned { kAngleWords = 1, kPointWords = 2, kNormalWords = 4, kAxisWords = 8 };

// The words of the groups into the scratch record, from the normal words,
// the lattice point (0s without `lp`) and the normal N8. The record's words
// are little-endian, as a little-endian host holds them, so there each
// group goes straight from its source into the image: words gathered in a
// row of their own first would be read back wider than they were written,
// which waits on the writes.
template <unsigned Groups>
void put_scratch_plane(Image& mem, const NormalWords& nw, const LatticePoint* lp, const std::int32_t N8[3]) {
    static_assert(17 * sizeof(std::uint16_t) == kScratchRecordSize);
    const auto word = [&](int i) -> std::uint16_t {
        if (i < 2) return nw.angles[i];
        if (i < 5) return lp ? std::uint16_t(lp->point[i - 2]) : 0;
        if (i < 8) return std::uint16_t(N8[i - 5]);
        return nw.axes[i - 8];
    };
    const auto in_groups = [](int i) {
        const unsigned group = i < 2 ? kAngleWords : i < 5 ? kPointWords : i < 8 ? kNormalWords : kAxisWords;
        return (Groups & group) != 0;
    };
    if constexpr (std::endian::native == std::endian::little) {
        if (in_image(mem, kScratchRecord, kScratchRecordSize)) {
            std::uint8_t* record = mem.data() + kScratchRecord;
            if constexpr ((Groups & kAngleWords) != 0) std::memcpy(record, nw.angles, sizeof nw.angles);
            for (int k = 0; k < 3; ++k) {
                if constexpr ((Groups & kPointWords) != 0) {
                    const std::uint16_t w = lp ? std::uint16_t(lp->point[k]) : 0;
                    std::memcpy(record + 4 + 2 * k, &w, sizeof w);
                }
                if constexpr ((Groups & kNormalWords) != 0) {
                    const std::uint16_t w = std::uint16_t(N8[k]);
                    std::memcpy(record + 10 + 2 * k, &w, sizeof w);
                }
            }
            if constexpr ((Groups & kAxisWords) != 0) std::memcpy(record + 16, nw.axes, sizeof nw.axes);
            return;
        }
    }
    // Elsewhere byte by byte, each run of words of the groups in one write.
    std::uint8_t bytes[kScratchRecordSize];
    for (int i = 0; i < 17; ++i) {
        bytes[2 * i] = std::uint8_t(word(i));
        bytes[2 * i + 1] = std::uint8_t(word(i) >> 8);
    }
    for (int i = 0; i < 17;) {
        if (!in_groups(i)) {
            ++i;
            continue;
        }
        int end = i;
        while (end < 17 && in_groups(end)) ++end;
        lin_write(mem, kScratchRecord + 2 * std::uint64_t(i), bytes + 2 * i, std::size_t(2 * (end - i)));
        i = end;
    }
}

// Whether the queried point's height over the plane has the sign of its
// height over the plane through P itself whatever lattice point the search
// picks: the lattice point lies off that plane by at most half the major
// normal component (over 8192 for the height), rounding adds far less, and
// a lattice point within reach of a point this near the element keeps to
// its 16-bit words. The height over the plane through P goes to `height`.
bool height_sign_certain(const ExactContext& ctx, const Vec3& P, const std::int32_t N[3], int y0, double& height) {
    const Image& mem = ctx.mem;
    if (!(std::fabs(P.x) <= 20000) || !(std::fabs(P.y) <= 20000) || !(std::fabs(P.z) <= 20000)) return false;
    const double dy = ctx.p.y - (P.y + y0);
    height = (((ctx.p.x - (P.x + ds_get(mem, ds::kTileCentreX))) * N[0] + dy * N[1]) +
              (ctx.p.z - (P.z + ds_get(mem, ds::kTileCentreZ))) * N[2]) *
             0.0001220703125;
    // The largest magnitude, taken on the integers: each is a double exactly.
    const auto magnitude = [](std::int32_t v) { return v < 0 ? -std::int64_t(v) : std::int64_t(v); };
    const double major = double(std::max({magnitude(N[0]), magnitude(N[1]), magnitude(N[2])}));
    return std::fabs(height) > (major * 0.5 + 1) * 0.0001220703125 + 0.25;
}

// The mesh contact as a plane in the scratch record, which becomes the
// surface of the query. A caller that takes the height's sign alone may get
// the plane without its lattice point (see ScratchLatticeDeferral).
void write_scratch_plane(ExactContext& ctx, const ContactPlane& c, const MeshQuery& mq, int y0, bool shift, double h0) {
    Image& mem = ctx.mem;
    const Vec3& P = c.P;
    const NormalWords& nw = c.nw;
    const auto set_surface = [&] {
        ds_set(mem, ds::kSurfaceCode, std::int16_t(kScratchId));
        ds_set(mem, ds::kSurfaceRecord, FarPtr{0x000E, 0x005D});
        ds_set(mem, ds::kGroundHeight, std::int16_t(y0));
        ds_set(mem, ds::kGroundKind, c.groundKind);
    };
    if (ScratchLatticeDeferral* deferral = ctx.deferral) {
        // This plane replaces any plane still pending.
        deferral->pending = false;
        std::int32_t N[3] = {nw.N8[0], nw.N8[1], nw.N8[2]};
        int a, smaller, larger;
        lattice_plane_normal(N, a, smaller, larger);
        double height = 0;
        if (!shift && height_sign_certain(ctx, P, N, y0, height)) {
            put_scratch_plane<kAngleWords | kNormalWords | kAxisWords>(mem, nw, nullptr, N);
            set_surface();
            deferral->pending = true;
            deferral->height = height;
            deferral->point = P;
            for (int i = 0; i < 3; ++i) deferral->normal[i] = nw.N8[i];
            return;
        }
    }
    const LatticePoint lp = mq.whole ? lattice_point_of(P, nw.N8) : lattice_point_search(P, nw.N8);
    put_scratch_plane<kAngleWords | kPointWords | kNormalWords | kAxisWords>(mem, nw, &lp, lp.N8);
    set_surface();
    // The classic wall's height range moves with the ground under it.
    if (shift) {
        const double delta = element_plane_height_at(ctx, kScratchId, y0) - h0;
        const double lo = std::floor(ds_get(mem, ds::kSecondLimit) + delta);
        const double hi = std::ceil(ds_get(mem, ds::kFirstLimit) + delta);
        ds_set(mem, ds::kSecondLimit, std::int16_t(js_to_uint32(js_max(-32767, js_min(32767, lo)))));
        ds_set(mem, ds::kFirstLimit, std::int16_t(js_to_uint32(js_max(-32767, js_min(32767, hi)))));
    }
}

// The mesh path: true when it wrote the surface, false to go on with the
// closed formulas.
bool mesh_surface(ExactContext& ctx) {
    World& world = ctx.world;
    Image& mem = ctx.mem;
    const int coll = world.phys.coll;
    // The tile of the point.
    const std::int32_t tx = js_floor_to_int32(ctx.p.x), tz = js_floor_to_int32(ctx.p.z);
    const int i = tx >> 10, j = tz >> 10;
    if (i < 0 || i > 29 || j < 0 || j > 29) return false;
    if (world.customScene && world.customScene->tiles.count(j * 30 + i) != 0) return false;
    // Its element code, on hill edges its substitute.
    const int terrain = map_byte(mem, ds::kTerrainGrid, ds::kGridRowsByRow, j, i);
    int code = element_code_at(mem, i, j);
    if (coll >= 4 && code != 0) code = hill_edge_substitute(terrain, code);
    if (code == 0) return false;
    // The element's mesh and a second one that the collision level admits.
    const ElemMesh* e = element_mesh(world, code);
    const ElemMesh* S = e->second && e->second->mesh && e->second->mesh->c <= coll ? e->second : nullptr;
    if (!e->mesh || e->mesh->c > coll) return false;
    // The element origin: the tile centre, 2 above the (raised) ground.
    const int hill = terrain == kRaisedTerrain ? ds_get(mem, ds::kGroundHeights[1]) : 0;
    const double x0 = ds_get(mem, ds::kTileCentreX), z0 = ds_get(mem, ds::kTileCentreZ);
    const int y0 = hill + 2;
    const Vec3 Q{ctx.p.x - x0, ctx.p.y - y0, ctx.p.z - z0};

    MeshQuery mq{*e, S, Q};
    mq.whole = packed_mesh_point_key(Q, code, S != nullptr, mq.key);
    const ContactPlane c = contact_plane(mq);
    const bool walls = coll >= 3 && (e->mesh->w || (S && S->mesh->w));
    const bool ground = e->mesh->o && !walls;
    bool shift = false;
    double h0 = 0;
    if (ground) {
        if (coll >= 5 && ds_get(mem, ds::kEdgeIndex) != 0xFFFF) {
            h0 = element_plane_height_at(ctx, ds_get(mem, ds::kSurfaceCode), ds_get(mem, ds::kGroundHeight));
            shift = true;
        }
        if (c.r != 2) return false;
    } else {
        ds_set(mem, ds::kEdgeIndex, 0xFFFF);
    }
    if (walls) mesh_wall(mem, mq, x0, z0);
    if (c.r == 2) {
        write_scratch_plane(ctx, c, mq, y0, shift, h0);
        return true;
    }
    // No contact on a mesh that is not ground: flat ground.
    ds_set(mem, ds::kSurfaceCode, 0);
    ds_set(mem, ds::kSurfaceRecord, ds_get(mem, ds::kElementRecords));
    ds_set(mem, ds::kGroundHeight, std::int16_t((((tx ^ tz) >> 8) & 1) + hill));
    ds_set(mem, ds::kGroundKind, 4);
    return true;
}

}  // namespace

bool exact_element_surface(World& world, int id, const Vec3& p, ScratchLatticeDeferral* deferral) {
    Image& mem = world.memory;
    // Without an element table there is nothing to make exact.
    const FarPtr table = ds_get(mem, ds::kElementRecords);
    if (table.segment == 0) return false;
    // The element meshes are looked up in this World's registry.
    use_mesh_registry(world.meshRegistry);
    ExactContext ctx{world, mem, std::uint64_t(table.linear()), p, deferral};
    fill_saved_blocks(world, ctx.base);

    if (world.phys.coll >= 2 && mesh_surface(ctx)) return true;
    // The mesh path writes nothing when it leaves the surface to the closed
    // formulas, so the point is taken from the tile as the query found it.
    const Vec3 L{p.x - ds_get(mem, ds::kTileCentreX), p.y - ds_get(mem, ds::kGroundHeight),
                 p.z - ds_get(mem, ds::kTileCentreZ)};
    return exact_analytic_surface(ctx, id, L, id & 3);
}

bool exact_element_surface(World& world, int id, const Vec3& p) { return exact_element_surface(world, id, p, nullptr); }

void element_collision_meshes(World& world, int elementId, const Vec3& p) {
    exact_element_surface(world, elementId, p, nullptr);
}

void element_collision_meshes(World& world, int elementId, const Vec3& p, ScratchLatticeDeferral& deferral) {
    exact_element_surface(world, elementId, p, &deferral);
}

void complete_scratch_lattice(World& world, ScratchLatticeDeferral& deferral) {
    if (!deferral.pending) return;
    deferral.pending = false;
    const LatticePoint lp = lattice_point_of(deferral.point, deferral.normal);
    put_scratch_plane<kPointWords>(world.memory, NormalWords{}, &lp, lp.N8);
}

}  // namespace rivlox
