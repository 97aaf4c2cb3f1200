#pragma once
// The fourteen set-up numbers of a car (grip and brake balance, anti-roll
// bars, ride height, stability assist, anti-lock brakes, limited-slip
// differential, downforce front and rear, suspension, camber, toe, final
// drive and the arcade/simulation balance). The race-mode settings and the
// physics configuration both carry them as `TuningValues`; the settings
// text, the compact physics text and the replay extension's tuning block
// read and write them through `kTuningFields`, one row each, in this order.
// A field added to the table is read, written, defaulted, compared and
// recorded everywhere at once.

#include <array>

namespace rivlox {

struct TuningValues {
    double gb = 5.0;     // grip balance
    double bb = 0.0;     // brake balance
    double arb = 0.0;    // anti-roll bars
    double rh = 0.0;     // ride height
    double esp = 0.0;    // stability assist
    double abs = 1.0;    // anti-lock brakes
    double lsd = 100.0;  // limited-slip differential
    double dff = 0.0;    // downforce front
    double dfr = 0.0;    // downforce rear
    double susp = 0.0;   // suspension stiffness
    double cmb = 0.0;    // camber
    double toe = 0.0;    // rear toe
    double fd = 0.0;     // final drive
    double arc = 100.0;  // balance between arcade and simulation

    friend bool operator==(const TuningValues&, const TuningValues&) = default;
};

struct TuningField {
    const char* key;  // the JSON key of every settings text
    double TuningValues::*member;
    bool roundedInReplay;  // the replay block rounds the integer part, else truncates it
};

inline constexpr std::array<TuningField, 14> kTuningFields = {{
    {"gb", &TuningValues::gb, true},
    {"bb", &TuningValues::bb, false},
    {"arb", &TuningValues::arb, false},
    {"rh", &TuningValues::rh, false},
    {"esp", &TuningValues::esp, false},
    {"abs", &TuningValues::abs, true},
    {"lsd", &TuningValues::lsd, true},
    {"dff", &TuningValues::dff, false},
    {"dfr", &TuningValues::dfr, false},
    {"susp", &TuningValues::susp, false},
    {"cmb", &TuningValues::cmb, false},
    {"toe", &TuningValues::toe, false},
    {"fd", &TuningValues::fd, false},
    {"arc", &TuningValues::arc, true},
}};

}  // namespace rivlox
