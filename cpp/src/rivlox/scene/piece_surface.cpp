// The classic surface query on custom pieces and the ring of element slots
// that holds the records it makes.
#include "scene/piece_surface.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "collision/phys_collider.hpp"
#include "math/vec_math.hpp"
#include "records/custom_scene.hpp"
#include "records/world.hpp"
#include "rivlox/det_math.hpp"
#include "rivlox/memory_map.hpp"
#include "scene/plane_record.hpp"
#include "scene/scene_load.hpp"

namespace rivlox {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::int32_t kSurfaceNone = 4;
constexpr const char* kNoRoomForPlanes = "custom: málo místa pro roviny";

std::int32_t wrap16(std::int64_t v) { return std::int16_t(std::uint16_t(std::uint64_t(v))); }

CustomPiece* piece_at(World& world, int index) {
    if (!world.customScene || index < 0 || std::size_t(index) >= world.customScene->pieces.size()) return nullptr;
    return &world.customScene->pieces[std::size_t(index)];
}

// Writes the record of a newly taken slot: the piece-frame point and normal
// turned onto the tile.
void write_slot_record(World& world, std::int32_t slot, std::int32_t rotation, const Vec3& point, const Vec3& normal) {
    write_plane_record(world.memory, custom_elements::record_address(slot), turn_by_piece_rotation(rotation, point),
                       turn_by_piece_rotation(rotation, normal));
}

Vec3 vertex(const CustomPiece& p, std::int32_t q) {
    const std::size_t i = std::size_t(q) * 3;
    return Vec3{p.mesh_vertices[i], p.mesh_vertices[i + 1], p.mesh_vertices[i + 2]};
}

bool vertex_in_list(const CustomPiece& p, std::int32_t q) {
    return q >= 0 && std::size_t(q) * 3 + 2 < p.mesh_vertices.size();
}

// The piece-frame point of the tile point (X, Z) from the tile origin (ox, oz).
void piece_frame(std::int32_t rotation, std::int32_t X, std::int32_t Z, std::int32_t ox, std::int32_t oz, double& u,
                 double& v) {
    switch (rotation) {
        case 1: u = wrap16(std::int64_t(oz) - Z), v = wrap16(std::int64_t(X) - ox); break;
        case 2: u = wrap16(std::int64_t(ox) - X), v = wrap16(std::int64_t(oz) - Z); break;
        case 3: u = wrap16(std::int64_t(Z) - oz), v = wrap16(std::int64_t(ox) - X); break;
        default: u = wrap16(std::int64_t(X) - ox), v = wrap16(std::int64_t(Z) - oz); break;
    }
}

// The first polygon surface that holds the point: its surface id and element.
bool polygon_surface(World& world, int index, const CustomPiece& p, double u, double y, double v, std::int32_t& element,
                     std::int32_t& surface) {
    for (const PieceSurface& s : p.surfaces) {
        if (s.has_y && (y < s.y0 || y > s.y1)) continue;
        if (s.lazy && (u < s.min_x || u > s.max_x || v < s.min_z || v > s.max_z)) continue;
        if (!point_in_polygon(s.polygon, u, v)) continue;
        if (!s.lazy) {
            element = s.element_id;
        } else {
            element = lazy_surface_element(world, index, s);
            if (element < 0) return false;  // no slot: nothing found
        }
        surface = s.surface;
        return true;
    }
    return false;
}

}  // namespace

std::int32_t take_element_slot(World& world, const std::string& key, bool& fresh) {
    fresh = false;
    CustomScene& scene = *world.customScene;
    const auto known = scene.key_slots.find(key);
    if (known != scene.key_slots.end()) return known->second;
    // A load that used every slot leaves no ring: the query finds nothing
    // rather than writing a record past the slot area.
    if (scene.first_lazy_slot >= custom_elements::kSlotCount) {
        if (!scene.ring_full_noted) note_scene_problem(world, kNoRoomForPlanes);
        scene.ring_full_noted = true;
        return -1;
    }
    if (scene.next_lazy_slot >= custom_elements::kSlotCount) scene.next_lazy_slot = scene.first_lazy_slot;
    const std::int32_t slot = scene.next_lazy_slot;
    scene.next_lazy_slot = slot + 1;
    world.customElementCount += 1;
    // The slot's old key now names nothing: a later query of that part takes a new slot.
    const auto old = scene.slot_keys.find(slot);
    if (old != scene.slot_keys.end() && !old->second.empty()) scene.key_slots.erase(old->second);
    scene.slot_keys[slot] = key;
    scene.key_slots[key] = slot;
    fresh = true;
    return slot;
}

