// The core's JSON reader: a recursive descent over the bytes of one text.
#include <cstdint>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "json/json_number.hpp"
#include "json/json_reasons.hpp"
#include "rivlox/json.hpp"

namespace rivlox {

namespace {

[[noreturn]] void fail(const char* reason) { throw std::runtime_error(std::string("JSON: ") + reason); }

bool is_whitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// High bit set in each byte of `word` that equals `c`, exactly (no borrow
// between bytes, unlike the shorter zero-byte test).
constexpr std::uint64_t bytes_equal(std::uint64_t word, char c) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    const std::uint64_t x = word ^ (0x0101010101010101ull * static_cast<unsigned char>(c));
    return ~(((x & kLow7) + kLow7) | x) & ~kLow7;
}

// The number of bytes marked by bytes_equal: their high bits summed by one
// multiplication into the top byte.
constexpr std::size_t count_marked(std::uint64_t marks) {
    return std::size_t(((marks >> 7) * 0x0101010101010101ull) >> 56);
}

// What the tree is charged for its parts: each value its record; each object
// member its map node (the record, the name and the node's links) and its
// entry in `keys`; a name or a string too long for the string's own buffer
// its bytes besides.
constexpr std::size_t kValueBytes = sizeof(Json);
constexpr std::size_t kMemberBytes = sizeof(std::string) * 2 + 4 * sizeof(void*);
constexpr std::size_t kInlineStringBytes = 15;

std::size_t string_heap_bytes(std::size_t length) { return length > kInlineStringBytes ? length + 1 : 0; }

class Reader {
public:
    explicit Reader(std::string_view text)
        : p_(text.data()), end_(text.data() + text.size()), budget_(json_tree_budget(text.size())) {}

    void read_document(Json& out) {
        read_value(out);
        skip_whitespace();
        if (p_ != end_) fail(json_reason::kTrailingText);
    }

private:
    const char* p_;
    const char* end_;
    int depth_ = 0;
    std::size_t budget_;              // bytes the tree may still take
    std::vector<Json> scratch_;       // elements of the arrays being read, innermost last
    std::vector<std::string> names_;  // member names of the objects being read, innermost last

    void skip_whitespace() {
        while (p_ != end_ && is_whitespace(*p_)) ++p_;
    }

    bool rest_starts_with(std::string_view word) const {
        return std::size_t(end_ - p_) >= word.size() && std::string_view(p_, word.size()) == word;
    }

    // Takes `bytes` from the tree's budget; a text whose tree would take
    // more than its budget fails before the memory is taken.
    void charge(std::size_t bytes) {
        if (bytes > budget_) fail(json_reason::kTooLarge);
        budget_ -= bytes;
    }

    void read_value(Json& out) {
        charge(kValueBytes);
        skip_whitespace();
        if (p_ == end_) fail(json_reason::kUnexpectedEnd);
        switch (*p_) {
            case '{': return read_object(out);
            case '[': return read_array(out);
            case '"':
                out.kind = Json::String;
                read_string(out.text);
                return charge(string_heap_bytes(out.text.size()));
            default: break;
        }
        // The byte after a literal is left to the enclosing level.
        if (rest_starts_with("true")) {
            out.kind = Json::Bool;
            out.boolean = true;
            p_ += 4;
        } else if (rest_starts_with("false")) {
            out.kind = Json::Bool;
            out.boolean = false;
            p_ += 5;
        } else if (rest_starts_with("null")) {
            out.kind = Json::Null;
            p_ += 4;
        } else {
            read_number(out);
        }
    }

    void enter() {
        if (++depth_ > kJsonMaxDepth) fail(json_reason::kTooDeep);
    }

