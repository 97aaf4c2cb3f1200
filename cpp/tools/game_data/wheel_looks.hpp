#pragma once
// The wheel looks of the catalogue: rim designs (each a complete wheel of
// unit size in two variants) and finishes (the colour and material class the
// rim triangles take).

#include <string>
#include <vector>

namespace gamedata {

enum class RimPattern { FiveSpoke, Dial, Steel };

struct WheelDesign {
    const char* id;
    const char* name;
    RimPattern pattern;
};

struct WheelFinish {
    const char* id;
    const char* name;
    const char* rgb;  // six-digit sRGB hex
    int material;     // class the rim triangles move to
};

// Material class of the rim triangles in the design meshes.
inline constexpr int kRimClass = 9;

const std::vector<WheelDesign>& wheel_designs();
const std::vector<WheelFinish>& wheel_finishes();

// "rim:<id>" for wheels with ordinary tyres, "rim:<id>:s" for the
// low-profile tyres of wheels whose high-detail mesh ends in ":s".
std::string rim_mesh_name(const WheelDesign& d, bool slim);

}  // namespace gamedata
