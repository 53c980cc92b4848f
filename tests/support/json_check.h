// A strict reading of JSON text (RFC 8259) for tests and fuzzers: whether
// what a program wrote for tools is JSON at all, and where it is not. That
// the text is UTF-8 is the caller's to check (IsValidUtf8).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel::test {

class JsonCheck {
public:
    // Empty when `text` is one JSON value with blanks around it at most;
    // otherwise what is wrong and at which byte.
    static std::string Problem(std::string_view text)
    {
        JsonCheck check(text);
        check.Blanks();
        check.Value(0);
        check.Blanks();
        if (check.problem_.empty() && check.at_ != text.size())
            check.Fail("text after the value");
        return check.problem_;
    }

private:
    explicit JsonCheck(std::string_view text) : text_(text) {}

    bool Ok() const { return problem_.empty(); }
    bool AtEnd() const { return at_ >= text_.size(); }
    char Next() const { return AtEnd() ? '\0' : text_[at_]; }

    void Fail(std::string_view what)
    {
        if (Ok())
            problem_ = std::string(what) + " at byte " + std::to_string(at_);
    }

    void Blanks()
    {
        while (!AtEnd() && (Next() == ' ' || Next() == '\t' || Next() == '\n' || Next() == '\r'))
            ++at_;
    }

    void Expect(char c)
    {
        if (Next() != c)
            return Fail(std::string("expected '") + c + "'");
        ++at_;
    }

    void Value(int depth)
    {
        if (!Ok())
            return;
        if (depth > 64)
            return Fail("nested too deep");
        switch (Next()) {
        case '{':
            return Members(depth);
        case '[':
            return Items(depth);
        case '"':
            return String();
        case 't':
            return Word("true");
        case 'f':
            return Word("false");
        case 'n':
            return Word("null");
        default:
            return Number();
        }
    }

    // `open`, items read by `item` separated by commas, `close`.
    template <class Item>
    void Sequence(char open, char close, Item item)
    {
        Expect(open);
        Blanks();
        if (Next() == close) {
            ++at_;
            return;
        }
        while (Ok()) {
            Blanks();
            item();
            Blanks();
            if (Next() != ',')
                break;
            ++at_;
        }
        Expect(close);
    }

    void Members(int depth)
    {
        Sequence('{', '}', [this, depth] {
            String();
            Blanks();
            Expect(':');
            Blanks();
            Value(depth + 1);
        });
    }

    void Items(int depth)
    {
        Sequence('[', ']', [this, depth] { Value(depth + 1); });
    }

    void Word(std::string_view word)
    {
        if (text_.substr(at_, word.size()) != word)
            return Fail("not a value");
        at_ += word.size();
    }

    void Digits()
    {
        if (Next() < '0' || Next() > '9')
            return Fail("expected a digit");
        while (Next() >= '0' && Next() <= '9')
            ++at_;
    }

    void Number()
    {
        if (Next() == '-')
            ++at_;
        if (Next() == '0')
            ++at_;
        else
            Digits();
        if (Next() == '.') {
            ++at_;
            Digits();
        }
        if (Next() == 'e' || Next() == 'E') {
            ++at_;
            if (Next() == '+' || Next() == '-')
                ++at_;
            Digits();
        }
    }

    // Escapes as JSON has them, and no raw control character.
    void String()
    {
        Expect('"');
        while (Ok()) {
            const auto c = static_cast<unsigned char>(Next());
            if (AtEnd())
                return Fail("string not closed");
            if (c == '"') {
                ++at_;
                return;
            }
            if (c < 0x20)
                return Fail("raw control character in a string");
            if (c == '\\') {
                ++at_;
                const char e = Next();
                if (e == 'u') {
                    for (int i = 0; i < 4; ++i) {
                        ++at_;
                        const char h = Next();
                        if (!((h >= '0' && h <= '9') || (h >= 'a' && h <= 'f') || (h >= 'A' && h <= 'F')))
                            return Fail("bad \\u escape");
                    }
                } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos || e == '\0') {
                    return Fail("bad escape");
                }
                ++at_;
                continue;
            }
            ++at_;
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::string problem_;
};

}  // namespace quorvel::test
