// The full settings text of a race-mode settings record.
#include <algorithm>
#include <map>
#include <vector>

#include "rivlox/mode_settings.hpp"
#include "settings/mode_fields.hpp"
#include "settings/tuning_fields.hpp"

namespace rivlox {

namespace {

// Takes a double for all callers; 32-bit integers convert to it exactly.
void append_number(std::string& text, double value) { text += json_format_number(value); }

// Entries with the same first value are written together: the groups in the
// order their first value first occurs, the entries of a group in list order.
std::vector<SubMapEntry> regrouped(const std::vector<SubMapEntry>& entries) {
    // Maps each first value to its rank by first occurrence. A repeated value does not change its
    // rank: 7, 3, 7, 5 gives 7 rank 0, 3 rank 1 and 5 rank 2.
    std::map<std::int32_t, std::size_t> groupOf;
    for (const SubMapEntry& e : entries) groupOf.emplace(e.a, groupOf.size());
    std::vector<SubMapEntry> out = entries;
    // The sort must be stable, because entries of one group compare equal and have to keep their
    // list order. The example comes out as 7, 7, 3, 5.
    std::stable_sort(out.begin(), out.end(),
                     [&](const SubMapEntry& l, const SubMapEntry& r) { return groupOf.at(l.a) < groupOf.at(r.a); });
    return out;
}

// The version is left out when mode and repair are both 0; read_damage then takes it as 1. Like
// the other append functions here it starts with a comma, which relies on "on" already standing in
// the text.
void append_damage(std::string& text, const ModeSettings& s) {
    text += ",\"dmg\":{\"mode\":";
    append_number(text, s.dmgMode);
    text += ",\"repair\":";
    append_number(text, s.dmgRepair);
    if (s.dmgMode != 0 || s.dmgRepair != 0) {
        text += ",\"ver\":";
        append_number(text, s.dmgVer);
    }
    text += '}';
}

// Both keys are written even when absent, as null, so that reading the text over a base with bike
// data clears the presence marks instead of keeping them.
void append_bike(std::string& text, const ModeSettings& s) {
    text += ",\"bikePh\":";
    if (s.bikePhPresent) {
        text += "{\"mode\":";
        append_number(text, s.bikeMode);
        text += ",\"flags\":";
        append_number(text, s.bikeFlags);
        text += '}';
    } else {
        text += "null";
    }
    text += ",\"bikeRec\":";
    if (s.bikeRecPresent) {
        text += '[';
        // An empty but present list still gives [], which reads back as present.
        for (std::size_t i = 0; i < s.bikeRec.size(); ++i) {
            if (i) text += ',';
            text += '[';
            append_number(text, s.bikeRec[i].frame);
            text += ',';
            append_number(text, s.bikeRec[i].control);
            text += ']';
        }
        text += ']';
    } else {
        text += "null";
    }
}

void append_sub_map(std::string& text, const ModeSettings& s) {
    text += ",\"subMap\":";
    if (!s.subMapPresent) {
        text += "null";
        return;
    }
    text += '[';
    // The grouping works on a copy, so the record keeps its order. Reading the text back can
    // therefore give a list in another order than the one written.
    const std::vector<SubMapEntry> entries = regrouped(s.subMap);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i) text += ',';
        text += '[';
        append_number(text, entries[i].a);
        text += ',';
        append_number(text, entries[i].b);
        text += ',';
        append_number(text, entries[i].c);
        text += ']';
    }
    text += ']';
}

// null stands for no recording and [] for one without records; read_analog tells them apart by the
// kind.
void append_analog(std::string& text, const ModeSettings& s) {
    text += ",\"anaRec\":";
    if (!s.anaRecPresent) {
        text += "null";
        return;
    }
    text += '[';
    for (std::size_t i = 0; i < s.anaRec.size(); ++i) {
        const AnalogInputRecord& r = s.anaRec[i];
        if (i) text += ',';
        // The order is the contract with read_analog, which takes the elements by position.
        const std::int32_t values[7] = {r.frame, r.subStep, r.flags, r.steer, r.throttle, r.brake, r.handbrake};
        text += '[';
        for (int k = 0; k < 7; ++k) {
            if (k) text += ',';
            append_number(text, values[k]);
        }
        text += ']';
    }
    text += ']';
}

// This list has no null form. With no cars it writes [], and reading that empties the base's list,
// where leaving the key out would keep it.
void append_cars(std::string& text, const ModeSettings& s) {
    text += ",\"cars\":[";
    for (std::size_t i = 0; i < s.cars.size(); ++i) {
        const ExtraCar& car = s.cars[i];
        if (i) text += ',';
        text += "{\"opp\":";
        append_number(text, car.opp);
        text += ",\"car\":";
        json_write_string(text, car.car);
        text += ",\"paint\":";
        append_number(text, car.paint);
        text += ",\"manual\":";
        // Any value but 0 is written as 1, so the text holds just the two forms that
        // read_extra_car produces.
        text += car.manual != 0 ? '1' : '0';
        text += ",\"diff\":";
        append_number(text, car.diff);
        text += '}';
    }
    text += ']';
}

// Holds the groups' writing rules beside those of read_group. A new group needs a case in both, or
// its row in the table is written or read as nothing.
void append_group(std::string& text, const ModeSettings& s, ModeGroup group) {
    switch (group) {
        case ModeGroup::Tyres:
            // The tyre name is escaped like a car id, so any name gives valid JSON.
            text += ",\"tyres\":";
            json_write_string(text, s.tyres);
            return;
        case ModeGroup::Bike: append_bike(text, s); return;
        case ModeGroup::Tuning: write_tuning_fields(text, s); return;
        case ModeGroup::Damage: append_damage(text, s); return;
        case ModeGroup::CarHash: json_write_number_field(text, "chash", s.chash); return;
        case ModeGroup::Rate: json_write_number_field(text, "hz", s.hz); return;
        case ModeGroup::TractionControl: json_write_bool(text, "tc", s.tc); return;
        case ModeGroup::PlanY0:
            text += ",\"planY0\":";
            // null keeps an absent value apart from a real 0.
            text += s.planY0Present ? json_format_number(s.planY0) : "null";
            return;
        case ModeGroup::SubMap: append_sub_map(text, s); return;
        case ModeGroup::Analog: append_analog(text, s); return;
        case ModeGroup::Cars: append_cars(text, s); return;
        case ModeGroup::None: return;
    }
}

}  // namespace

// A mode that is off writes nothing but that, so the other fields are lost from the text and
// reading it back takes them from the base. Otherwise all rows are written, default values
// included, and the result does not depend on the base it is later read over, save for what the
// groups leave out.
std::string write_mode_settings(const ModeSettings& s) {
    if (!s.on) return "{\"on\":false}";
    // The brace stays open and no comma follows, since each field brings its own leading comma.
    std::string text = "{\"on\":true";
    // The table's order fixes the order of the keys, so moving a row changes the text for the same
    // settings.
    for (const ModeField& field : kModeFields) {
        switch (field.kind) {
            case ModeFieldKind::Flag: json_write_bool(text, field.key, s.*field.flag); break;
            case ModeFieldKind::Int: json_write_number_field(text, field.key, s.*field.integer); break;
            case ModeFieldKind::Number: json_write_number_field(text, field.key, s.*field.number); break;
            case ModeFieldKind::Group: append_group(text, s, field.group); break;
        }
    }
    text += '}';
    return text;
}

}  // namespace rivlox
