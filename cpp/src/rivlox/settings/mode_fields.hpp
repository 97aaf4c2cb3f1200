#pragma once
// The fields of the full settings text, one row each, in the order the text
// writes them; `read_mode_settings` reads the same rows. Plain rows name
// their member and kind; a group row stands for a field (or several keys)
// with rules of its own, which the reader and the writer each keep beside
// their table walk. A field added here is read and written at once.
#include <array>
#include <cstdint>

#include "rivlox/mode_settings.hpp"

namespace rivlox {

enum class ModeFieldKind { Flag, Int, Number, Group };

enum class ModeGroup {
    None,
    Tyres,            // a tyre name, written escaped
    Bike,             // "bikePh" and "bikeRec"
    Tuning,           // the table of rivlox/tuning_fields.hpp
    Damage,           // "dmg" with "mode", "repair", "ver"
    CarHash,          // "chash", the low 32 bits of a number
    Rate,             // "hz": 0 means 200
    TractionControl,  // "tc": on unless a bool switches it off
    PlanY0,           // null when absent
    SubMap,           // "subMap" (or the older "subRec")
    Analog,           // "anaRec"
    Cars,             // the extra computer cars
};

struct ModeField {
    const char* key = nullptr;
    ModeFieldKind kind = ModeFieldKind::Group;
    bool ModeSettings::*flag = nullptr;
    std::int32_t ModeSettings::*integer = nullptr;
    double ModeSettings::*number = nullptr;
    ModeGroup group = ModeGroup::None;
};

namespace mode_fields {

constexpr ModeField flag(const char* key, bool ModeSettings::*member) {
    return {key, ModeFieldKind::Flag, member, nullptr, nullptr, ModeGroup::None};
}
constexpr ModeField integer(const char* key, std::int32_t ModeSettings::*member) {
    return {key, ModeFieldKind::Int, nullptr, member, nullptr, ModeGroup::None};
}
constexpr ModeField number(const char* key, double ModeSettings::*member) {
    return {key, ModeFieldKind::Number, nullptr, nullptr, member, ModeGroup::None};
}
constexpr ModeField group(ModeGroup which) { return {nullptr, ModeFieldKind::Group, nullptr, nullptr, nullptr, which}; }

}  // namespace mode_fields

// Every field after "on", which opens the text and alone stands for a mode
// that is off.
inline constexpr std::array<ModeField, 48> kModeFields = {{
    mode_fields::flag("float", &ModeSettings::float_),
    mode_fields::flag("floatOpp", &ModeSettings::floatOpp),
    mode_fields::flag("body", &ModeSettings::body),
    mode_fields::flag("lt", &ModeSettings::lt),
    mode_fields::flag("wg", &ModeSettings::wg),
    mode_fields::flag("df", &ModeSettings::df),
    mode_fields::flag("eb", &ModeSettings::eb),
    mode_fields::number("steerK", &ModeSettings::steerK),
    mode_fields::flag("tm", &ModeSettings::tm),
    mode_fields::group(ModeGroup::TractionControl),
    mode_fields::group(ModeGroup::Tyres),
    mode_fields::flag("ch6", &ModeSettings::ch6),
    mode_fields::integer("ch6v", &ModeSettings::ch6v),
    mode_fields::flag("sim", &ModeSettings::sim),
    mode_fields::flag("wreck", &ModeSettings::wreck),
    mode_fields::flag("cc", &ModeSettings::cc),
    mode_fields::flag("gphys", &ModeSettings::gphys),
    mode_fields::flag("trl6", &ModeSettings::trl6),
    mode_fields::number("grav", &ModeSettings::grav),
    mode_fields::group(ModeGroup::Bike),
    mode_fields::flag("drvRight", &ModeSettings::drvRight),
    mode_fields::number("drvKg", &ModeSettings::drvKg),
    mode_fields::flag("ab", &ModeSettings::ab),
    mode_fields::flag("ss", &ModeSettings::ss),
    mode_fields::group(ModeGroup::Tuning),
    mode_fields::number("trl", &ModeSettings::trl),
    mode_fields::group(ModeGroup::Damage),
    mode_fields::integer("coll", &ModeSettings::coll),
    mode_fields::group(ModeGroup::CarHash),
    mode_fields::group(ModeGroup::Rate),
    mode_fields::flag("slip", &ModeSettings::slip),
    mode_fields::flag("sec", &ModeSettings::sec),
    mode_fields::integer("crash", &ModeSettings::crash),
    mode_fields::flag("wall3", &ModeSettings::wall3),
    mode_fields::integer("cdGear", &ModeSettings::cdGear),
    mode_fields::flag("nocol", &ModeSettings::nocol),
    mode_fields::flag("rb", &ModeSettings::rb),
    mode_fields::flag("wall2", &ModeSettings::wall2),
    mode_fields::flag("roll", &ModeSettings::roll),
    mode_fields::flag("ai2", &ModeSettings::ai2),
    mode_fields::flag("cd", &ModeSettings::cd),
    mode_fields::flag("ai2m", &ModeSettings::ai2m),
    mode_fields::flag("subai", &ModeSettings::subai),
    mode_fields::integer("mainDiff", &ModeSettings::mainDiff),
    mode_fields::group(ModeGroup::PlanY0),
    mode_fields::group(ModeGroup::SubMap),
    mode_fields::group(ModeGroup::Analog),
    mode_fields::group(ModeGroup::Cars),
}};

}  // namespace rivlox
