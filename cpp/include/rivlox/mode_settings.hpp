#pragma once
// Race-mode settings of the new mode and their three JSON forms.
//
// `ModeSettings` records which floating-point models run, the physics rate,
// the driving aids and set-up numbers of the tyre model, damage, extra
// computer cars and a few recorded lists that travel with a replay.
//
//  - `read_mode_settings` reads the options text the game hands over; every
//     key present overrides the base record, missing keys keep it, wrong kinds
//     follow per-key rules, and it never fails on content.
//  - `write_mode_settings` writes the full settings text (the options text of
//     a stored replay extension).
//  - `physics_settings_json` builds the compact physics text, the only road by
//     which the settings reach the physics of a running world (phys_config.hpp).
//
// Every text written here parses back with `parse_json`: strings are escaped,
// and a non-finite number (which has no JSON form) is written as null, which
// every reader treats as "keep the value it had".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rivlox/json.hpp"
#include "rivlox/tuning_fields.hpp"

namespace rivlox {

// The car id of an extra computer car whose settings name none.
inline constexpr std::string_view kDefaultCarId = "YKR1";

// One additional computer car.
struct ExtraCar {
    std::int32_t opp = 0;  // opponent number
    std::string car = std::string(kDefaultCarId);
    std::int32_t paint = 0;
    std::int32_t manual = 0;  // 0 or 1: manual gearbox
    std::int32_t diff = 3;    // difficulty
    friend bool operator==(const ExtraCar&, const ExtraCar&) = default;
};

// One entry of the sub-step input map: three numbers kept in the order read.
struct SubMapEntry {
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
    friend bool operator==(const SubMapEntry&, const SubMapEntry&) = default;
};

// One recorded analog sub-step input: frame, sub-step index, then the five
// values of the raw sub-step input (flags, steering, throttle, brake, handbrake).
struct AnalogInputRecord {
    std::int32_t frame = 0;
    std::int32_t subStep = 0;
    std::int32_t flags = 0;
    std::int32_t steer = 0;
    std::int32_t throttle = 0;
    std::int32_t brake = 0;
    std::int32_t handbrake = 0;
    friend bool operator==(const AnalogInputRecord&, const AnalogInputRecord&) = default;
};

// The bike control value in force from `frame` on.
struct BikeControlRecord {
    std::int32_t frame = 0;
    std::int32_t control = 0;
    friend bool operator==(const BikeControlRecord&, const BikeControlRecord&) = default;
};

// The race-mode settings record. Initialisers are the plain values;
// `default_mode_settings` gives the defaults. The JSON key of a field is its
// name, except `float_` ("float", a keyword here) and the grouped fields noted.
struct ModeSettings : TuningValues {
    bool on = false;          // the new mode is on; off: the full text is only "on"
    bool float_ = false;      // "float": the default car model for the player's car
    bool floatOpp = false;    // the default car model for the opponent
    bool body = false;        // body contact: the nose lifts instead of cutting in
    bool lt = false;          // load transfer
    bool wg = false;          // wheel grip per wheel and axle
    bool df = false;          // downforce
    bool eb = false;          // engine braking
    double hz = 200.0;        // physics rate in Hz
    bool slip = false;        // slipstream
    bool sec = false;         // carried
    std::int32_t crash = 0;   // crash level 0 (off) to 5 (very hard)
    bool wall3 = false;       // carried; passed to the physics
    std::int32_t cdGear = 0;  // carried
    bool nocol = false;       // no collisions between cars ("noCars" in the physics)
    bool rb = false;          // rubberband: a beaten opponent catches up
    bool wall2 = false;       // carried; passed to the physics
    bool roll = false;        // rolling release start
    bool ai2 = false;         // carried
    bool cd = false;          // start countdown
    bool ai2m = false;        // opponent driver of the second version
    bool subai = false;       // the opponent driver runs in sub-steps
    std::vector<ExtraCar> cars;
    std::int32_t mainDiff = 3;  // carried
    bool planY0Present = false;
    std::int32_t planY0 = 0;  // carried; meaningful only when present
    bool subMapPresent = false;
    std::vector<SubMapEntry> subMap;
    bool anaRecPresent = false;
    std::vector<AnalogInputRecord> anaRec;
    double steerK = 1.0;  // keyboard steering speed
    bool tm = false;      // tyre model
    bool tc = true;       // traction and stability control
    std::string tyres = "medium";
    bool drvRight = false;  // the driver sits on the right side
    double drvKg = 90.0;    // driver weight in kg
    bool ab = false;        // progressive brake
    bool ss = false;        // speed-sensitive steering
    bool ch6 = false;       // six-degree-of-freedom chassis
    std::int32_t ch6v = 2;  // chassis variant
    // the tuning values (TuningValues, the base)
    double trl = 0.0;            // trailer load in kg (0: no trailer)
    std::int32_t dmgMode = 0;    // "dmg" "mode"
    std::int32_t dmgRepair = 0;  // "dmg" "repair"
    std::int32_t dmgVer = 1;     // "dmg" "ver"
    std::int32_t coll = 0;       // carried; passed to the physics
    bool sim = false;            // simulation model instead of arcade
    bool wreck = false;          // a crash does not end the car's motion for the frame
    std::uint32_t chash = 0;     // carried 32-bit number
    bool cc = false;             // car contact physics
    bool gphys = false;          // carried; passed to the physics
    bool trl6 = false;           // full trailer dynamics
    double grav = 0.0;           // passed to the physics (never below 0)
    bool bikePhPresent = false;
    std::int32_t bikeMode = 0;   // "bikePh" "mode"
    std::int32_t bikeFlags = 0;  // "bikePh" "flags"
    bool bikeRecPresent = false;
    std::vector<BikeControlRecord> bikeRec;

