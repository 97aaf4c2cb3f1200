// Element and terrain codes of the sample piece set and their meshes.
//
// The codes are those the sample track files write (element codes with
// their classic orientation 0, 256, 512, 768 as quarter turns; terrain codes
// by the corners of a tile that lie on the plateau). A piece sits at the
// centre of its tile: x = 1024 column + 512, z = 1024 (29 - row) + 512; a
// 2 x 2 piece, whose code is on its north-west tile and whose other tiles
// hold the filler codes 0xFD .. 0xFF, at the block's centre. An element on a
// plateau tile stands 450 up.
#include "track_instances.hpp"

#include <cstdio>

#include "piece_geometry.hpp"

namespace gamedata {

namespace {

struct Placement {
    int code;
    const char* mesh;
    int rot;
    bool wide;
};

constexpr Placement kElements[] = {
    {0x01, "G1:fini", 0, false},  // start and finish, driven north
    {0x04, "G1:road", 0, false},  // straight north-south
    {0x05, "G1:road", 1, false},  // straight east-west
    {0x06, "G1:bend", 0, false},  // corner joining south and west
    {0x07, "G1:bend", 1, false},  // west and north
    {0x08, "G1:bend", 2, false},  // north and east
    {0x09, "G1:bend", 3, false},  // east and south
    {0x0A, "G1:cros", 0, false},  // crossing
    {0x0C, "G1:ramp", 0, false},  // take-off ramp, driven north
    {0x0D, "G1:ramp", 2, false},  // landing: the ramp turned round
    {0x10, "G1:wide", 0, true},   // wide corners over 2 x 2 tiles
    {0x11, "G1:wide", 1, true},
    {0x12, "G1:wide", 2, true},
    {0x13, "G1:wide", 3, true},
    // The stunt pieces, drawn as the built-in shapes they lie on.
    {0x20, "G3:loop", 0, false},  // loop
    {0x21, "G3:hpip", 0, false},  // half-pipe
    {0x22, "G3:tunn", 0, false},  // tunnel
    {0x23, "G3:brid", 0, false},  // bridge
    {0x24, "G3:lban", 0, false},  // bank, the east side raised
    {0x25, "G3:btur", 0, true},   // banked turn over 2 x 2 tiles
    {0x26, "G3:rco0", 0, true},   // spiral over 2 x 2 tiles
    {0x27, "G1:road", 0, false},  // flat landing, driven north
};

// Filler codes on the other tiles of a 2 x 2 piece.
constexpr int kFillerFirst = 0xFD;

constexpr Placement kTerrain[] = {
    {1, "G2:lake", 0, false},  {6, "G2:high", 0, false},  // plateau
    {7, "G2:slop", 0, false},                             // rises to the north
    {10, "G2:slop", 1, false},                            // to the east
    {9, "G2:slop", 2, false},                             // to the south
    {8, "G2:slop", 3, false},                             // to the west
    {11, "G2:hcor", 0, false},                            // outer corners: the north-west corner high
    {14, "G2:hcor", 1, false},                            // north-east
    {13, "G2:hcor", 2, false},                            // south-east
    {12, "G2:hcor", 3, false},                            // south-west
    {15, "G2:lcor", 0, false},                            // inner corners: the south-east corner low
    {18, "G2:lcor", 1, false},                            // south-west
    {17, "G2:lcor", 2, false},                            // north-west
    {16, "G2:lcor", 3, false},                            // north-east
};
constexpr int kRaisedTerrain = 6;

template <std::size_t N>
const Placement* find(const Placement (&table)[N], int code) {
    for (const Placement& p : table)
        if (p.code == code) return &p;
    return nullptr;
}

std::string unknown(const char* what, int code, int col, int row) {
    char text[96];
    std::snprintf(text, sizeof text, "%s code 0x%02X at column %d, row %d has no mesh", what, code, col, row);
    return text;
}

}  // namespace

bool track_instances(const TrackGrid& grid, std::vector<Instance>& out, std::string& why) {
    using piece::kTile;
    out.clear();
    for (int row = 0; row < 30; ++row) {
        for (int col = 0; col < 30; ++col) {
            const int code = grid.element(col, row);
            if (code == 0 || code >= kFillerFirst) continue;
            const Placement* p = find(kElements, code);
            if (!p) {
                why = unknown("element", code, col, row);
                return false;
            }
            if (p->wide && (col == 29 || row == 29 || grid.element(col + 1, row) != 0xFF ||
                            grid.element(col, row + 1) != 0xFE || grid.element(col + 1, row + 1) != 0xFD)) {
                char text[96];
                std::snprintf(text, sizeof text, "the 2 x 2 piece at column %d, row %d lacks its filler codes", col,
                              row);
                why = text;
                return false;
            }
            Instance i{"elem", p->mesh, p->rot};
            i.col = col, i.row = row;
            i.wide = p->wide;
            i.x = p->wide ? kTile * (col + 1) : kTile * col + kTile / 2;
            i.z = p->wide ? kTile * (29 - row) : kTile * (29 - row) + kTile / 2;
            i.y = grid.ground(col, row) == kRaisedTerrain ? piece::kHill : 0;
            out.push_back(i);
        }
    }
    for (int row = 0; row < 30; ++row) {
        for (int col = 0; col < 30; ++col) {
            const int code = grid.ground(col, row);
            if (code == 0) continue;
            const Placement* p = find(kTerrain, code);
            if (!p) {
                why = unknown("terrain", code, col, row);
                return false;
            }
            Instance i{"terrain", p->mesh, p->rot};
            i.col = col, i.row = row;
            i.x = kTile * col + kTile / 2;
            i.z = kTile * (29 - row) + kTile / 2;
            out.push_back(i);
        }
    }
    return true;
}

int piece_code(const std::string& mesh, int rot) {
    for (const Placement& p : kElements)
        if (!p.wide && mesh == p.mesh && rot == p.rot) return p.code;
    return -1;
}

int scenery_kind(const TrackGrid& grid) { return grid.scenery <= 4 ? grid.scenery : 4; }

const char* scenery_name(const TrackGrid& grid) {
    static const char* const kNames[] = {"Desert", "Tropical", "Alpine", "City", "Country"};
    return grid.scenery <= 4 ? kNames[grid.scenery] : "";
}

}  // namespace gamedata
