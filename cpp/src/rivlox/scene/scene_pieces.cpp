// The placed pieces of a custom-track scene: each "placed" entry becomes a
// piece of the World's custom scene on its tile, with the triangle mesh and
// its 64-unit cells, or the height grids and polygon surfaces that the
// classic surface query reads; the records of polygon surfaces that are not
// lazy are written into the element slots here.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "math/vec_math.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "rivlox/memory_map.hpp"
#include "scene/plane_record.hpp"
#include "scene/scene_limits.hpp"
#include "scene/scene_load.hpp"

namespace rivlox {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// One cell of a piece's mesh grid is 64 units wide.
constexpr double kCellScale = 0.015625;
// A tile is 1024 units, 16 cells; a grid this large comes only from bounds
// no piece has, and would cost memory without limit.
constexpr std::int64_t kMaxMeshCells = 1 << 16;
// Height grids finer than this per side are refused for the same reason.
constexpr std::int32_t kMaxGridCells = 4096;

constexpr const char* kNoRoomForPlanes = "custom: málo místa pro roviny";

double number_of(const Json& v) { return v.number_or(0.0); }
std::int32_t int_of(const Json& v) { return trunc_to_int32(v.number_or(0.0)); }

// Surface ids of "surf": a name of surface_id_or_zero, 1 for every other
// value (a "surf" that is not a text counts as the empty text).
std::int32_t surface_of(const Json& surf) {
    const int id = surface_id_or_zero(surf.is_string() ? surf.text : std::string());
    return id == 0 ? 1 : id;
}

// The mesh cell of a coordinate: ToInt32 of the floor of its 64ths.
std::int32_t cell_of(double v, double origin) { return js_floor_to_int32((v - origin) * kCellScale); }

// A triangle's vertex q lies in the vertex list.
bool vertex_in_list(const CustomPiece& p, std::int32_t q) {
    return q >= 0 && std::size_t(q) * 3 + 2 < p.mesh_vertices.size();
}

struct PieceLoad {
    World& world;
    std::int32_t records = 0;  // element records written so far (d)
    std::size_t numbers = 0;   // numbers the placed pieces copied so far
};

// The numbers a piece copies from its collision object: its mesh lists, or
// its grids' heights and its surfaces' corners.
std::size_t piece_numbers(const Json& C) {
    const Json& phys = C.get("phys");
    std::size_t n = phys.get("v").size() + phys.get("t").size() + phys.get("s").size() + phys.get("f").size();
    for (const Json& G : C.get("grids").elements) n += G.get("h").size();
    for (const Json& U : C.get("surfaces").elements) n += 2 * U.get("poly").size();
    return n;
}

// The triangle mesh of "phys": its lists, then the cell grid over the
// vertices' x/z bounds with the triangles over each cell.
void read_mesh(PieceLoad& load, CustomPiece& p, const Json& phys) {
    p.has_mesh = true;
    for (const Json& e : phys.get("v").elements) p.mesh_vertices.push_back(number_of(e));
    for (const Json& e : phys.get("t").elements) p.mesh_triangles.push_back(int_of(e));
    for (const Json& e : phys.get("s").elements) p.mesh_surfaces.push_back(int_of(e));
    for (const Json& e : phys.get("f").elements) p.mesh_flags.push_back(int_of(e));
    const std::int32_t T = std::int32_t(p.mesh_triangles.size() / 3);
    const std::int32_t F = std::int32_t(p.mesh_flags.size());

    // Bounds over whole vertices (a trailing partial triple is no vertex).
    double loX = kInf, hiX = -kInf, loZ = kInf, hiZ = -kInf;
    for (std::size_t i = 0; i + 2 < p.mesh_vertices.size(); i += 3) {
        const double x = p.mesh_vertices[i], z = p.mesh_vertices[i + 2];
        loX = js_min(loX, x);
        hiX = js_max(hiX, x);
        loZ = js_min(loZ, z);
        hiZ = js_max(hiZ, z);
    }
    p.cells_min_x = loX;
    p.cells_min_z = loZ;
    const std::int64_t nx = std::int64_t(js_floor_to_int32((hiX - loX) * kCellScale)) + 1;
    const std::int64_t nz = std::int64_t(js_floor_to_int32((hiZ - loZ) * kCellScale)) + 1;
    if (nx < 1 || nz < 1 || nx * nz > kMaxMeshCells) {
        // Bounds no tile has: the piece keeps its mesh but no cell finds it.
        note_scene_problem(load.world, ("custom: díl " + p.name + ": síť příliš velká, bez buněk").c_str());
        return;
    }
    p.cells_nx = std::int32_t(nx);
    p.cells_nz = std::int32_t(nz);
    p.cells.assign(std::size_t(nx * nz), {});

    bool badTriangle = false;
    std::size_t entries = 0;
    for (std::int32_t t = 0; t < T; ++t) {
        // Triangles flagged as not ground are left out when every triangle has a flag.
        if (F == T && (p.mesh_flags[std::size_t(t)] & 3) != 0) continue;
        const std::int32_t* q = &p.mesh_triangles[std::size_t(t) * 3];
        if (!vertex_in_list(p, q[0]) || !vertex_in_list(p, q[1]) || !vertex_in_list(p, q[2])) {
            badTriangle = true;
            continue;
        }
        double tx0 = kInf, tx1 = -kInf, tz0 = kInf, tz1 = -kInf;
        for (int k = 0; k < 3; ++k) {
            const double x = p.mesh_vertices[std::size_t(q[k]) * 3], z = p.mesh_vertices[std::size_t(q[k]) * 3 + 2];
            tx0 = js_min(tx0, x);
            tx1 = js_max(tx1, x);
            tz0 = js_min(tz0, z);
            tz1 = js_max(tz1, z);
        }
        // The triangle's cells; they lie inside the grid for every finite
        // vertex, and a NaN one is held to it.
        const auto clampCell = [](std::int32_t c, std::int32_t n) { return c < 0 ? 0 : (c >= n ? n - 1 : c); };
        const std::int32_t cz0 = clampCell(cell_of(tz0, p.cells_min_z), p.cells_nz);
        const std::int32_t cz1 = clampCell(cell_of(tz1, p.cells_min_z), p.cells_nz);
        const std::int32_t cx0 = clampCell(cell_of(tx0, p.cells_min_x), p.cells_nx);
        const std::int32_t cx1 = clampCell(cell_of(tx1, p.cells_min_x), p.cells_nx);
        // Large triangles over many cells could take memory without limit.
        const std::size_t span = std::size_t(cz1 - cz0 + 1) * std::size_t(cx1 - cx0 + 1);
        if (span > scene_limits::kPieceCellEntries - entries) {
            note_scene_problem(load.world, ("custom: díl " + p.name + ": příliš mnoho buněk, zbytek vynechán").c_str());
            break;
        }
        entries += span;
        for (std::int32_t cz = cz0; cz <= cz1; ++cz)
            for (std::int32_t cx = cx0; cx <= cx1; ++cx)
                p.cells[std::size_t(cz) * std::size_t(p.cells_nx) + std::size_t(cx)].push_back(t);
    }
    if (badTriangle)
        note_scene_problem(load.world, ("custom: díl " + p.name + ": trojúhelník mimo vrcholy vynechán").c_str());
}

// One height grid, or none when its cells and heights do not make a grid
// the surface query can read.
void read_grid(PieceLoad& load, CustomPiece& p, const Json& G) {
    PieceGrid g;
    g.surface = surface_of(G.get("surf"));
    g.x0 = number_of(G.get("x").at(0));
    g.x1 = number_of(G.get("x").at(1));
    g.z0 = number_of(G.get("z").at(0));
    g.z1 = number_of(G.get("z").at(1));
    g.nx = int_of(G.get("nx"));
    g.nz = int_of(G.get("nz"));
    for (const Json& e : G.get("h").elements) g.heights.push_back(number_of(e));
    const bool cellsOk = g.nx >= 1 && g.nz >= 1 && g.nx <= kMaxGridCells && g.nz <= kMaxGridCells;
    const bool heightsOk = cellsOk && g.heights.size() >= (std::size_t(g.nx) + 1) * (std::size_t(g.nz) + 1);
    const bool spanOk = g.x0 < g.x1 && g.z0 < g.z1;  // false for NaN as well
    if (!cellsOk || !heightsOk || !spanOk) {
        note_scene_problem(load.world, ("custom: díl " + p.name + ": mřížka výšek neplatná, vynechána").c_str());
        return;
    }
    p.grids.push_back(std::move(g));
}

// The corners of "poly" and the y range of "y" of one surface.
void read_outline(PieceSurface& s, const Json& U, bool withBox) {
    if (withBox) {
        s.min_x = kInf, s.max_x = -kInf, s.min_z = kInf, s.max_z = -kInf;
    }
    for (const Json& c : U.get("poly").elements) {
        const Vec2 corner{number_of(c.at(0)), number_of(c.at(1))};
        s.polygon.push_back(corner);
        if (withBox) {
            s.min_x = js_min(s.min_x, corner.x);
            s.max_x = js_max(s.max_x, corner.x);
            s.min_z = js_min(s.min_z, corner.z);
            s.max_z = js_max(s.max_z, corner.z);
        }
    }
    const Json& y = U.get("y");
    if (y.is_array()) {
        s.has_y = true;
        s.y0 = number_of(y.at(0));
        s.y1 = number_of(y.at(1));
    }
}

Vec3 vec_of(const Json& v) { return Vec3{number_of(v.at(0)), number_of(v.at(1)), number_of(v.at(2))}; }

// A lazy surface: its plane stays in the piece frame until a query makes its record.
void read_lazy_surface(CustomPiece& p, const Json& U) {
    PieceSurface s;
    s.lazy = true;
    s.number = std::int32_t(p.surfaces.size());
    read_outline(s, U, true);
    s.surface = surface_of(U.get("surf"));
    s.plane_point = vec_of(U.get("plane").get("p"));
    s.plane_normal = vec_of(U.get("plane").get("n"));
    p.surfaces.push_back(std::move(s));
}

// A surface written now: its plane turned onto the tile into the next slot.
void write_surface(PieceLoad& load, CustomPiece& p, const Json& U) {
    const Vec3 pt = vec_of(U.get("plane").get("p"));
    const Vec3 n = vec_of(U.get("plane").get("n"));
    double px = 0, pz = 0, nx = 0, nz = 0;
    rotate_quarter_turns(p.rotation, pt.x, pt.z, px, pz);
    rotate_quarter_turns(p.rotation, n.x, n.z, nx, nz);
    write_plane_record(load.world.memory, custom_elements::record_address(load.records), Vec3{px, pt.y, pz},
                       Vec3{nx, n.y, nz});
    PieceSurface s;
    read_outline(s, U, false);
    s.surface = surface_of(U.get("surf"));
    s.element_id = custom_elements::kFirstId + load.records;
    p.surfaces.push_back(std::move(s));
    load.records += 1;
}

// Grids, then the surfaces, of a piece without a mesh.
void read_grids_and_surfaces(PieceLoad& load, CustomPiece& p, const Json& C) {
    for (const Json& G : C.get("grids").elements) read_grid(load, p, G);
    const bool lazy = C.get("lazy").truthy();
    for (const Json& U : C.get("surfaces").elements) {
        if (lazy) {
            read_lazy_surface(p, U);
            continue;
        }
        if (load.records >= custom_elements::kSlotCount) {
            // Every slot is taken: the rest of this piece's surfaces is not read.
            note_scene_problem(load.world, kNoRoomForPlanes);
            break;
        }
        write_surface(load, p, U);
    }
}

// The mesh of "phys" describes the piece when it has vertices and at least one triangle.
bool is_mesh(const Json& phys) {
    return phys.is_object() && phys.get("v").is_array() && phys.get("t").is_array() && phys.get("t").size() > 0;
}

}  // namespace

