// Accessors of the core JSON value: lookups that never fail.
#include "rivlox/json.hpp"

namespace rivlox {

const Json& Json::shared_null() {
    // A function-local static: created once, thread-safe, destroyed at exit.
    static const Json null;
    return null;
}

const Json& Json::get(std::string_view key) const {
    if (kind != Object) return shared_null();
    auto it = members.find(key);
    return it != members.end() ? it->second : shared_null();
}

bool Json::has(std::string_view key) const { return kind == Object && members.find(key) != members.end(); }

const Json& Json::at(std::size_t index) const {
    if (kind != Array || index >= elements.size()) return shared_null();
    return elements[index];
}

std::size_t Json::size() const {
    if (kind == Array) return elements.size();
    if (kind == Object) return keys.size();
    return 0;
}

double Json::number_or(double fallback) const {
    if (kind == Number) return number;
    if (kind == Bool) return boolean ? 1.0 : 0.0;
    return fallback;
}

bool Json::truthy() const {
    if (kind == Bool) return boolean;
    // NaN compares unequal to zero, so it counts as true.
    if (kind == Number) return number != 0.0;
    return false;
}

}  // namespace rivlox
