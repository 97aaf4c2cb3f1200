// STAVBA, the custom track of the sample set: the ring of OKRUH
// (data/tracks/STAVBA.TRK) with custom pieces over five of its tiles and a
// layer (data/start/STAVBA.layer.json) that uses every section of a scene.
//
// The pieces lie level with the classic road (y 0 in the piece frame, which
// has its origin at the tile's centre and spans -512 .. 512):
//   - "rovinka", a straight: one polygon surface over the whole tile, its
//     record written at load, on the northern straight at (14, 13), turned
//     a quarter;
//   - "zatacka", a corner: a triangle mesh of the whole tile (a 3 x 3 vertex
//     grid of eight triangles), asphalt inside and dirt on the outer ring,
//     on the south-eastern corner (16, 16);
//   - "rampa", a hump across the eastern straight at (16, 15): a height grid
//     of four rows rising to 24 units in the middle (a slope of about 1 in
//     10), with a loose plank on its crest;
//   - "zlab", a trough: a flat lazy surface for the classic query and, for
//     the models that probe colliders, the inside of a cylinder of radius
//     600 along the straight whose bottom is the road, on (16, 14);
//   - "kryta", a covered straight: the same flat lazy surface as "zlab",
//     with a fixed box solid beside the road, on the western straight (14, 16).
// Loose bodies: three light boxes on the road of the northern straight at
// (15, 13), which the car pushes aside.
// Overrides: "cars" gives ZUBR its collision box, "chassis" ZUBR a mass of
// 1150 kg with its inertias, "bikes" makes OREL a motorbike with the default
// parameters and a softer rear brake, and "veh" gives TRIK (a car id no
// sample car file has) a three-wheeled body.
#include <string>

#include "piece_codes.hpp"
#include "sample_parts.hpp"
#include "track_grid.hpp"

namespace sample {

namespace {

constexpr const char* kLayer = R"({
  "pieces": {
    "rovinka": {"collision": {
      "surfaces": [{"poly": [[-512, -512], [512, -512], [512, 512], [-512, 512]], "surf": "road",
                    "plane": {"p": [0, 0, 0], "n": [0, 1, 0]}}]}},
    "zatacka": {"collision": {"phys": {
      "v": [-512, 0, -512, 0, 0, -512, 512, 0, -512,
            -512, 0, 0, 0, 0, 0, 512, 0, 0,
            -512, 0, 512, 0, 0, 512, 512, 0, 512],
      "t": [0, 3, 1, 1, 3, 4, 1, 4, 2, 2, 4, 5, 3, 6, 4, 4, 6, 7, 4, 7, 5, 5, 7, 8],
      "s": [2, 1, 2, 2, 2, 1, 1, 2],
      "f": [0, 0, 0, 0, 0, 0, 0, 0]}}},
    "rampa": {"collision": {
      "grids": [{"x": [-512, 512], "z": [-512, 512], "nx": 1, "nz": 4,
                 "h": [0, 0, 8, 8, 24, 24, 8, 8, 0, 0], "surf": "asphalt"}],
      "solids": [{"type": "box", "half": [40, 2, 6], "c": [0, 28, 0], "body": "dynamic", "mass": 15}]}},
    "zlab": {"collision": {
      "lazy": true,
      "surfaces": [{"poly": [[-512, -512], [512, -512], [512, 512], [-512, 512]],
                    "plane": {"p": [0, 0, 0], "n": [0, 1, 0]}}],
      "curved": [{"type": "cylinderInside", "p": [0, 600, 0], "axis": [0, 0, 1], "radius": 600, "half": 512}]}},
    "kryta": {"collision": {
      "lazy": true,
      "surfaces": [{"poly": [[-512, -512], [512, -512], [512, 512], [-512, 512]], "y": [-100, 100],
                    "plane": {"p": [0, 0, 0], "n": [0, 1, 0]}}],
      "solids": [{"type": "box", "half": [40, 20, 200], "c": [380, 20, 0]}]}}
  },
  "placed": [
    {"id": "rovinka", "te": 14, "ts": 13, "rot": 1},
    {"id": "zatacka", "te": 16, "ts": 16, "rot": 0},
    {"id": "rampa", "te": 16, "ts": 15, "rot": 0},
    {"id": "zlab", "te": 16, "ts": 14, "rot": 0},
    {"id": "kryta", "te": 14, "ts": 16, "rot": 1}
  ],
  "objBodies": [
    {"type": "box", "half": [6, 6, 6], "c": [15872, 6, 16866], "mass": 20},
    {"type": "box", "half": [6, 6, 6], "c": [15872, 6, 16896], "mass": 20},
    {"type": "box", "half": [6, 6, 6], "c": [15872, 6, 16926], "mass": 20}
  ],
  "cars": {"ZUBR": {"boxes": [{"min": [-15, 0, -45], "max": [15, 20, 40]}]}},
  "chassis": {"ZUBR": [1150, 1900, 2150, 480]},
  "bikes": {"OREL": {"brakes": {"front": 2000, "rear": 500}}},
  "veh": {"TRIK": {"N": 3, "slots": [0, 0, 2, 1], "L": 1.8, "gyr": 0.9, "kg": 600, "mu": 1.1, "h": 0.7,
                   "scale": 16.4, "cgJ": [0, -2], "pose": {"wf": [1, -0.5, -0.5], "wx": [0, -1, 1], "m": [0, -210]},
                   "wheels": [{"lon": 1, "lat": 0, "z": 1050, "steer": 1, "brake": 1, "slot": 0},
                              {"lon": -0.8, "lat": 0.6, "drive": 1, "brake": 1, "hb": 1, "slot": 1},
                              {"lon": -0.8, "lat": -0.6, "drive": 1, "brake": 1, "hb": 1, "slot": 2}]}}
}
)";

}  // namespace

std::vector<SampleFile> build_custom_track() {
    const std::string text = kLayer;
    return {
        {"data/tracks/STAVBA.TRK", ring().bytes()},
        {"data/start/STAVBA.layer.json", std::vector<std::uint8_t>(text.begin(), text.end())},
    };
}

}  // namespace sample
