// The input script of the race runner.
//
// A script is plain text, one command per line. A '#' starts a comment that
// runs to the end of its line; blank lines are skipped. Words are separated
// by spaces or tabs.
//
//   <frames> <input> [<input> ...]
//       Holds the inputs in the given frames. <frames> is one frame number
//       "F" or an inclusive range "F-L" with F <= L; frames are counted from
//       0, one frame being 0.05 s of race time. Inputs: throttle, brake,
//       left, right, up (shift up), down (shift down), handbrake, and none
//       (no input; it only makes the race reach that frame). Ranges may
//       overlap: a frame gets the inputs of every line that covers it.
//   frames <N>
//       The race lasts N frames (1 to 65535). Without it the race ends
//       after the last frame any line names; with it, no line may name a
//       frame at or past N.
//
// Frames that no line covers get no input. The manual gearbox shifts while
// "up" or "down" is held and no shift is under way: a one-frame press shifts
// one gear, a press held past the lever's travel (some six frames) shifts
// again.
//
// Example: full throttle for ten seconds, steering right in the middle of
// it, then braking to a stop:
//
//   0-199     throttle
//   80-95     right
//   200-259   brake
//   frames 300
#include "input_script.hpp"

#include <array>
#include <charconv>

#include "rivlox/message_text.hpp"

namespace race {

namespace {

struct InputName {
    std::string_view name;
    std::uint8_t bits;
};

constexpr InputName kInputNames[] = {
    {"throttle", kThrottle}, {"brake", kBrake},    {"right", kRight},         {"left", kLeft},
    {"up", kShiftUp},        {"down", kShiftDown}, {"handbrake", kHandbrake}, {"none", 0},
};

std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const std::size_t begin = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > begin) words.push_back(line.substr(begin, i - begin));
    }
    return words;
}

// A frame number: decimal digits only, below the frame limit.
bool parse_frame(std::string_view word, std::int32_t& out) {
    if (word.empty() || word.size() > 9) return false;
    for (char c : word)
        if (c < '0' || c > '9') return false;
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size()) return false;
    out = value;
    return true;
}

bool parse_range(std::string_view word, std::int32_t& first, std::int32_t& last, std::string& reason) {
    const std::size_t dash = word.find('-');
    const std::string_view a = word.substr(0, dash);
    const std::string_view b = dash == std::string_view::npos ? a : word.substr(dash + 1);
    if (!parse_frame(a, first) || !parse_frame(b, last)) {
        reason = quoted_text(word) + " is not a frame or a range F-L of frames";
        return false;
    }
    if (last < first) {
        reason = "range " + cut_text(word) + " ends before it begins";
        return false;
    }
    if (last >= kMaxScriptFrames) {
        reason = "frame " + std::to_string(last) + " is past the last frame a replay holds (" +
                 std::to_string(kMaxScriptFrames - 1) + ")";
        return false;
    }
    return true;
}

bool parse_input(std::string_view word, std::uint8_t& bits) {
    for (const InputName& n : kInputNames) {
        if (n.name == word) {
            bits = n.bits;
            return true;
        }
    }
    return false;
}

// The seven input bits; bit 7 has no name in a script.
constexpr int kInputBits = 7;

// How many lines hold each input bit in each frame, kept as differences
// between neighbouring frames: a range adds one at its first frame and takes
// one away after its last. So a line costs the same whatever its range, and
// the frames are summed once at the end: the work is linear in the script
// and the race.
class InputCounts {
public:
    InputCounts() {
        for (auto& d : delta_) d.assign(std::size_t(kMaxScriptFrames) + 1, 0);
    }
    void add(std::int32_t first, std::int32_t last, std::uint8_t bits) {
        for (int b = 0; b < kInputBits; ++b) {
            if ((bits & (1u << b)) == 0) continue;
            ++delta_[std::size_t(b)][std::size_t(first)];
            --delta_[std::size_t(b)][std::size_t(last) + 1];
        }
    }
    std::vector<std::uint8_t> inputs(std::int32_t frames) const {
        std::vector<std::uint8_t> out(std::size_t(frames), 0);
        for (int b = 0; b < kInputBits; ++b) {
            std::int32_t held = 0;
            for (std::size_t f = 0; f < out.size(); ++f) {
                held += delta_[std::size_t(b)][f];
                if (held > 0) out[f] |= std::uint8_t(1u << b);
            }
        }
        return out;
    }

private:
    std::array<std::vector<std::int32_t>, kInputBits> delta_;
};

}  // namespace

bool parse_input_script(std::string_view text, std::vector<std::uint8_t>& inputs, std::string& error) {
    InputCounts counts;
    std::int32_t length = -1;  // from a "frames" line
    std::int32_t lengthLine = 0;
    std::int32_t lastNamed = -1;  // the highest frame a line names
    std::int32_t lastNamedLine = 0;
    std::int32_t lineNo = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        const std::size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::vector<std::string_view> words = split_words(line);
        if (words.empty()) continue;
        const std::string where = "line " + std::to_string(lineNo) + ": ";

        if (words[0] == "frames") {
            std::int32_t n = 0;
            if (words.size() != 2 || !parse_frame(words[1], n) || n < 1 || n > kMaxScriptFrames) {
                error = where + "\"frames\" wants one number from 1 to " + std::to_string(kMaxScriptFrames);
                return false;
            }
            if (length >= 0) {
                error = where + "\"frames\" given twice (first on line " + std::to_string(lengthLine) + ")";
                return false;
            }
            length = n;
            lengthLine = lineNo;
            continue;
        }

        std::int32_t first = 0, last = 0;
        std::uint8_t bits = 0;
        std::string reason;
        if (!parse_range(words[0], first, last, reason)) {
            error = where + reason;
            return false;
        }
        if (words.size() < 2) {
            error = where + "no input after the frames (throttle, brake, left, right, up, down, handbrake, none)";
            return false;
        }
        for (std::size_t i = 1; i < words.size(); ++i) {
            std::uint8_t word = 0;
            if (!parse_input(words[i], word)) {
                error = where + "unknown input \"" + cut_text(words[i]) +
                        "\" (throttle, brake, left, right, up, down, handbrake, none)";
                return false;
            }
            bits |= word;
        }
        counts.add(first, last, bits);
        if (last > lastNamed) {
            lastNamed = last;
            lastNamedLine = lineNo;
        }
    }

    if (length >= 0 && lastNamed >= length) {
        error = "line " + std::to_string(lastNamedLine) + ": frame " + std::to_string(lastNamed) +
                " is past the race's " + std::to_string(length) + " frames";
        return false;
    }
    const std::int32_t frames = length >= 0 ? length : lastNamed + 1;
    if (frames <= 0) {
        error = "the script names no frame";
        return false;
    }
    inputs = counts.inputs(frames);
    return true;
}

std::string input_names(std::uint8_t input) {
    std::string text;
    for (const InputName& n : kInputNames) {
        if (n.bits == 0 || (input & n.bits) == 0) continue;
        if (!text.empty()) text += '+';
        text += n.name;
    }
    if (input & 0x80) text += text.empty() ? "bit7" : "+bit7";
    return text.empty() ? "none" : text;
}

}  // namespace race