    // Sub-steps of one 0.05 s frame at rate `hz` (0 counts as 200):
    // floor(h / 20 + 0.5), at least 1. No upper bound here.
    int substeps_per_frame() const;

    friend bool operator==(const ModeSettings&, const ModeSettings&) = default;
};

// Builds the plain record, then sets the default values.
ModeSettings& default_mode_settings(ModeSettings& out);

// The "physActive" mask kept beside the settings: 212 (0xD4).
int default_phys_active();

// `out` becomes a copy of `base`, then every key present in `root` overrides
// its field. A root that is no object leaves the base.
ModeSettings& read_mode_settings(ModeSettings& out, const Json& root, const ModeSettings& base);

// The full settings text; {"on":false} when the mode is off.
std::string write_mode_settings(const ModeSettings& settings);

// The physics keys of the compact text that no settings text or replay
// extension carries: every race of the game runs them at these values, and
// a replay plays back so. A race runner may switch them for a comparison
// run; such a race's replay reproduces it only when played with the same
// values.
struct FixedPhysics {
    bool dynOn = true;      // the scene's loose rigid bodies
    double dynHz = 250;     // their step rate
    bool cyOn = true;       // cylinder wheel contacts
    bool exactOn = true;    // the exact element surfaces
    bool exactAll = false;  // every element group exact, whatever "physActive" says
};

// The compact physics text built from the settings, the physActive mask, the
// trigonometry mode and the fixed keys.
std::string physics_settings_json(const ModeSettings& settings, int physActive, int trig,
                                  const FixedPhysics& fixed = FixedPhysics{});

// --- number text and field writers -------------------------------------------

// "%.0f" for integral values below 1e15 in magnitude, else "%.17g".
// NaN and infinities, which JSON cannot hold, give "null".
std::string json_format_number(double value);

// Appends a comma unless `text` is exactly "{", then "key":number.
void json_write_number(std::string& text, std::string_view key, double value);
// Appends ,"key":number.
void json_write_number_field(std::string& text, std::string_view key, double value);
// Appends ,"key":true or ,"key":false.
void json_write_bool(std::string& text, std::string_view key, bool value);
// Appends `value` between double quotes: a quote and a backslash get a
// backslash before them, a byte below 0x20 becomes \u00xx, every other byte
// is copied.
void json_write_string(std::string& text, std::string_view value);

// --- field readers ---------------------------------------------------------

// A present number sets `field`; any other kind (a bool too) leaves it.
void json_read_number(const Json& object, std::string_view key, double& field);
// The same, truncated toward zero to int32; outside the int32 range (or NaN)
// gives -2147483648.
void json_read_int(const Json& object, std::string_view key, std::int32_t& field);
// A present, non-null value sets `field` to its truth; null leaves it.
void json_read_flag(const Json& object, std::string_view key, bool& field);

}  // namespace rivlox
