/*
 * Builds JSON text by appending to one string while a stack of levels remembers, for each open
 * container, whether it is inline and whether it already has content. Each value and key first
 * passes through before_value, which writes the separator and indentation due at that point.
 * Callers must close what they open, and inside an object call key before each value; take then
 * hands out the text.
 */
#include "json_text.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace gamedata {

std::string number_text(double v, int decimals) {
    if (!std::isfinite(v) || decimals < 0 || decimals > 9) {
        std::fprintf(stderr, "make_game_data: a number without a JSON form\n");
        std::abort();
    }
    std::int64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    // Half up on the magnitude, so that -x is written as the negation of x.
    const double scaled = std::floor(std::fabs(v) * double(scale) + 0.5);
    // Below this bound, which is under 2^53, a double holds every whole number exactly, so the
    // conversion to an integer loses nothing.
    if (scaled > 9.0e15) {
        std::fprintf(stderr, "make_game_data: a number too large for the data set\n");
        std::abort();
    }
    std::int64_t units = std::int64_t(scaled);
    // A value that rounds to zero loses its sign: -0.0004 with 3 decimals gives units 0 and the
    // text "0".
    const bool negative = v < 0 && units != 0;
    std::int64_t whole = units / scale;
    std::int64_t fraction = units % scale;
    std::string text = negative ? "-" : "";
    text += std::to_string(whole);
    if (fraction != 0) {
        std::string digits = std::to_string(fraction);
        // Puts back the leading zeros that to_string drops: 1.0625 with 4 decimals has units 10625
        // and fraction 625, which is padded to "0625".
        digits.insert(0, std::size_t(decimals) - digits.size(), '0');
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
        text += "." + digits;
    }
    return text;
}

void JsonText::newline_indent(std::size_t depth) {
    out_ += '\n';
    out_.append(depth, '\t');
}

// After a key the separator is already written, so the value follows directly. Otherwise a comma
// goes before all but the first entry, and a container that is not inline also starts a new line.
void JsonText::before_value() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (levels_.empty()) return;
    Level& level = levels_.back();
    if (!level.first) out_ += level.inlined ? ", " : ",";
    if (!level.inlined) newline_indent(levels_.size());
    level.first = false;
}

void JsonText::key(std::string_view name) {
    before_value();
    write_string(name);
    out_ += ": ";
    afterKey_ = true;
}

void JsonText::begin_object(bool inlined) {
    before_value();
    out_ += '{';
    // The parent's setting is inherited, so nothing inside an inline container can break the line.
    // The push comes after before_value, which must still see the parent as the top level.
    levels_.push_back(Level{inlined || (!levels_.empty() && levels_.back().inlined)});
}

void JsonText::begin_array(bool inlined) {
    before_value();
    out_ += '[';
    levels_.push_back(Level{inlined || (!levels_.empty() && levels_.back().inlined)});
}

void JsonText::close(char bracket) {
    // Needs an open container. The level is popped before indenting, so the bracket lines up with
    // the parent's entries; an empty container closes at once, as "{}" or "[]".
    const Level level = levels_.back();
    levels_.pop_back();
    if (!level.inlined && !level.first) newline_indent(levels_.size());
    out_ += bracket;
}

void JsonText::end_object() { close('}'); }
void JsonText::end_array() { close(']'); }

void JsonText::string(std::string_view s) {
    before_value();
    write_string(s);
}

void JsonText::write_string(std::string_view s) {
    out_ += '"';
    for (const char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out_ += "\\\""; break;
            case '\\': out_ += "\\\\"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            case '\t': out_ += "\\t"; break;
            default:
                // Tested as unsigned: where char is signed, UTF-8 bytes from 0x80 up would be
                // negative and be taken for control characters.
                if (u < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", u);
                    out_ += buf;
                } else {
                    out_ += c;
                }
        }
    }
    out_ += '"';
}

void JsonText::integer(std::int64_t v) {
    before_value();
    out_ += std::to_string(v);
}

void JsonText::number(double v, int decimals) {
    before_value();
    out_ += number_text(v, decimals);
}

void JsonText::boolean(bool v) {
    before_value();
    out_ += v ? "true" : "false";
}

void JsonText::member_numbers(std::string_view name, const std::vector<double>& values, int decimals) {
    key(name);
    begin_array(true);
    for (const double v : values) number(v, decimals);
    end_array();
}

void JsonText::member_box(std::string_view name, const std::vector<double>& lo, const std::vector<double>& hi,
                          int decimals) {
    key(name);
    begin_array(true);
    for (const std::vector<double>* corner : {&lo, &hi}) {
        begin_array(true);
        for (const double v : *corner) number(v, decimals);
        end_array();
    }
    end_array();
}

std::string JsonText::take() {
    if (!levels_.empty()) {
        std::fprintf(stderr, "make_game_data: JSON text taken with open containers\n");
        std::abort();
    }
    std::string text = std::move(out_);
    text += '\n';
    // A moved-from string has unspecified content, so it is cleared before the writer is used
    // again.
    out_.clear();
    afterKey_ = false;
    return text;
}

}  // namespace gamedata
