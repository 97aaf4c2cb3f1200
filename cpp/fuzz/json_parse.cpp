// Fuzz target of the JSON reader: any bytes either parse or fail with a
// "JSON: " message; a parsed value's accessors never fail.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "rivlox/json.hpp"

namespace {

// Walks the tree with the accessors the readers use.
void walk(const rivlox::Json& v, int depth) {
    if (depth > rivlox::kJsonMaxDepth) std::abort();
    (void)v.number_or(1.0);
    (void)v.truthy();
    (void)v.get("a").at(0).number_or(0);
    if (v.is_array()) {
        if (v.size() != v.elements.size()) std::abort();
        for (std::size_t i = 0; i < v.size(); ++i) walk(v.at(i), depth + 1);
    } else if (v.is_object()) {
        if (v.size() != v.keys.size() || v.keys.size() != v.members.size()) std::abort();
        for (const auto& key : v.keys) {
            if (!v.has(key)) std::abort();
            walk(v.get(key), depth + 1);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const rivlox::Json root = rivlox::parse_json(text);
        walk(root, 0);
        const rivlox::Json copy = root;
        walk(copy, 0);
    } catch (const std::runtime_error& e) {
        if (std::string_view(e.what()).substr(0, 6) != "JSON: ") std::abort();
    }
    return 0;
}
