// The core's JSON reader: a recursive descent over the bytes of one text.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "json_number.hpp"
#include "json_reasons.hpp"
#include "rivlox/json.hpp"

namespace rivlox {

namespace {

// Builds a Json tree from the bytes of one text by recursive descent. parse_json makes a Reader,
// whose read_value looks at the next byte and hands over to the method for an object, array,
// string or number; objects and arrays call read_value again for their children. The methods share
// the cursor p_, which only moves forward, and the nesting count depth_. Errors leave through this
// function as std::runtime_error, so a caller gets a whole tree or an exception, not a partial
// result.
[[noreturn]] void fail(const char* reason) {
    throw std::runtime_error(std::string("JSON: ") + reason);
}

bool is_whitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Wider than the number grammar on purpose: it only finds where the text ends. A run such as "1-2"
// is collected whole and then rejected by json_number_from_text.
bool is_number_byte(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The length follows from the value: 0x10D gives the two bytes C4 8D. Surrogates are not refused
// here, so a lone one becomes three bytes. The largest value a surrogate pair can give is
// 0x10FFFF, which fits four bytes.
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

// Holds pointers into the caller's text, not a copy, so the text must outlive the reader. No
// terminating zero is expected; p_ is compared with end_ before a byte is read.
class Reader {
public:
    explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    void read_document(Json& out) {
        read_value(out);
        skip_whitespace();
        // Only whitespace may follow the root value: "1 2" fails here.
        if (p_ != end_) fail(json_reason::kTrailingText);
    }

private:
    const char* p_;
    const char* end_;
    // Number of objects and arrays open at the cursor.
    int depth_ = 0;

    void skip_whitespace() {
        while (p_ != end_ && is_whitespace(*p_)) ++p_;
    }

    bool rest_starts_with(std::string_view word) const {
        // The length test comes first, so the view never reaches past end_.
        return std::size_t(end_ - p_) >= word.size() && std::string_view(p_, word.size()) == word;
    }

    // Expects a fresh Json: containers and strings append to what is there, and fields of another
    // kind are not cleared.
    void read_value(Json& out) {
        skip_whitespace();
        if (p_ == end_) fail(json_reason::kUnexpectedEnd);
        switch (*p_) {
            case '{': return read_object(out);
            case '[': return read_array(out);
            case '"':
                out.kind = Json::String;
                return read_string(out.text);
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
            // Anything unrecognized lands here too; "nul" has no number byte at its start and
            // fails as an invalid value.
            read_number(out);
        }
    }

    void enter() {
        // Bounds the recursion, so deeply nested input ends in an exception instead of exhausting
        // the stack. Each normal exit of a container must undo the increment; after a failure the
        // reader is abandoned, so the count no longer matters.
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
        std::string name;
        for (;;) {
            skip_whitespace();
            // read_string appends, so the buffer shared by all names of this object must be
            // emptied first.
            name.clear();
            // A name is required after a comma, so {"a":1,} fails here.
            read_string(name);
            skip_whitespace();
            if (p_ == end_ || *p_ != ':') fail(json_reason::kExpectedColon);
            ++p_;
            // The last occurrence of a name wins; its first position in `keys` stays.
            auto it = out.members.lower_bound(name);
            // lower_bound gives the match or the place to insert, so one search serves both the
            // test and the hint.
            if (it == out.members.end() || it->first != name) {
                out.keys.push_back(name);
                it = out.members.emplace_hint(it, name, Json());
            } else {
                // Without the reset the old value would mix with the new: {"a":[1],"a":[2]} must
                // give [2], not [1,2].
                it->second = Json();
            }
            read_value(it->second);
            skip_whitespace();
            if (p_ != end_ && *p_ == ',') {
                ++p_;
                continue;
            }
            if (p_ != end_ && *p_ == '}') {
                ++p_;
                break;
            }
            fail(json_reason::kExpectedCommaOrBrace);
        }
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
        for (;;) {
            // The child is built in place. The reference stays good because this array does not
            // grow again until the child is complete. After a comma a value is required, so "[1,]"
            // fails inside this call.
            read_value(out.elements.emplace_back());
            skip_whitespace();
            if (p_ != end_ && *p_ == ',') {
                ++p_;
                continue;
            }
            if (p_ != end_ && *p_ == ']') {
                ++p_;
                break;
            }
            fail(json_reason::kExpectedCommaOrBracket);
        }
        --depth_;
    }

    void read_number(Json& out) {
        const char* start = p_;
        if (p_ != end_ && *p_ == '-') ++p_;
        while (p_ != end_ && is_number_byte(*p_)) ++p_;
        if (p_ == start) fail(json_reason::kInvalidValue);
        double value = 0.0;
        if (!json_number_from_text(std::string_view(start, std::size_t(p_ - start)), value))
            fail(json_reason::kInvalidNumber);
        out.kind = Json::Number;
        out.number = value;
    }

    // Appends the decoded text to out and leaves the cursor after the closing quote.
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
            // Steps past the escape letter before the switch, so read_unicode_escape starts at the
            // first hex digit.
            const char c = *p_++;
            switch (c) {
                case '"': case '/': case '\\': out += c; break;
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
        // The cursor moves only after all four digits have proved valid.
        p_ += 4;
        return value;
    }

    // A low surrogate escape "\uDC00".."\uDFFF" directly at the reader, or 0.
    std::uint32_t peek_low_surrogate() const {
        // Six bytes are needed: the backslash, the 'u' and four digits. Nothing is consumed here;
        // zero can mean "none" because it is not a low surrogate.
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
                // Each half carries ten bits: D83D and DE00 give 0x3D * 0x400 + 0x200 + 0x10000 =
                // 0x1F600.
                cp = (cp - 0xD800) * 0x400 + (low - 0xDC00) + 0x10000;
            }
        }
        append_utf8(out, cp);
    }
};

}  // namespace

// Empty or all-whitespace text is an error, not a null value.
Json parse_json(std::string_view text) {
    Json root;
    Reader(text).read_document(root);
    return root;
}

}  // namespace rivlox
