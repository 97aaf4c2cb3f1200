/*
 * Keeps the rim designs and finishes in function-local statics, built on the first call and
 * returned by reference, so callers may hold on to them while the program runs.
 */
#include "wheel_looks.hpp"

namespace gamedata {

const std::vector<WheelDesign>& wheel_designs() {
    static const std::vector<WheelDesign> designs = {
        {"star5", "Five-spoke", RimPattern::FiveSpoke},
        {"dial", "Dial", RimPattern::Dial},
        {"steel", "Steel", RimPattern::Steel},
    };
    return designs;
}

// Material classes of the car visual: 9 aluminium, 7 dark, 3 chrome.
const std::vector<WheelFinish>& wheel_finishes() {
    static const std::vector<WheelFinish> finishes = {
        {"alu", "Aluminium", "BDC2C9", 9},
        {"black", "Black", "2B2D31", 7},
        {"gold", "Gold", "C9A24A", 3},
    };
    return finishes;
}

// The design star5 gives rim:star5, or rim:star5:s when slim.
std::string rim_mesh_name(const WheelDesign& d, bool slim) { return std::string("rim:") + d.id + (slim ? ":s" : ""); }

}  // namespace gamedata
