// Reading and comparing reference files.
#include "rivlox/reference_file.hpp"

#include <exception>

#include "rivlox/det_math.hpp"
#include "rivlox/json.hpp"
#include "rivlox/message_text.hpp"
#include "rivlox/mode_settings.hpp"

namespace race {

namespace {

// A number truncated to a signed 64-bit integer, its low 32 bits. Numbers
// outside the 64-bit range are no hash (converting them would be undefined).
std::optional<std::uint32_t> hash_of(const rivlox::Json& value) {
    if (!value.is_number()) return std::nullopt;
    const double v = value.number;
    if (!(v > -9223372036854775808.0 && v < 9223372036854775808.0)) return std::nullopt;
    // The step through a signed integer keeps negative hashes usable: -1 becomes 0xFFFFFFFF, and
    // 4294967297 becomes 1. A direct conversion of a negative double to an unsigned type would be
    // undefined.
    return std::uint32_t(std::uint64_t(std::int64_t(v)));
}

bool equals_ignoring_case(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    // The loop stops at the shorter text, so both must have ended here: "CORE" equals "core", but
    // "cor" does not. Only the letters A to Z are folded.
    return i == a.size() && b[i] == 0;
}

std::string string_or(const rivlox::Json& value, const std::string& fallback) {
    return value.is_string() ? value.text : fallback;
}

}  // namespace

// Only text that is no JSON or no object fails; absent or mistyped fields fall back to defaults.
// The result is built in a local and moved out at the end, so `out` is untouched on failure.
bool parse_reference(const std::string& text, Reference& out, std::string& error) {
    rivlox::Json root;
    try {
        root = rivlox::parse_json(text);
    } catch (const std::exception& e) {
        error = utf8_message(e.what());
        return false;
    }
    if (!root.is_object()) {
        error = "no JSON object";
        return false;
    }
    Reference r;
    r.source = string_or(root.get("source"), "");
    r.track = string_or(root.get("track"), "TEST");
    r.coreStart = equals_ignoring_case(string_or(root.get("start"), ""), "core");
    r.request.track = r.track;
    r.request.car = string_or(root.get("car"), "");
    r.request.manual = root.get("manual").number_or(0.0) != 0.0;
    const rivlox::Json& opp = root.get("opp");
    if (opp.is_object()) {
        const double type = opp.get("type").number_or(0.0);
        // Zero, negative and NaN types all mean no opponent, as does a fraction below 1, which
        // truncates to 0.
        r.request.opponent = type > 0 ? rivlox::trunc_to_int32(type) : 0;
        r.request.oppCar = string_or(opp.get("car"), kDefaultOpponentCar);
    } else {
        r.request.opponent = 0;
    }
    r.trig = rivlox::trunc_to_int32(root.get("trig").number_or(0.0));
    const rivlox::Json& hashes = root.get("hash");
    r.hasHashes = hashes.is_array();
    // An entry that is no usable number stays in the list as an empty value, which keeps the
    // indexes equal to frame numbers. It compares unequal to any frame hash.
    for (const rivlox::Json& h : hashes.elements) r.hashes.push_back(hash_of(h));
    // A missing "endHash" is expected to be 0, whereas one that is present but unusable becomes
    // empty and cannot match.
    r.endHash = root.has("endHash") ? hash_of(root.get("endHash")) : std::optional<std::uint32_t>(0u);
    out = std::move(r);
    return true;
}

Comparison compare_with_reference(const Reference& reference, const rivlox::ReplayRun& run) {
    Comparison c;
    // A failed run, a missing "hash" array or a length mismatch has no first
    // differing frame.
    if (!run.ok || !reference.hasHashes) return c;
    const std::size_t frames = run.frameHashes.size();
    if (frames != std::size_t(run.framesRun) || reference.hashes.size() != frames) return c;
    for (std::size_t i = 0; i < frames; ++i) {
        if (reference.hashes[i] != run.frameHashes[i]) {
            c.firstDifference = std::int32_t(i);
            return c;
        }
    }
    // Reached only when all frames agree. A difference in the end hash alone therefore gives no
    // match, yet names no first differing frame.
    c.match = reference.endHash == run.endHash;
    return c;
}

}  // namespace race