    void read_object(Json& out) {
        enter();
        out.kind = Json::Object;
        ++p_;
        skip_whitespace();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            --depth_;
            return;
        }
        // New names gather on the reader's name stack and move into `keys`
        // once, at the exact size, when the object ends.
        const std::size_t firstName = names_.size();
        std::string name;
        for (;;) {
            skip_whitespace();
            name.clear();
            read_string(name);
            skip_whitespace();
            if (p_ == end_ || *p_ != ':') fail(json_reason::kExpectedColon);
            ++p_;
            // The last occurrence of a name wins; its first position in `keys` stays.
            auto it = out.members.lower_bound(name);
            if (it == out.members.end() || it->first != name) {
                // The map's name and the one in `keys` each hold the bytes.
                charge(kMemberBytes + 2 * string_heap_bytes(name.size()));
                it = out.members.emplace_hint(it, name, Json());
                names_.push_back(std::move(name));
            } else {
                it->second = Json();
            }
            read_value(it->second);
            if (next_element(json_reason::kExpectedCommaOrBrace, '}')) break;
        }
        out.keys.assign(std::make_move_iterator(names_.begin() + std::ptrdiff_t(firstName)),
                        std::make_move_iterator(names_.end()));
        names_.resize(firstName);
        --depth_;
    }

