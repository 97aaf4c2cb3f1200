// web/carmodfix.json and data/objprops.json: what stands beside the pieces.
//
// Positions are in the piece's own frame (as its mesh: origin at the tile's
// centre, y the height above the tile's ground), turned with the piece.
// Vegetation mark 1 keeps random bushes off the tiles a piece covers. Trees
// stand on the ground inside the corners and beside the straights (the
// species suit the sample tracks' desert scenery); flags and pennants stand on
// the start's verges, and pennants at the crossing's corners.
#include "generated_files.hpp"
#include "json_text.hpp"
#include "piece_geometry.hpp"

namespace gamedata {

namespace {

struct Place {
    const char* type;  // "tree" or "decor"
    const char* kind;  // species, or "flag" / "pennant"
    double x, y, z;
    double yaw;    // degrees; < -360: chosen by the game
    double scale;  // 0: chosen by the game
};

void write_places(JsonText& j, const std::vector<Place>& places) {
    j.key("place");
    j.begin_array();
    for (const Place& p : places) {
        j.begin_object(true);
        j.member("type", p.type);
        j.member("kind", p.kind);
        j.member_numbers("pos", {p.x, p.y, p.z}, 2);
        if (p.yaw >= -360) j.member_number("yaw", p.yaw, 2);
        if (p.scale > 0) j.member_number("scale", p.scale, 3);
        j.end_object();
    }
    j.end_array();
}

constexpr double kAuto = -1000;

}  // namespace

std::string carmodfix_json() {
    using namespace piece;
    const double verge = (kKerbOuter + kVergeOuter) / 2;
    JsonText j;
    j.begin_object();

    j.key("G1:fini");
    j.begin_object();
    j.member_int("veg", 1);
    std::vector<Place> flags;
    for (const double x : {-verge, verge})
        for (const double z : {-340.0, -170.0, 170.0, 340.0})
            flags.push_back({"decor", z == -170.0 || z == 340.0 ? "pennant" : "flag", x, kKerbHeight, z, kAuto, 0});
    write_places(j, flags);
    j.end_object();

    j.key("G1:road");
    j.begin_object();
    write_places(j, {{"tree", "bush", 380, 0, 0, 30, 0.8}});
    j.end_object();

    j.key("G1:bend");
    j.begin_object();
    write_places(j, {{"tree", "cactus", -420, 0, -420, kAuto, 0.9}});
    j.end_object();

    j.key("G1:wide");
    j.begin_object();
    write_places(j, {{"tree", "palm", -760, 0, -760, kAuto, 0}, {"tree", "palm", -560, 0, -880, kAuto, 0.85}});
    j.end_object();

    j.key("G1:cros");
    j.begin_object();
    std::vector<Place> corners;
    for (const double x : {-380.0, 380.0})
        for (const double z : {-380.0, 380.0}) corners.push_back({"decor", "pennant", x, 0, z, kAuto, 0});
    write_places(j, corners);
    j.end_object();

    j.key("G1:ramp");
    j.begin_object();
    j.member_int("veg", 1);
    j.end_object();

    j.end_object();
    return j.take();
}

std::string objprops_json() {
    JsonText j;
    j.begin_object();
    j.key("G1:fini");
    j.begin_object(true);
    j.member("flags", "start");
    j.end_object();
    j.end_object();
    return j.take();
}

}  // namespace gamedata
