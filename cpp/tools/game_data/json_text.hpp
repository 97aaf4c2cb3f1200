#pragma once
// A small JSON text writer with a fixed layout, so that the same values
// always give the same bytes.
//
// Members keep the order in which they are written. Numbers are written by
// `number_text`: integers as integers, other values rounded to a given number
// of decimals by integer arithmetic (no locale, no printf), trailing zeros
// dropped and -0 written as 0. Strings are escaped as RFC 8259 requires; UTF-8
// passes through unchanged.
//
// Layout: a container opened "inline" writes all of its contents on one line
// ("[1, 2, 3]", {"a": 1}); any other container puts each member or element on
// its own line, indented with one tab per level. Everything inside an inline
// container is inline as well.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gamedata {

// v rounded to `decimals` places (0 .. 9), shortest form: 2.5, 3, -0.125.
std::string number_text(double v, int decimals);

class JsonText {
public:
    void begin_object(bool inlined = false);
    void end_object();
    void begin_array(bool inlined = false);
    void end_array();

    // The member name of the next value inside an object.
    void key(std::string_view name);

    void string(std::string_view s);
    void integer(std::int64_t v);
    void number(double v, int decimals);
    void boolean(bool v);

    // Shorthands for one member.
    void member(std::string_view name, std::string_view s) { key(name), string(s); }
    void member(std::string_view name, const char* s) { key(name), string(s); }
    void member_int(std::string_view name, std::int64_t v) { key(name), integer(v); }
    void member_number(std::string_view name, double v, int decimals) { key(name), number(v, decimals); }
    void member_bool(std::string_view name, bool v) { key(name), boolean(v); }
    // A flat inline array of numbers.
    void member_numbers(std::string_view name, const std::vector<double>& values, int decimals);
    // An inline box of two corners, [[lo], [hi]], each number to `decimals` places.
    void member_box(std::string_view name, const std::vector<double>& lo, const std::vector<double>& hi, int decimals);

    // The finished text with a final line end; the writer is empty afterwards.
    std::string take();

private:
    struct Level {
        bool inlined;
        bool first = true;
    };
    void before_value();
    void write_string(std::string_view s);
    void close(char bracket);
    void newline_indent(std::size_t depth);

    std::string out_;
    std::vector<Level> levels_;
    bool afterKey_ = false;
};

}  // namespace gamedata