bool mesh_surface(World& world, int index, double x, double y, double z, std::int32_t& element, std::int32_t& surface) {
    CustomPiece* pp = piece_at(world, index);
    if (!pp) return false;
    const CustomPiece& p = *pp;
    // The point's cell, by ToUint32 of the floor, compared as signed.
    const std::int32_t cx = std::int32_t(js_floor_to_uint32((x - p.cells_min_x) * 0.015625));
    const std::int32_t cz = std::int32_t(js_floor_to_uint32((z - p.cells_min_z) * 0.015625));
    if (!(0 <= cx && cx < p.cells_nx && 0 <= cz && cz < p.cells_nz)) return false;
    const std::size_t cell = std::size_t(cz) * std::size_t(p.cells_nx) + std::size_t(cx);
    if (cell >= p.cells.size()) return false;

    // The covering triangle whose height lies nearest the point's; the first of equals.
    double best = kInf;
    std::int32_t chosen = -1;
    for (const std::int32_t t : p.cells[cell]) {
        const std::int32_t* q = &p.mesh_triangles[std::size_t(t) * 3];
        if (!vertex_in_list(p, q[0]) || !vertex_in_list(p, q[1]) || !vertex_in_list(p, q[2])) continue;
        const Vec3 A = vertex(p, q[0]), B = vertex(p, q[1]), C = vertex(p, q[2]);
        const double den = (A.z - C.z) * (C.x - B.x) + (B.z - C.z) * (A.x - C.x);
        if (den == 0) continue;
        const double wA = ((z - C.z) * (C.x - B.x) + (x - C.x) * (B.z - C.z)) / den;
        const double wB = ((C.z - A.z) * (x - C.x) + (z - C.z) * (A.x - C.x)) / den;
        const double wC = 1 - wA - wB;
        if (!(wA >= -1e-9 && wB >= -1e-9 && wC >= -1e-9)) continue;
        const double h = std::copysign(wB * B.y + wA * A.y + wC * C.y - y, 1.0);
        if (h < best) {
            best = h;
            chosen = t;
        }
    }
    if (chosen < 0) return false;

    bool fresh = false;
    const std::int32_t slot = take_element_slot(world, p.piece_key + ":m" + std::to_string(chosen), fresh);
    if (slot < 0) return false;
    if (fresh) {
        // The triangle's plane through its first corner, its normal upwards.
        const std::int32_t* q = &p.mesh_triangles[std::size_t(chosen) * 3];
        const Vec3 A = vertex(p, q[0]), B = vertex(p, q[1]), C = vertex(p, q[2]);
        const Vec3 E1{B.x - A.x, B.y - A.y, B.z - A.z}, E2{C.x - A.x, C.y - A.y, C.z - A.z};
        Vec3 N{E1.y * E2.z - E1.z * E2.y, E1.z * E2.x - E1.x * E2.z, E1.x * E2.y - E1.y * E2.x};
        if (N.y < 0) N = Vec3{-N.x, -N.y, -N.z};
        write_slot_record(world, slot, p.rotation, A, N);
    }
    element = custom_elements::kFirstId + slot;
    const std::size_t T = p.mesh_triangles.size() / 3;
    const bool perTriangle = p.mesh_surfaces.size() == T;
    surface = perTriangle && p.mesh_surfaces[std::size_t(chosen)] != 0 ? p.mesh_surfaces[std::size_t(chosen)] : 1;
    return true;
}

