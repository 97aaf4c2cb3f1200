#pragma once
// Reading and writing the tuning values of a settings text through the one
// field table, rivlox/tuning_fields.hpp.
#include <string>

#include "rivlox/json.hpp"
#include "rivlox/tuning_fields.hpp"

namespace rivlox {

// The table's fields of a settings record, each present key setting its number.
inline void read_tuning_fields(const Json& root, TuningValues& out) {
    for (const TuningField& f : kTuningFields) json_read_number(root, f.key, out.*f.member);
}

// The table's fields as number fields of a settings text, in table order.
inline void write_tuning_fields(std::string& text, const TuningValues& s) {
    for (const TuningField& f : kTuningFields) json_write_number_field(text, f.key, s.*f.member);
}

}  // namespace rivlox
