#pragma once
// The fourteen set-up numbers (grip and brake balance, anti-roll bars, ride
// height, stability assist, anti-lock brakes, limited-slip differential,
// downforce front and rear, suspension, camber, toe, final drive and the
// arcade/simulation balance) that the race-mode settings, the compact physics
// text and the physics configuration all carry under the same keys, always in
// this order.
#include <string>

#include "rivlox/json.hpp"
#include "rivlox/mode_settings.hpp"

namespace rivlox {

template <class Record>
void read_tuning_fields(const Json& root, Record& out) {
    json_read_number(root, "gb", out.gb);
    json_read_number(root, "bb", out.bb);
    json_read_number(root, "arb", out.arb);
    json_read_number(root, "rh", out.rh);
    json_read_number(root, "esp", out.esp);
    json_read_number(root, "abs", out.abs);
    json_read_number(root, "lsd", out.lsd);
    json_read_number(root, "dff", out.dff);
    json_read_number(root, "dfr", out.dfr);
    json_read_number(root, "susp", out.susp);
    json_read_number(root, "cmb", out.cmb);
    json_read_number(root, "toe", out.toe);
    json_read_number(root, "fd", out.fd);
    json_read_number(root, "arc", out.arc);
}

template <class Record>
void write_tuning_fields(std::string& text, const Record& s) {
    json_write_number_field(text, "gb", s.gb);
    json_write_number_field(text, "bb", s.bb);
    json_write_number_field(text, "arb", s.arb);
    json_write_number_field(text, "rh", s.rh);
    json_write_number_field(text, "esp", s.esp);
    json_write_number_field(text, "abs", s.abs);
    json_write_number_field(text, "lsd", s.lsd);
    json_write_number_field(text, "dff", s.dff);
    json_write_number_field(text, "dfr", s.dfr);
    json_write_number_field(text, "susp", s.susp);
    json_write_number_field(text, "cmb", s.cmb);
    json_write_number_field(text, "toe", s.toe);
    json_write_number_field(text, "fd", s.fd);
    json_write_number_field(text, "arc", s.arc);
}

}  // namespace rivlox