std::int32_t tile_key_of(double te, double ts) {
    return std::int32_t(std::uint32_t(js_to_int32(te)) + 30u * std::uint32_t(29 - std::int64_t(js_to_int32(ts))));
}

std::int32_t load_placed_pieces(World& world, const Json& scene, const Json& placed, CustomScene& out) {
    PieceLoad load{world};
    std::size_t entriesRead = 0;
    for (const Json& E : placed.elements) {
        if (entriesRead++ == scene_limits::kPlacedEntries) {
            note_scene_problem(world, scene_limits::kPlacedCut);
            break;
        }
        // The definition of the entry's piece; without one, or without its
        // "collision", the entry places nothing.
        const std::string id = E.get("id").is_string() ? E.get("id").text : std::string();
        const Json& D = scene.get("pieces").get(id);
        if (D.is_null() || D.get("collision").is_null()) continue;

        // Off the 30 x 30 grid a tile key would alias another tile's.
        const std::int32_t column = js_to_int32(number_of(E.get("te")));
        const std::int32_t southRow = js_to_int32(number_of(E.get("ts")));
        if (column < 0 || column > 29 || southRow < 0 || southRow > 29) {
            note_scene_problem(world, ("custom: díl " + id + " mimo dlaždice 0..29 vynechán").c_str());
            continue;
        }

        // Each placed piece copies its piece's lists; together they stay bounded.
        const std::size_t numbers = piece_numbers(D.get("collision"));
        if (numbers > scene_limits::kPlacedNumbers - load.numbers) {
            note_scene_problem(world, scene_limits::kPlacedNumbersCut);
            continue;
        }
        load.numbers += numbers;

        CustomPiece p;
        p.name = id;
        p.rotation = std::int32_t(js_to_uint32(number_of(E.get("rot"))) & 3u);
        // The collision object lives inside the scene JSON the World shares.
        p.collision = std::shared_ptr<const Json>(world.sceneJson, &D.get("collision"));
        const Json& C = *p.collision;
        const Json& phys = C.get("phys");
        if (is_mesh(phys)) {
            read_mesh(load, p, phys);
        } else {
            read_grids_and_surfaces(load, p, C);
        }

        // A later entry on the same tile replaces the earlier one in the
        // tile map; both stay in the list.
        const std::int32_t key = tile_key_of(number_of(E.get("te")), number_of(E.get("ts")));
        out.pieces.push_back(std::move(p));
        out.tiles[key] = std::int32_t(out.pieces.size() - 1);
    }
    return load.records;
}

}  // namespace rivlox
