#pragma once
// The core's JSON value and reader.
//
// The simulation core reads all of its JSON itself: the physics settings text
// of a session, the race-mode settings and the custom-track scene of a start
// snapshot. `parse_json` turns a whole text into a tree of `Json` values; the
// readers then walk it with `get`, `at`, `number_or` and `truthy`, which never
// fail: anything missing yields the shared null, whose `number_or` is the
// caller's default. So a reader states its defaults by the value it passes.
//
// The core never writes JSON through this type; its writers build text
// directly (see mode_settings.hpp).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rivlox {

struct Json {
    enum Kind : std::int32_t { Null = 0, Bool = 1, Number = 2, String = 3, Array = 4, Object = 5 };

    // Only the fields of the value's kind are meaningful; the rest stay empty or zero.
    Kind kind = Null;
    bool boolean = false;
    double number = 0.0;
    std::string text;               // a string's bytes, UTF-8 as read
    std::vector<Json> elements;     // an array's elements in reading order
    std::vector<std::string> keys;  // an object's member names, each once, in order of first appearance
    // An object's members; iteration runs in bytewise key order.
    std::map<std::string, Json, std::less<>> members;

    // User-provided, so that value-initialised elements are built from the
    // member initialisers instead of being zero-filled first.
    Json() noexcept {}
    Json(Json&&) noexcept = default;
    Json& operator=(Json&&) noexcept = default;
    Json(const Json&) = default;
    Json& operator=(const Json&) = default;
    ~Json() = default;

    bool is_null() const { return kind == Null; }
    bool is_bool() const { return kind == Bool; }
    bool is_number() const { return kind == Number; }
    bool is_string() const { return kind == String; }
    bool is_array() const { return kind == Array; }
    bool is_object() const { return kind == Object; }

    // The member of that name when this is an object that has it, otherwise the shared null.
    const Json& get(std::string_view key) const;
    // This is an object and has that member.
    bool has(std::string_view key) const;
    // The element at `index` when this is an array that long, otherwise the shared null.
    const Json& at(std::size_t index) const;
    // Elements of an array, keys of an object, 0 for every other kind.
    std::size_t size() const;
    // A number's value; a bool as 1.0 or 0.0; `fallback` for every other kind.
    double number_or(double fallback) const;
    // A bool's value; a number unless it is zero (NaN counts as true); false otherwise.
    bool truthy() const;

    // The one process-wide null value, created on first use (thread-safe).
    static const Json& shared_null();
};

// Nesting of arrays and objects deeper than this fails with
// "JSON: příliš hluboké vnoření", so a hostile text cannot exhaust the stack.
// Real scene files nest a handful of levels.
inline constexpr int kJsonMaxDepth = 512;

// The tree of a text takes far more memory than the text: 144 bytes a
// value, besides the map nodes and names of objects. So that a hostile text
// of a few megabytes cannot take gigabytes, a parse whose tree would take
// more than kJsonTreeBaseBytes + kJsonTreeBytesPerTextByte bytes per byte of
// text fails with "JSON: příliš velká hodnota" before taking it. A scene of
// meshes and bodies needs about 21 bytes of tree per byte of text, so every
// such text up to some 12 MiB parses; a text of bare numbers or empty arrays
// (72 bytes and more per byte) up to about 1 MiB.
inline constexpr std::size_t kJsonTreeBaseBytes = std::size_t(64) << 20;
inline constexpr std::size_t kJsonTreeBytesPerTextByte = 16;

// The most bytes the tree of a text of `textBytes` bytes may take.
std::size_t json_tree_budget(std::size_t textBytes);

// Reads a whole text. Throws std::runtime_error("JSON: <reason>") on any fault;
// the reasons are single-byte Windows-1250 text and name no position.
Json parse_json(std::string_view text);

}  // namespace rivlox
