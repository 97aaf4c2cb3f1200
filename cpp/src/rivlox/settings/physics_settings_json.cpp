// The compact physics text: the settings as the physics configuration reads them.
#include "rivlox/mode_settings.hpp"
#include "settings/tuning_fields.hpp"

namespace rivlox {

namespace {

// The compound names the tyre model knows; any other name runs as "medium".
std::string_view known_tyres(const std::string& name) {
    // The returned view points at a string literal, not into `name`, so it stays valid after the
    // settings record is gone. The match is exact and case-sensitive: "Soft" gives "medium".
    for (std::string_view known : {"medium", "slicks", "soft", "hard"})
        if (name == known) return known;
    return "medium";
}

}  // namespace

std::string physics_settings_json(const ModeSettings& s, int physActive, int trig, const FixedPhysics& fixed) {
    // The first field is written by hand because no comma may stand before it.
    std::string text = "{\"tm\":";
    text += s.tm ? "true" : "false";
    json_write_bool(text, "lt", s.lt);
    // wg counts only together with lt: wg true with lt false is written as false.
    json_write_bool(text, "wg", s.lt && s.wg);
    json_write_bool(text, "df", s.df);
    json_write_bool(text, "eb", s.eb);
    json_write_bool(text, "tc", s.tc);
    json_write_bool(text, "ab", s.ab);
    json_write_bool(text, "ss", s.ss);
    json_write_bool(text, "body", s.body);
    // A steerK of exactly 0 is written as 1; other values, negative ones included, pass unchanged.
    json_write_number_field(text, "steerK", s.steerK == 0.0 ? 1.0 : s.steerK);
    json_write_number_field(text, "drvKg", s.drvKg);
    json_write_bool(text, "drvRight", s.drvRight);
    text += ",\"tyres\":";
    json_write_string(text, known_tyres(s.tyres));
    json_write_number_field(text, "crash", s.crash);
    json_write_bool(text, "wall2", s.wall2);
    json_write_bool(text, "wall3", s.wall3);
    json_write_bool(text, "wreck", s.wreck);
    json_write_number_field(text, "physActive", physActive);
    json_write_bool(text, "dynOn", fixed.dynOn);
    json_write_number_field(text, "dynHz", fixed.dynHz);
    json_write_bool(text, "cyOn", fixed.cyOn);
    json_write_bool(text, "exactOn", fixed.exactOn);
    json_write_bool(text, "exactAll", fixed.exactAll);
    json_write_number_field(text, "coll", s.coll);
    json_write_bool(text, "noCars", s.nocol);
    json_write_number_field(text, "trig", trig);
    // Without both tm and ch6 the result is 0 whatever ch6v holds. With both, ch6v 1 gives 1 and
    // any other value gives 2, so ch6v 0 also gives 2.
    const int chassis = (!s.tm || !s.ch6) ? 0 : (s.ch6v == 1 ? 1 : 2);
    json_write_number_field(text, "chassis", chassis);
    json_write_number_field(text, "trl", s.trl);
    json_write_bool(text, "sim", s.tm && s.sim);
    // NaN fails the comparison and gives 0.
    json_write_number_field(text, "grav", s.grav > 0.0 ? s.grav : 0.0);
    json_write_bool(text, "gphys", s.gphys);
    json_write_bool(text, "trl6", s.trl6);
    // The table fields must go in before the closing brace.
    write_tuning_fields(text, s);
    text += '}';
    return text;
}

}  // namespace rivlox