bool grid_surface(World& world, int index, int gridIndex, double x, double z, std::int32_t& element,
                  std::int32_t& surface) {
    CustomPiece* pp = piece_at(world, index);
    if (!pp || gridIndex < 0 || std::size_t(gridIndex) >= pp->grids.size()) return false;
    const CustomPiece& p = *pp;
    const PieceGrid& g = p.grids[std::size_t(gridIndex)];
    if (x < g.x0 || x > g.x1 || z < g.z0 || z > g.z1) return false;

    // The cell, the last column and row taking the far edge.
    const double cu = (g.x1 - g.x0) / g.nx, cw = (g.z1 - g.z0) / g.nz;
    const double fx = (x - g.x0) / cu, fz = (z - g.z0) / cw;
    const std::int32_t ix = trunc_to_int32(js_min(g.nx - 1, std::floor(fx)));
    const std::int32_t iz = trunc_to_int32(js_min(g.nz - 1, std::floor(fz)));
    if (ix < 0 || ix >= g.nx || iz < 0 || iz >= g.nz) return false;
    const auto height = [&](std::int32_t i, std::int32_t j) {
        return g.heights[std::size_t(j) * (std::size_t(g.nx) + 1) + std::size_t(i)];
    };
    // The point on the diagonal takes the lower triangle.
    const bool upper = 1.0 < (fz - iz) + (fx - ix);

    const double xa = ix * cu + g.x0, xb = (ix + 1) * cu + g.x0;
    const double za = g.z0 + iz * cw, zb = g.z0 + (iz + 1) * cw;
    const double hA = height(ix, iz + 1);
    const double xv = upper ? xb : xa, zv = upper ? zb : za;
    const double h2 = upper ? height(ix + 1, iz) : height(ix, iz);
    const double h3 = upper ? height(ix + 1, iz + 1) : height(ix + 1, iz);

    // The triangle's normal scaled by cu cw, upwards.
    const double dx = xb - xa, dz = za - zb, ex = xv - xa, ez = zv - zb;
    const double H2 = h2 - hA, H3 = h3 - hA;
    Vec3 N{ez * H2 - H3 * dz, dx * dz - ez * ex, H3 * ex - dx * H2};
    if (N.y < 0) N = Vec3{-N.x, -N.y, -N.z};

    // The key: the triangle number 2 (iz nx + ix), then a digit for the upper one.
    const std::int64_t number = 2 * (std::int64_t(iz) * g.nx + ix);
    const std::string key =
        p.piece_key + ":" + std::to_string(gridIndex) + ":" + std::to_string(number) + (upper ? "1" : "0");
    bool fresh = false;
    const std::int32_t slot = take_element_slot(world, key, fresh);
    if (slot < 0) return false;
    if (fresh) write_slot_record(world, slot, p.rotation, Vec3{xa, hA, zb}, N);
    element = custom_elements::kFirstId + slot;
    surface = g.surface;
    return true;
}

std::int32_t lazy_surface_element(World& world, int index, const PieceSurface& s) {
    CustomPiece* p = piece_at(world, index);
    if (!p) return -1;
    bool fresh = false;
    const std::int32_t slot = take_element_slot(world, p->piece_key + ":s" + std::to_string(s.number), fresh);
    if (slot < 0) return -1;
    if (fresh) write_slot_record(world, slot, p->rotation, s.plane_point, s.plane_normal);
    return custom_elements::kFirstId + slot;
}

void custom_piece_surface(World& world, int index, const ClassicPoint& point) {
    CustomPiece* p = piece_at(world, index);
    if (!p) return;
    Image& mem = world.memory;

    // The point in the piece frame.
    const std::int32_t X = wrap16(point.x), Z = wrap16(point.z);
    const std::int32_t ox = ds_get(mem, ds::kTileCentreX), oz = ds_get(mem, ds::kTileCentreZ);
    double u = 0, v = 0;
    piece_frame(p->rotation, X, Z, ox, oz, u, v);
    const double y = wrap16(point.y);

    // The piece key, from the tile origin of the first query.
    if (p->piece_key.empty())
        p->piece_key = p->name + "@" + std::to_string(std::uint16_t(ox)) + "," + std::to_string(std::uint16_t(oz));

    // The part under the point: the mesh, else the first grid, else the first surface.
    bool found = false;
    std::int32_t element = 0, surface = kSurfaceNone;
    if (p->has_mesh) {
        found = mesh_surface(world, index, u, y, v, element, surface);
    } else {
        for (std::size_t i = 0; i < p->grids.size() && !found; ++i)
            found = grid_surface(world, index, int(i), u, v, element, surface);
        if (!found) found = polygon_surface(world, index, *p, u, y, v, element, surface);
    }
    if (!found) element = 0;

    // The results of the classic query.
    ds_set(mem, ds::kSurfaceCode, std::int16_t(std::uint16_t(element)));
    ds_set(mem, ds::kGroundKind, std::uint8_t(found ? surface : kSurfaceNone));
    if (found) {
        const auto offset = std::uint16_t(((element - custom_elements::kFirstId) * 34) & 0xFFFF);
        ds_set(mem, ds::kSurfaceRecord, FarPtr{offset, custom_elements::kSegment});
    } else {
        ds_set(mem, ds::kSurfaceRecord, ds_get(mem, ds::kElementRecords));
    }

    // The tile height: the checkerboard parity on plain ground, else 2.
    const std::int32_t rise = ds_get(mem, ds::kGroundKind) == kSurfaceNone ? (((Z ^ X) >> 8) & 1) : 2;
    ds_set(mem, ds::kGroundHeight, std::int16_t(std::uint16_t(ds_get(mem, ds::kGroundHeight) + rise)));
}

}  // namespace rivlox