    void read_array(Json& out) {
        enter();
        out.kind = Json::Array;
        ++p_;
        skip_whitespace();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            --depth_;
            return;
        }
        std::size_t count = 0;
        if (count_scalar_elements(count)) {
            // No element can touch this array while it is read, so each is
            // built in place in storage reserved once.
            if (count > budget_ / kValueBytes) fail(json_reason::kTooLarge);
            out.elements.reserve(count);
            for (;;) {
                read_value(out.elements.emplace_back());
                if (next_element(json_reason::kExpectedCommaOrBracket, ']')) break;
            }
        } else {
            // Elements are read onto the reader's scratch stack and moved into
            // an array of the exact size at the end, instead of regrowing each
            // array. A container is read into a local first: its own arrays
            // grow the scratch stack, which would move an element being filled.
            const std::size_t first = scratch_.size();
            for (;;) {
                reserve_scratch();
                skip_whitespace();
                if (p_ != end_ && (*p_ == '[' || *p_ == '{')) {
                    Json element;
                    read_value(element);
                    scratch_.push_back(std::move(element));
                } else {
                    read_value(scratch_.emplace_back());
                }
                if (next_element(json_reason::kExpectedCommaOrBracket, ']')) break;
            }
            out.elements.assign(std::make_move_iterator(scratch_.begin() + std::ptrdiff_t(first)),
                                std::make_move_iterator(scratch_.end()));
            scratch_.resize(first);
        }
        --depth_;
    }

    // Room for one more element on the scratch stack. Its storage is held
    // for the whole parse and doubles as it grows, so each growth is charged
    // to the tree's budget: a text of nested arrays cannot take twice the
    // budget there before the tree refuses it.
    void reserve_scratch() {
        if (scratch_.size() < scratch_.capacity()) return;
        const std::size_t grown = scratch_.capacity() < 16 ? 16 : scratch_.capacity() * 2;
        charge((grown - scratch_.capacity()) * kValueBytes);
        scratch_.reserve(grown);
    }

    // After an element: skips whitespace, then a comma continues (false) and
    // `close` ends the container (true); anything else fails with `reason`.
    bool next_element(const char* reason, char close) {
        skip_whitespace();
        if (p_ != end_ && *p_ == ',') {
            ++p_;
            return false;
        }
        if (p_ != end_ && *p_ == close) {
            ++p_;
            return true;
        }
        fail(reason);
    }

    // Counts the elements of an array of scalars from the reader on, as a
    // reservation: commas outside strings up to the closing bracket, plus one.
    // Stops (false) at a nested container or the end of the text, so every
    // byte is scanned at most once ahead of the reader. Eight bytes at a time
    // while none of them needs a closer look.
    bool count_scalar_elements(std::size_t& count) const {
        std::size_t commas = 0;
        const char* q = p_;
        for (;;) {
            if (end_ - q >= 8) {
                std::uint64_t word;
                std::memcpy(&word, q, 8);
                const std::uint64_t stops =
                    bytes_equal(word, ']') | bytes_equal(word, '[') | bytes_equal(word, '{') | bytes_equal(word, '"');
                if (stops == 0) {
                    commas += count_marked(bytes_equal(word, ','));
                    q += 8;
                    continue;
                }
            }
            if (q == end_) return false;
            // Byte by byte through the next eight bytes (a string may carry q further).
            for (const char* stop = end_ - q > 8 ? q + 8 : end_; q < stop; ++q) {
                switch (*q) {
                    case ',': ++commas; break;
                    case ']': count = commas + 1; return true;
                    case '[':
                    case '{': return false;
                    case '"':
                        for (++q; q != end_ && *q != '"'; ++q)
                            if (*q == '\\' && ++q == end_) return false;
                        if (q == end_) return false;
                        break;
                    default: break;
                }
            }
        }
    }

    void read_number(Json& out) {
        double value = 0.0;
        bool valid = false;
        const char* after = json_read_number_text(p_, end_, value, valid);
        if (after == p_) fail(json_reason::kInvalidValue);
        if (!valid) fail(json_reason::kInvalidNumber);
        p_ = after;
        out.kind = Json::Number;
        out.number = value;
    }

    void read_string(std::string& out) {
        if (p_ == end_ || *p_ != '"') fail(json_reason::kExpectedString);
        ++p_;
        for (;;) {
            // Plain bytes are copied as they stand, in runs; no UTF-8 or control check.
            const char* run = p_;
            while (p_ != end_ && *p_ != '"' && *p_ != '\\') ++p_;
            out.append(run, std::size_t(p_ - run));
            if (p_ == end_) fail(json_reason::kUnterminatedString);
            if (*p_ == '"') {
                ++p_;
                return;
            }
            ++p_;  // the backslash
            if (p_ == end_) fail(json_reason::kEndInString);
            const char c = *p_++;
            switch (c) {
                case '"':
                case '/':
                case '\\': out += c; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': read_unicode_escape(out); break;
                default: fail(json_reason::kUnknownEscape);
            }
        }
    }

    std::uint32_t read_hex4() {
        if (end_ - p_ < 4) fail(json_reason::kShortUnicode);
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hex_value(p_[i]);
            if (digit < 0) fail(json_reason::kBadUnicode);
            value = value * 16 + std::uint32_t(digit);
        }
        p_ += 4;
        return value;
    }

    // A low surrogate escape "\uDC00".."\uDFFF" directly at the reader, or 0.
    std::uint32_t peek_low_surrogate() const {
        if (end_ - p_ < 6 || p_[0] != '\\' || p_[1] != 'u') return 0;
        std::uint32_t value = 0;
        for (int i = 2; i < 6; ++i) {
            const int digit = hex_value(p_[i]);
            if (digit < 0) return 0;
            value = value * 16 + std::uint32_t(digit);
        }
        return value >= 0xDC00 && value <= 0xDFFF ? value : 0;
    }

    void read_unicode_escape(std::string& out) {
        std::uint32_t cp = read_hex4();
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            // Only a true low surrogate is combined. Any other escape after a
            // high surrogate is left in place and read as an escape of its
            // own, so the high one stands alone as its three-byte sequence.
            if (const std::uint32_t low = peek_low_surrogate()) {
                p_ += 6;
                cp = (cp - 0xD800) * 0x400 + (low - 0xDC00) + 0x10000;
            }
        }
        append_utf8(out, cp);
    }
};

}  // namespace

std::size_t json_tree_budget(std::size_t textBytes) {
    const std::size_t maxText = (SIZE_MAX - kJsonTreeBaseBytes) / kJsonTreeBytesPerTextByte;
    return kJsonTreeBaseBytes + kJsonTreeBytesPerTextByte * (textBytes < maxText ? textBytes : maxText);
}

Json parse_json(std::string_view text) {
    Json root;
    Reader(text).read_document(root);
    return root;
}

}  // namespace rivlox
