// Field readers of the settings texts: a present key of the right kind sets
// the field, anything else leaves it.
#include "rivlox/det_math.hpp"
#include "rivlox/mode_settings.hpp"
#include "rivlox/phys_config.hpp"

namespace rivlox {

void json_read_number(const Json& object, std::string_view key, double& field) {
    const Json& v = object.get(key);
    if (v.is_number()) field = v.number;
}

void json_read_int(const Json& object, std::string_view key, std::int32_t& field) {
    const Json& v = object.get(key);
    if (v.is_number()) field = trunc_to_int32(v.number);
}

void json_read_flag(const Json& object, std::string_view key, bool& field) {
    if (!object.has(key)) return;
    const Json& v = object.get(key);
    if (!v.is_null()) field = v.truthy();
}

void json_read_bool(const Json& object, std::string_view key, bool& field) {
    if (object.has(key)) field = object.get(key).truthy();
}

}  // namespace rivlox
