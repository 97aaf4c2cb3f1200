#pragma once
// The custom pieces of a custom-track scene ("pieces" and "placed").
// Its presence switches element ids above 0x5FFF to the custom record area.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rivlox/json.hpp"
#include "rivlox/vec3.hpp"

namespace rivlox {

// One element record of a custom piece with its point pairs.
struct CustomElement {
    std::vector<std::array<Vec3, 2>> pointPairs;
};

struct CustomPiece {
    std::string name;
    double rotation = 0.0;
    double height = 0.0;
    std::vector<CustomElement> elements;
    std::vector<std::vector<double>> records;
    std::string surfaceName;
    double surface = 1.0;
    std::vector<double> grids;
    std::vector<double> heights;
    std::vector<double> polygons;
    std::vector<double> walls;
    double x = 0.0;
    double z = 0.0;
    double lift = 0.0;
    double flags = 0.0;
    std::vector<std::vector<double>> solids;
    // The "collision" object of the piece's definition (its track physics
    // data), or null; shared with the scene JSON and with World copies.
    std::shared_ptr<const Json> collision;
};

struct CustomScene {
    std::map<std::int32_t, std::int32_t> tiles;  // tile key (row * 30 + column) -> piece index
    std::vector<CustomPiece> pieces;
    std::int32_t slotRing = 0;
    std::int32_t elementCount = 0;  // custom element records handed out
    std::map<std::int32_t, std::int32_t> elementSlots;
    std::map<std::string, std::int32_t> pieceIndex;
};

}  // namespace rivlox
