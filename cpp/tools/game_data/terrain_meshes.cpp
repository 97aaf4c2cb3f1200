// The terrain meshes, one tile each, in the tile's frame (origin at the tile
// centre at ground level 0, heights absolute: the plateau lies 450 up).
//
// The surfaces follow the classic terrain planes of the sample piece set: a
// slope rises from 0 at its south edge to 450 at its north edge; an outer
// plateau corner rises to its north-west corner over the triangle beyond the
// north-east to south-west diagonal and is flat ground on the other side; an
// inner corner falls to its south-east corner over the triangle beyond that
// diagonal and is plateau on the other side. The game turns the other
// orientations by quarter turns.
//
// Grass is green (the game moves green terrain into its ground section); the
// lake is a blue sheet half a unit above the ground grid.
#include "library_mesh.hpp"
#include "piece_geometry.hpp"

namespace gamedata {

namespace {

using namespace piece;

const Colour kGrass = rgb8(96, 160, 72);
const Colour kWater = rgb8(44, 96, 150);
const V3 kUp{0, 1, 0};

constexpr double kHalf = kTile / 2;
constexpr double kWaterLevel = kGroundLevel + 0.5;

TriangleLook grass() { return {kGrass, 0, 0, kSurfaceGrass}; }

// Corner points by height: north-west, north-east, south-west, south-east.
V3 nw(double y) { return {-kHalf, y, kHalf}; }
V3 ne(double y) { return {kHalf, y, kHalf}; }
V3 sw(double y) { return {-kHalf, y, -kHalf}; }
V3 se(double y) { return {kHalf, y, -kHalf}; }

MeshSoup plateau() {
    MeshSoup m;
    m.quad(sw(kHill), se(kHill), ne(kHill), nw(kHill), kUp, grass());
    return m;
}

MeshSoup slope() {
    MeshSoup m;
    m.quad(sw(0), se(0), ne(kHill), nw(kHill), kUp, grass());
    return m;
}

MeshSoup outer_corner() {
    MeshSoup m;
    m.facing(nw(kHill), ne(0), sw(0), kUp, grass());
    m.facing(ne(0), se(0), sw(0), kUp, grass());
    return m;
}

MeshSoup inner_corner() {
    MeshSoup m;
    m.facing(se(0), sw(kHill), ne(kHill), kUp, grass());
    m.facing(nw(kHill), ne(kHill), sw(kHill), kUp, grass());
    return m;
}

MeshSoup lake() {
    MeshSoup m;
    m.quad(sw(kWaterLevel), se(kWaterLevel), ne(kWaterLevel), nw(kWaterLevel), kUp,
           TriangleLook{kWater, 0, 0, kSurfaceWater});
    return m;
}

}  // namespace

std::vector<LibraryMesh> build_terrain_meshes() {
    std::vector<LibraryMesh> out;
    out.push_back({"G2:high", plateau()});
    out.push_back({"G2:slop", slope()});
    out.push_back({"G2:hcor", outer_corner()});
    out.push_back({"G2:lcor", inner_corner()});
    out.push_back({"G2:lake", lake()});
    return out;
}

}  // namespace gamedata
