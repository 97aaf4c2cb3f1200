// Checking one reference replay against its recorded hashes.
#include "reference_check.hpp"

#include <filesystem>

#include "race_report.hpp"
#include "rivlox/message_text.hpp"
#include "rivlox/race_files.hpp"
#include "rivlox/reference_race.hpp"
#include "rivlox/replay_file.hpp"

namespace race {

namespace {

// Only `text` is lowered, and only its letters A to Z, so `suffix` must be given in lower case:
// "12.RPL" matches ".rpl", but nothing with letters could match ".RPL".
bool ends_with_ignoring_case(const std::string& text, const std::string& suffix) {
    if (text.size() < suffix.size()) return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char c = text[text.size() - suffix.size() + i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

// Returns false so that a bool helper can fail with `return bad(...)`; check_reference ignores the
// value and returns `c`. The message starts with `c.name`, so the name must be set before the
// first call.
bool bad(ReferenceCheck& c, const std::string& why) {
    c.result = CheckResult::BadInput;
    c.error = c.name + ": " + why;
    return false;
}

// The reference's own members: names that can be looked up, a "hash" array
// of numbers a hash can be and an "endHash" that is one.
bool check_members(ReferenceCheck& c) {
    const Reference& r = c.reference;
    std::string error;
    // What "track" may be depends on the start: a track name of up to 8 characters for a core
    // start, a snapshot name of up to 64 otherwise.
    if (r.coreStart ? !check_start_names(r.request, error) : !check_snapshot_name(r.track, error)) return bad(c, error);
    if (!r.hasHashes) return bad(c, "the reference has no \"hash\" array");
    for (std::size_t i = 0; i < r.hashes.size(); ++i)
        if (!r.hashes[i]) return bad(c, "\"hash\" element " + std::to_string(i) + " is no 32-bit hash");
    if (!r.endHash) return bad(c, "\"endHash\" is no 32-bit hash");
    return true;
}

// The label is built from `start.request`, not from the reference, since the request carries the
// spellings found in the data root. A session that refuses a finished core start is reported under
// that label; other failures go through start_failure_text. `c.label` is set only on success.
bool start_session(const std::string& root, const std::vector<std::uint8_t>& rpl, ReferenceCheck& c,
                   rivlox::Session& session) {
    ReferenceStart start;
    if (!start_reference_race(root, c.reference, rpl, session, start)) {
        if (start.coreStart && start.failure.kind == StartFailure::Kind::SessionRefused)
            return bad(c, core_start_label(start.request) + ": " + start.failure.reason);
        return bad(c, start_failure_text(root, start.request, start.failure));
    }
    c.coreStart = start.coreStart;
    c.label = start.coreStart ? core_start_label(start.request) : "snapshot " + c.reference.track;
    return true;
}

}  // namespace

// The three suffixes lead to the same base: "ref/12.RPX" and "ref/12.ref.json" both give "ref/12".
// A bare suffix such as "ref/.rpl" is refused because no name is left. Without a known suffix the
// path is taken whole, unless it is empty, ends in '/' or has another extension, as "12.script"
// does.
bool reference_base(const std::string& path, std::string& base) {
    for (const char* suffix : {".ref.json", ".rpl", ".rpx"}) {
        if (ends_with_ignoring_case(path, suffix)) {
            base = path.substr(0, path.size() - std::char_traits<char>::length(suffix));
            return !base.empty() && base.back() != '/';
        }
    }
    if (path.empty() || path.back() == '/' || std::filesystem::path(path).has_extension()) return false;
    base = path;
    return true;
}

// Each step returns early through `bad`, and the result stays BadInput until the hashes have been
// compared, so a failed step cannot pass for a difference. The reference is checked before the
// replay is read, and the replay is parsed before the start is built.
ReferenceCheck check_reference(const std::string& root, const std::string& path) {
    ReferenceCheck c;
    std::string base;
    if (!reference_base(path, base)) {
        // There is no base name yet, so the path itself, cut to a length fit for a message, stands
        // in as the name.
        c.name = cut_text(path);
        bad(c, "not a reference file (FILE.ref.json)");
        return c;
    }
    c.name = std::filesystem::path(base).filename().string();

    // Read the reference.
    std::string text, error;
    if (!read_text_file(base + ".ref.json", text, error, kMaxReferenceBytes)) {
        bad(c, error);
        return c;
    }
    if (!parse_reference(text, c.reference, error)) {
        bad(c, base + ".ref.json is no reference: " + error);
        return c;
    }
    if (!check_members(c)) return c;

    // Read the replay beside it, both files.
    std::vector<std::uint8_t> rpl, rpx;
    if (!read_file(base + ".RPL", rpl, error) || !read_file(base + ".RPX", rpx, error)) {
        bad(c, error);
        return c;
    }
    rivlox::Replay replay;
    std::string message;
    if (!rivlox::parse_rpl(rpl.data(), rpl.size(), replay, &message)) {
        bad(c, base + ".RPL: " + utf8_message(message));
        return c;
    }

    // Build its start, then run it.
    rivlox::Session session;
    if (!start_session(root, rpl, c, session)) return c;
    run_timed_replay(session, rpl, rpx, c.reference.trig, c.check);
    const rivlox::ReplayRun& run = c.check.run;
    if (!run.ok) {
        bad(c, "the replay cannot run on its start (" + c.label + "): " + utf8_message(run.error));
        return c;
    }

    // Compare the hashes. A replay cut short can only be compared when the
    // reference was recorded from the same short file.
    c.comparison = compare_with_reference(c.reference, run);
    const std::string early = ended_early(base + ".RPL", replay);
    if (!early.empty()) {
        // With 500 reference hashes and a replay that ran 300 frames the missing frames say
        // nothing about the physics, so this is bad input, not a difference. With 300 hashes the
        // comparison counts and the early end is only a warning.
        if (c.reference.hashes.size() != std::size_t(run.framesRun)) {
            bad(c, early + ", so its frames cannot be compared with the reference's " +
                       std::to_string(c.reference.hashes.size()) + " hashes");
            return c;
        }
        c.warning = c.name + ": " + early;
    }
    c.result = c.comparison.match ? CheckResult::Match : CheckResult::Differs;
    return c;
}

}  // namespace race
