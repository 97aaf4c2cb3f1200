// Fuzz target of the race runner's own readers: input scripts and
// reference descriptions (<N>.ref.json), and the note a settings text gets
// for what the race does not do as it says. Byte 0 picks the reader (bit 0:
// script, else reference; bit 1 also reads the text as settings), the rest
// is the text.
//
// Besides memory safety it checks the readers' promises: a script that
// reads gives one input byte per frame, at least one and at most 65535
// frames, each of the seven input bits only; a failure says why; a
// reference that reads writes back (a core start) and compares with an
// empty run without a first difference.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "race/input_script.hpp"
#include "race/reference_write.hpp"
#include "race/settings_changes.hpp"
#include "rivlox/json.hpp"
#include "rivlox/mode_settings.hpp"
#include "rivlox/reference_file.hpp"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

void fuzz_script(const std::string& text) {
    std::vector<std::uint8_t> inputs;
    std::string error;
    if (!race::parse_input_script(text, inputs, error)) {
        check(!error.empty());
        return;
    }
    check(error.empty());
    check(!inputs.empty() && inputs.size() <= std::size_t(race::kMaxScriptFrames));
    for (const std::uint8_t input : inputs) {
        check((input & 0x80) == 0);
        check(!race::input_names(input).empty());
    }
}

void fuzz_reference(const std::string& text) {
    race::Reference reference;
    std::string error;
    if (!race::parse_reference(text, reference, error)) {
        check(!error.empty());
        return;
    }
    if (reference.hasHashes) check(reference.hashes.size() <= text.size());
    const race::Comparison none = race::compare_with_reference(reference, rivlox::ReplayRun{});
    check(!none.match);
    check(none.firstDifference == -1);
    if (reference.coreStart) {
        std::vector<std::uint32_t> hashes;
        for (const auto& h : reference.hashes) hashes.push_back(h.value_or(0));
        const std::string written = race::write_reference(reference.request, reference.trig, reference.source, hashes,
                                                          reference.endHash.value_or(0));
        race::Reference again;
        check(race::parse_reference(written, again, error));
        check(again.coreStart && again.hashes.size() == hashes.size());
    }
}

void fuzz_settings(const std::string& text) {
    try {
        const rivlox::Json given = rivlox::parse_json(text);
        rivlox::ModeSettings raced;
        (void)race::settings_changes(given, raced);
    } catch (const std::runtime_error&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        fuzz_script(text);
    } else {
        fuzz_reference(text);
    }
    if (data[0] & 2) fuzz_settings(text);
    return 0;
}
