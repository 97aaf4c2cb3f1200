// Text of the race runner's reports.
#include "race_report.hpp"

#include <cstdarg>
#include <cstdio>

#include "input_script.hpp"

namespace race {

namespace {

// Declared apart from the definition because GCC does not accept the attribute on a definition. It
// lets the compiler check the arguments against the format text, with the format as parameter 1
// and the values from parameter 2.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    // Bounds one formatted piece to 511 characters and the closing zero. Text of unknown length is
    // therefore better appended to the result than passed through here.
    char buffer[512];
    va_list args;
    va_start(args, fmt);
    const int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    if (n < 0) return {};
    // `vsnprintf` returns the length the full text would have had, not what it wrote. For 600
    // characters the result is cut to the 511 in the buffer; using 600 would read past its end.
    return std::string(buffer, std::size_t(n) < sizeof buffer ? std::size_t(n) : sizeof buffer - 1);
}

// States 1 and 2 share one word, and a value not listed reads as "racing".
std::string opponent_state(const rivlox::OpponentInfo& o) {
    switch (o.raceState) {
        case 1:
        case 2: return "crashed";
        case 3: return "finished";
        default: return "racing";
    }
}

}  // namespace

std::string race_time(std::int32_t frames) {
    // A negative count is shown as zero time. Seconds are padded to two digits before the point,
    // so 100 frames give "0:05.00".
    const double t = (frames > 0 ? frames : 0) * 0.05;
    const int minutes = int(t / 60.0);
    return format("%d:%05.2f", minutes, t - 60.0 * minutes);
}

std::string hex_hash(std::uint32_t hash) { return format("%08x", hash); }

// Reads speed, position and opponent from the session as it is now, so it has to be called after
// `frame` is stepped and before the next one.
std::string frame_line(rivlox::Session& session, std::int32_t frame, std::uint8_t input, std::uint32_t hash) {
    const rivlox::SessionTelemetry t = session.telemetry();
    const rivlox::Vec3 p = session.player_pose().position;
    std::string line = format("%6d %s  %-15s world %8.2f %7.2f %8.2f  %6.1f mph  gear %d  %5.0f rpm%s  hash %s", frame,
                              race_time(frame + 1).c_str(), input_names(input).c_str(), p.x, p.y, p.z, t.speedMph,
                              t.gear, t.rpm, t.crash != 0 ? "  crash" : "", hex_hash(hash).c_str());
    const rivlox::OpponentInfo o = session.opponent_info();
    if (o.present) {
        // The word describes the opponent, so it is "behind" when the player is ahead.
        const char* place = o.playerAhead ? "behind" : "leads";
        line += format("  opp: %s, %.1f mph, %s", opponent_state(o).c_str(), o.speedMph, place);
    }
    return line;
}

std::string race_summary(rivlox::Session& session, std::int32_t frames, std::uint32_t lastHash, std::uint32_t endHash) {
    const rivlox::SessionTelemetry t = session.telemetry();
    const rivlox::Vec3 p = session.player_pose().position;
    std::string text = format("  race time %s (%d frames)\n", race_time(frames).c_str(), frames);
    text += format("  player: world position (%.2f %.2f %.2f), %.1f mph, gear %d, %.0f rpm%s\n", p.x, p.y, p.z,
                   t.speedMph, t.gear, t.rpm, t.crash != 0 ? ", crashed" : "");
    text += format("  state hash after the last frame %s, whole image %s\n", hex_hash(lastHash).c_str(),
                   hex_hash(endHash).c_str());
    const rivlox::OpponentInfo o = session.opponent_info();
    if (o.present) {
        text += format("  opponent OPP%d: %s, %.1f mph", o.number, opponent_state(o).c_str(), o.speedMph);
        // A negative finish frame means there is no finish to show. The frame is an index from 0,
        // so a finish in frame 1199 took 1200 frames and prints "1:00.00".
        if (o.opponentFinishFrame >= 0)
            text += format(", finished in %s", race_time(o.opponentFinishFrame + 1).c_str());
        text += o.playerAhead ? "; the player leads" : "; the opponent leads";
        // The gap is printed only when the session marks it as valid.
        if (o.gapValid) text += format(" (gap %d frames)", o.gapFrames);
        text += "\n";
    }
    if (t.problemCount != 0)
        text += format("  scene problems: %d, the first: ", t.problemCount) + t.firstProblem + "\n";
    return text;
}

std::string reference_line(const std::string& name, const std::string& source, const std::string& label,
                           const Reference& reference, const Comparison& c, const rivlox::ReplayRun& run,
                           double milliseconds) {
    // Names and texts are appended whole; only numbers go through the format.
    std::string line = name + " (" + source + ", " + label + "): " + (c.match ? "MATCH" : "DIFFERS") + " - ";
    line += format("%d frames, %.0f ms, end (%.1f %.1f %.1f) %.1f mph", run.framesRun, milliseconds, run.endPosition.x,
                   run.endPosition.y, run.endPosition.z, run.endSpeedMph);
    if (!c.match) {
        // The most exact finding wins: a differing frame first, then an unequal number of hashes,
        // and the end hash only when neither applies.
        if (c.firstDifference >= 0)
            line += format(", first difference in frame %d", c.firstDifference);
        else if (reference.hashes.size() != std::size_t(run.framesRun))
            line += format(", the reference holds %zu hashes for the replay's %d frames", reference.hashes.size(),
                           run.framesRun);
        else
            line += ", the end hash differs";
    }
    // Added for a match as well, since a run can agree with its reference and still carry
    // warnings.
    if (!run.warnings.empty()) line += ", not reproduced: " + warning_list(run.warnings);
    return line;
}

// Strips separators from the end only, repeatedly, so "a; b; ; " becomes "a; b" and a text of
// nothing but separators becomes empty.
std::string warning_list(const std::string& warnings) {
    std::string list = warnings;
    while (list.size() >= 2 && list.compare(list.size() - 2, 2, "; ") == 0) list.resize(list.size() - 2);
    return list;
}

std::string ended_early(const std::string& file, const rivlox::Replay& replay) {
    // The count is stored low byte first in two bytes: 0xD2 0x04 reads as 0x04D2, or 1234 frames.
    const std::size_t named = replay.header[rivlox::kRplFrameCount] | (replay.header[rivlox::kRplFrameCount + 1] << 8);
    // Holding more inputs than the header names is not reported here; only a shortfall is.
    if (replay.inputs.size() >= named) return {};
    return file + format(" ends early: it holds %zu of the %zu frames its header names", replay.inputs.size(), named);
}

}  // namespace race
