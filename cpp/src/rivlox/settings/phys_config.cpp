// Reading the physics configuration from the compact physics text.
#include "rivlox/det_math.hpp"
#include "rivlox/mode_settings.hpp"
#include "rivlox/phys_config.hpp"
#include "settings/tuning_fields.hpp"

namespace rivlox {

namespace {

// When present: number_or(0) truncated, so a bool counts 0 or 1 and every other kind 0.
void read_integer(const Json& root, std::string_view key, std::int32_t& field) {
    // Differs from json_read_int, which leaves the field on a wrong kind: here a present null or
    // string sets 0. 2.9 gives 2 and true gives 1.
    if (root.has(key)) field = trunc_to_int32(root.get(key).number_or(0));
}

// The keys are spelled exactly like the members. Each number is read on its own, so a partial
// object changes just the keys it names, and one of the wrong kind keeps its default.
void read_tuning(SimTuning& t, const Json& simP) {
    json_read_number(simP, "RW", t.RW);
    json_read_number(simP, "IW", t.IW);
    json_read_number(simP, "IE", t.IE);
    json_read_number(simP, "KPK", t.KPK);
    json_read_number(simP, "VMIN", t.VMIN);
    json_read_number(simP, "H", t.H);
    json_read_number(simP, "XP", t.XP);
    json_read_number(simP, "CLT", t.CLT);
    json_read_number(simP, "LAUNCH", t.LAUNCH);
    json_read_number(simP, "CLON", t.CLON);
    json_read_number(simP, "FR0", t.FR0);
    json_read_number(simP, "FR1", t.FR1);
    json_read_number(simP, "BRK", t.BRK);
    json_read_number(simP, "BF", t.BF);
    json_read_number(simP, "HBK", t.HBK);
    json_read_number(simP, "K", t.K);
    json_read_number(simP, "LSDK", t.LSDK);
    json_read_number(simP, "LSDP", t.LSDP);
    json_read_number(simP, "ABSD", t.ABSD);
    json_read_number(simP, "ABSU", t.ABSU);
    json_read_number(simP, "ABSV", t.ABSV);
    json_read_number(simP, "SLIP0", t.SLIP0);
    json_read_number(simP, "PASS", t.PASS);
    json_read_number(simP, "TCK", t.TCK);
    json_read_number(simP, "TCD", t.TCD);
    json_read_number(simP, "TCR", t.TCR);
    json_read_number(simP, "REVV", t.REVV);
    json_read_number(simP, "N", t.N);
}

}  // namespace

// Has no base record: out is reset to the PhysConfig defaults first, so nothing from an earlier
// read survives. Apart from that reset each key stands alone, and a missing one keeps its default.
PhysConfig& read_phys_config(PhysConfig& out, const Json& root) {
    out = PhysConfig();

    // These flags go by json_read_bool, so a present null switches them off, while the flags of
    // read_mode_settings ignore null.
    json_read_bool(root, "tm", out.tm);
    json_read_bool(root, "lt", out.lt);
    json_read_bool(root, "wg", out.wg);
    json_read_bool(root, "df", out.df);
    json_read_bool(root, "eb", out.eb);
    // No special rule for "tc" here: 0 or null switches it off, whereas read_mode_settings takes
    // both as on.
    json_read_bool(root, "tc", out.tc);
    json_read_bool(root, "ab", out.ab);
    json_read_bool(root, "ss", out.ss);
    json_read_bool(root, "body", out.body);

    // Numbers are strict: a bool, string or null is ignored and the default stays.
    json_read_number(root, "steerK", out.steerK);
    json_read_number(root, "drvKg", out.drvKg);
    json_read_bool(root, "drvRight", out.drvRight);

    if (root.has("tyres")) {
        const Json& v = root.get("tyres");
        // A present key of another kind clears the name, while a missing key keeps the default.
        out.tyres = v.is_string() ? v.text : std::string();
    }

    // Kept apart from the "simP" numbers further down, which go into out.simP through read_tuning.
    read_tuning_fields(root, out);

    read_integer(root, "crash", out.crash);

    json_read_bool(root, "wall2", out.wall2);
    json_read_bool(root, "wall3", out.wall3);
    json_read_bool(root, "wreck", out.wreck);
    json_read_number(root, "grav", out.grav);
    json_read_bool(root, "gphys", out.gphys);

    // Goes by read_integer, so a present null here means 0 and not the default.
    read_integer(root, "physActive", out.physActive);
    json_read_bool(root, "sim", out.sim);

    // No check for the key is needed, because a missing one yields no string. A wrong kind keeps
    // the default here, unlike "tyres" above.
    const Json& drive = root.get("simDrive");
    if (drive.is_string()) out.simDrive = drive.text;

    // A "simP" that is no object has no keys, so every tuning number stays.
    if (root.has("simP")) read_tuning(out.simP, root.get("simP"));

    json_read_bool(root, "cyOn", out.cyOn);
    json_read_bool(root, "exactOn", out.exactOn);
    json_read_bool(root, "exactAll", out.exactAll);
    json_read_bool(root, "noCars", out.noCars);
    json_read_number(root, "trl", out.trl);
    json_read_bool(root, "trl6", out.trl6);
    json_read_bool(root, "dynOn", out.dynOn);

    // The last four follow read_integer as well: leaving a key out keeps its default, while
    // writing it as null or as a string sets 0.
    read_integer(root, "chassis", out.chassis);
    read_integer(root, "dynHz", out.dynHz);
    read_integer(root, "trig", out.trig);
    read_integer(root, "coll", out.coll);
    return out;
}

}  // namespace rivlox
