// Reading the settings text over a base record.
#include "rivlox/det_math.hpp"
#include "rivlox/mode_settings.hpp"
#include "settings/mode_fields.hpp"
#include "settings/tuning_fields.hpp"

namespace rivlox {

namespace {

// An element number of an array: a bool counts 0 or 1, anything else 0.
std::int32_t element_int(const Json& array, std::size_t index) { return trunc_to_int32(array.at(index).number_or(0)); }

// Elements of an array; any other kind has none.
std::size_t element_count(const Json& v) { return v.is_array() ? v.elements.size() : 0; }

// Starts from the ExtraCar defaults, so a missing key or one of the wrong kind keeps its default
// and the entry still counts as a car.
ExtraCar read_extra_car(const Json& e) {
    ExtraCar car;
    json_read_int(e, "opp", car.opp);
    const Json& id = e.get("car");
    if (id.is_string()) car.car = id.text;
    json_read_int(e, "paint", car.paint);
    // Any truthy value becomes 1, which is also the form append_cars writes.
    car.manual = e.get("manual").truthy() ? 1 : 0;
    // A difficulty of 0 (or none) means the standard difficulty 3.
    if (e.has("diff")) {
        const double diff = e.get("diff").number_or(0);
        if (diff != 0.0) car.diff = trunc_to_int32(diff);
    }
    return car;
}

// A present key replaces the whole list and never merges with the base; any kind but an array
// leaves it empty. A missing key keeps the base's cars.
void read_cars(ModeSettings& out, const Json& root) {
    if (!root.has("cars")) return;
    const Json& cars = root.get("cars");
    out.cars.clear();
    for (std::size_t i = 0; i < element_count(cars); ++i) out.cars.push_back(read_extra_car(cars.at(i)));
}

void read_sub_map(ModeSettings& out, const Json& root) {
    // The older key "subRec" takes precedence when both are present.
    const char* key = root.has("subRec") ? "subRec" : root.has("subMap") ? "subMap" : nullptr;
    if (!key) return;
    const Json& list = root.get(key);
    // null and [] differ: null marks the map absent, [] marks it present with no entries.
    // append_sub_map writes the two forms back the same way.
    out.subMapPresent = list.is_array();
    out.subMap.clear();
    for (std::size_t i = 0; i < element_count(list); ++i) {
        const Json& e = list.at(i);
        // Bad elements do not drop the entry: [5, true, "x"] is stored as 5, 1, 0.
        out.subMap.push_back({element_int(e, 0), element_int(e, 1), element_int(e, 2)});
    }
}

// The list is stored in the order of the text, without sorting. Session::substep_input searches
// such records by halves, so they must already ascend by frame and then sub-step.
void read_analog(ModeSettings& out, const Json& root) {
    if (!root.has("anaRec")) return;
    const Json& list = root.get("anaRec");
    out.anaRecPresent = list.is_array();
    out.anaRec.clear();
    for (std::size_t i = 0; i < element_count(list); ++i) {
        const Json& e = list.at(i);
        // The positions are frame, sub-step, flags, steer, throttle, brake and handbrake;
        // append_analog writes the same order, and the two must change together.
        out.anaRec.push_back({element_int(e, 0), element_int(e, 1), element_int(e, 2), element_int(e, 3),
                              element_int(e, 4), element_int(e, 5), element_int(e, 6)});
    }
}

// The two keys are independent, and a missing one leaves its part of the base alone.
void read_bike(ModeSettings& out, const Json& root) {
    if (root.has("bikePh")) {
        const Json& ph = root.get("bikePh");
        out.bikePhPresent = ph.is_object();
        // A value that is no object only clears the presence mark; bikeMode and bikeFlags keep the
        // base's numbers. Within an object, a missing number becomes 0 instead.
        if (ph.is_object()) {
            out.bikeMode = trunc_to_int32(ph.get("mode").number_or(0));
            out.bikeFlags = trunc_to_int32(ph.get("flags").number_or(0));
        }
    }
    if (root.has("bikeRec")) {
        const Json& list = root.get("bikeRec");
        out.bikeRecPresent = list.is_array();
        out.bikeRec.clear();
        for (std::size_t i = 0; i < element_count(list); ++i) {
            const Json& e = list.at(i);
            out.bikeRec.push_back({element_int(e, 0), element_int(e, 1)});
        }
    }
}

// An object sets all three fields, so nothing of the base shines through: {"mode":2} gives mode 2,
// repair 0, version 1. Any other kind, null included, sets mode and repair to 0 and leaves dmgVer
// as it was.
void read_damage(ModeSettings& out, const Json& root) {
    if (!root.has("dmg")) return;
    const Json& dmg = root.get("dmg");
    if (dmg.is_object()) {
        out.dmgMode = trunc_to_int32(dmg.get("mode").number_or(0));
        out.dmgRepair = trunc_to_int32(dmg.get("repair").number_or(0));
        out.dmgVer = dmg.has("ver") ? trunc_to_int32(dmg.get("ver").number_or(0)) : 1;
    } else {
        out.dmgMode = 0;
        out.dmgRepair = 0;
    }
}

// 0 is a possible value, so absence needs a mark of its own. null or any other kind that is no
// number clears both the mark and the number.
void read_plan_y0(ModeSettings& out, const Json& root) {
    if (!root.has("planY0")) return;
    const Json& v = root.get("planY0");
    out.planY0Present = v.is_number();
    out.planY0 = v.is_number() ? trunc_to_int32(v.number) : 0;
}

// Each group checks for its own keys, so a group missing from the text keeps the base's values.
void read_group(ModeSettings& out, const Json& root, ModeGroup group) {
    switch (group) {
        case ModeGroup::Tyres: {
            const Json& tyres = root.get("tyres");
            // A value that is no string keeps the base's name, unlike in read_phys_config, which
            // clears it.
            if (tyres.is_string()) out.tyres = tyres.text;
            return;
        }
        case ModeGroup::Bike: read_bike(out, root); return;
        case ModeGroup::Tuning: read_tuning_fields(root, out); return;
        case ModeGroup::Damage: read_damage(out, root); return;
        case ModeGroup::CarHash: {
            // The low 32 bits of the integer part; NaN and infinities give 0.
            const Json& chash = root.get("chash");
            // 4294967297 gives 1 and -1 gives 4294967295.
            if (chash.is_number()) out.chash = js_to_uint32(chash.number);
            return;
        }
        case ModeGroup::Rate: {
            const Json& hz = root.get("hz");
            if (hz.is_number()) out.hz = hz.number == 0.0 ? 200.0 : hz.number;  // 0 of either sign
            return;
        }
        case ModeGroup::TractionControl:
            // Traction control is on unless explicitly switched off with a bool.
            if (root.has("tc")) {
                const Json& v = root.get("tc");
                // Only false gives false; 0, null or a string switch it on. Plain flags differ:
                // json_read_flag ignores null and takes 0 as off. A missing key keeps the base.
                out.tc = v.is_bool() ? v.boolean : true;
            }
            return;
        case ModeGroup::PlanY0: read_plan_y0(out, root); return;
        case ModeGroup::SubMap: read_sub_map(out, root); return;
        case ModeGroup::Analog: read_analog(out, root); return;
        case ModeGroup::Cars: read_cars(out, root); return;
        case ModeGroup::None: return;
    }
}

}  // namespace

// Copies the base first and then lets the text override it field by field, so a partial text is a
// valid change to a full record. Every field the text does not set properly keeps its base value,
// apart from the groups that reset on a wrong kind.
ModeSettings& read_mode_settings(ModeSettings& out, const Json& root, const ModeSettings& base) {
    out = base;
    // A root that is no object has no keys: every lookup below finds nothing.
    // Each row reads keys of its own, so the table's order is no rule here.
    json_read_flag(root, "on", out.on);
    // The kind tells which member pointer of the row is set. The others are null, so a row must be
    // built with the helper that fits its member.
    for (const ModeField& field : kModeFields) {
        switch (field.kind) {
            case ModeFieldKind::Flag: json_read_flag(root, field.key, out.*field.flag); break;
            case ModeFieldKind::Int: json_read_int(root, field.key, out.*field.integer); break;
            case ModeFieldKind::Number: json_read_number(root, field.key, out.*field.number); break;
            case ModeFieldKind::Group: read_group(out, root, field.group); break;
        }
    }
    return out;
}

}  // namespace rivlox
