// Writing reference files.
#include "reference_write.hpp"

#include "rivlox/json.hpp"

namespace race {

// Builds the JSON text by hand so that the key order and line breaks stay fixed. Strings go
// through the core's writer, which escapes them. "opp" is left out without an opponent, and
// "manual" is written as 1 or 0.
std::string write_reference(const RaceRequest& request, std::int32_t trig, const std::string& source,
                            const std::vector<std::uint32_t>& hashes, std::uint32_t endHash) {
    std::string text = "{\n\"source\": ";
    rivlox::json_write_string(text, source);
    text += ",\n\"start\": \"core\",\n\"track\": ";
    rivlox::json_write_string(text, request.track);
    text += ",\n\"car\": ";
    rivlox::json_write_string(text, request.car);
    text += ",\n\"manual\": " + rivlox::json_format_number(request.manual ? 1.0 : 0.0);
    if (request.opponent >= 1) {
        text += ",\n\"opp\": {\"type\": " + rivlox::json_format_number(request.opponent) + ", \"car\": ";
        rivlox::json_write_string(text, request.oppCar);
        text += "}";
    }
    text += ",\n\"trig\": " + rivlox::json_format_number(trig);
    text += ",\n\"hash\": [";
    // Ten hashes a line keep the file readable in a diff.
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        // Element 0 opens a line, 1 to 9 follow after ", ", and 10 starts the next line.
        text += i == 0 ? "\n" : (i % 10 == 0 ? ",\n" : ", ");
        // A double holds any 32-bit value exactly, so no hash is rounded.
        text += rivlox::json_format_number(double(hashes[i]));
    }
    text += "\n],\n\"endHash\": " + rivlox::json_format_number(double(endHash)) + "\n}\n";
    return text;
}

}  // namespace race
