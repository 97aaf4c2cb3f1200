// The full settings text of a race-mode settings record.
#include <algorithm>
#include <map>
#include <vector>

#include "rivlox/mode_settings.hpp"
#include "settings/tuning_fields.hpp"

namespace rivlox {

namespace {

void append_number(std::string& text, double value) { text += json_format_number(value); }

// Entries with the same first value are written together: the groups in the
// order their first value first occurs, the entries of a group in list order.
std::vector<SubMapEntry> regrouped(const std::vector<SubMapEntry>& entries) {
    std::map<std::int32_t, std::size_t> groupOf;
    for (const SubMapEntry& e : entries) groupOf.emplace(e.a, groupOf.size());
    std::vector<SubMapEntry> out = entries;
    std::stable_sort(out.begin(), out.end(),
                     [&](const SubMapEntry& l, const SubMapEntry& r) { return groupOf.at(l.a) < groupOf.at(r.a); });
    return out;
}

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
        text += car.manual != 0 ? '1' : '0';
        text += ",\"diff\":";
        append_number(text, car.diff);
        text += '}';
    }
    text += ']';
}

}  // namespace

std::string write_mode_settings(const ModeSettings& s) {
    if (!s.on) return "{\"on\":false}";
    std::string text = "{\"on\":true";
    json_write_bool(text, "float", s.float_);
    json_write_bool(text, "floatOpp", s.floatOpp);
    json_write_bool(text, "body", s.body);
    json_write_bool(text, "lt", s.lt);
    json_write_bool(text, "wg", s.wg);
    json_write_bool(text, "df", s.df);
    json_write_bool(text, "eb", s.eb);
    json_write_number_field(text, "steerK", s.steerK);
    json_write_bool(text, "tm", s.tm);
    json_write_bool(text, "tc", s.tc);
    // The tyre name is escaped like a car id, so any name gives valid JSON.
    text += ",\"tyres\":";
    json_write_string(text, s.tyres);
    json_write_bool(text, "ch6", s.ch6);
    json_write_number_field(text, "ch6v", s.ch6v);
    json_write_bool(text, "sim", s.sim);
    json_write_bool(text, "wreck", s.wreck);
    json_write_bool(text, "cc", s.cc);
    json_write_bool(text, "gphys", s.gphys);
    json_write_bool(text, "trl6", s.trl6);
    json_write_number_field(text, "grav", s.grav);
    append_bike(text, s);
    json_write_bool(text, "drvRight", s.drvRight);
    json_write_number_field(text, "drvKg", s.drvKg);
    json_write_bool(text, "ab", s.ab);
    json_write_bool(text, "ss", s.ss);
    write_tuning_fields(text, s);
    json_write_number_field(text, "trl", s.trl);
    append_damage(text, s);
    json_write_number_field(text, "coll", s.coll);
    json_write_number_field(text, "chash", s.chash);
    json_write_number_field(text, "hz", s.hz);
    json_write_bool(text, "slip", s.slip);
    json_write_bool(text, "sec", s.sec);
    json_write_number_field(text, "crash", s.crash);
    json_write_bool(text, "wall3", s.wall3);
    json_write_number_field(text, "cdGear", s.cdGear);
    json_write_bool(text, "nocol", s.nocol);
    json_write_bool(text, "rb", s.rb);
    json_write_bool(text, "wall2", s.wall2);
    json_write_bool(text, "roll", s.roll);
    json_write_bool(text, "ai2", s.ai2);
    json_write_bool(text, "cd", s.cd);
    json_write_bool(text, "ai2m", s.ai2m);
    json_write_bool(text, "subai", s.subai);
    json_write_number_field(text, "mainDiff", s.mainDiff);
    text += ",\"planY0\":";
    text += s.planY0Present ? json_format_number(s.planY0) : "null";
    append_sub_map(text, s);
    append_analog(text, s);
    append_cars(text, s);
    text += '}';
    return text;
}

}  // namespace rivlox
