// Settings asked for against the settings raced.
#include "settings_changes.hpp"

#include <exception>

#include "rivlox/message_text.hpp"

namespace race {

namespace {

using rivlox::Json;

// A value as compact JSON, for a message.
void write_value(std::string& out, const Json& v) {
    switch (v.kind) {
        case Json::Null: out += "null"; break;
        case Json::Bool: out += v.boolean ? "true" : "false"; break;
        case Json::Number: out += rivlox::json_format_number(v.number); break;
        case Json::String: rivlox::json_write_string(out, v.text); break;
        case Json::Array:
            out += '[';
            for (std::size_t i = 0; i < v.elements.size() && out.size() <= kMaxQuotedBytes; ++i) {
                if (i) out += ',';
                write_value(out, v.elements[i]);
            }
            out += ']';
            break;
        case Json::Object:
            out += '{';
            for (std::size_t i = 0; i < v.keys.size() && out.size() <= kMaxQuotedBytes; ++i) {
                if (i) out += ',';
                rivlox::json_write_string(out, v.keys[i]);
                out += ':';
                write_value(out, v.get(v.keys[i]));
            }
            out += '}';
            break;
    }
}

std::string shown(const Json& v) {
    std::string text;
    write_value(text, v);
    return cut_text(text);
}

// Whether the reader, given `given`, yields what the full text writes as
// `raced`. A null keeps the value a setting had, so it asks for nothing;
// flags take bools and numbers (non-zero is on); a number is compared by
// value (a bool as 1 or 0: when the reader ignores it, the raced value shows
// that); objects compare the members given.
bool same_setting(const Json& given, const Json& raced) {
    if (given.is_null()) return true;
    switch (raced.kind) {
        case Json::Bool: return (given.is_bool() || given.is_number()) && given.truthy() == raced.boolean;
        case Json::Number: return (given.is_bool() || given.is_number()) && given.number_or(0.0) == raced.number;
        case Json::String: return given.is_string() && given.text == raced.text;
        case Json::Null: return false;
        case Json::Array:
            if (!given.is_array() || given.elements.size() != raced.elements.size()) return false;
            for (std::size_t i = 0; i < given.elements.size(); ++i)
                if (!same_setting(given.elements[i], raced.elements[i])) return false;
            return true;
        case Json::Object:
            if (!given.is_object()) return false;
            for (const std::string& key : given.keys)
                if (!raced.has(key) || !same_setting(given.get(key), raced.get(key))) return false;
            return true;
    }
    return false;
}

// The key under which the full text writes what the reader takes from `key`.
std::string written_key(const std::string& key) { return key == "subRec" ? "subMap" : key; }

}  // namespace

std::string settings_changes(const Json& given, const rivlox::ModeSettings& raced) {
    if (!given.is_object()) return {};
    Json written;
    try {
        written = rivlox::parse_json(rivlox::write_mode_settings(raced));
    } catch (const std::exception&) {
        return {};  // the core writes only texts that parse
    }
    // A rate of 0 races at 200 Hz (the sub-step count's rule), and says so.
    if (auto hz = written.members.find("hz");
        hz != written.members.end() && hz->second.is_number() && hz->second.number == 0.0)
        hz->second.number = 200.0;
    // One line: of a text with thousands of unknown keys the first few are named.
    constexpr std::size_t kNamed = 8;
    std::string list;
    std::size_t found = 0;
    const auto add = [&](const std::string& item) {
        if (++found <= kNamed) list += (list.empty() ? "" : "; ") + item;
    };
    for (const std::string& key : given.keys) {
        const std::string name = quoted_text(key);
        const Json& value = given.get(key);
        const Json& race = written.get(written_key(key));
        if (!written.has(written_key(key))) {
            add(name + " is no setting (ignored)");
        } else if (!same_setting(value, race)) {
            std::string item = name + ": " + shown(value) + " races as " + shown(race);
            if (key == "hz")
                item +=
                    " (a replay keeps the rate in steps of 10 Hz up to 500 Hz and of 50 Hz up to 1150 Hz; "
                    "below 5 Hz it races at 200 Hz)";
            add(item);
        }
    }
    if (found > kNamed) list += "; and " + std::to_string(found - kNamed) + " more";
    return list;
}

}  // namespace race
