// C text read into tokens for the code reader: comments, literals and
// preprocessor lines read over, "#if 0" groups followed, lines counted.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "generator/decode.h"

namespace quorvel::c_lexer {

enum class TokenKind { Identifier, Number, Punctuator, Other, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string_view text;   // a view into the text read
    std::size_t offset = 0;  // of its first byte
    LineNumber line = 0;
    bool active = true;      // outside code the preprocessor drops
};

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsIdentifierStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
inline bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || IsDigit(c); }

// Longest first, so that "<<=" is not read as "<<" and "=".
inline constexpr std::string_view kPunctuators[] = {
    "<<=", ">>=", "->", "++", "--", "<<", ">>", "<=", ">=", "==", "!=", "&&", "||",
    "+=",  "-=",  "*=", "/=", "%=", "&=", "|=", "^="};

inline constexpr std::string_view kCompoundAssignments[] = {"+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>="};

inline bool IsCompoundAssignment(std::string_view op)
{
    return std::find(std::begin(kCompoundAssignments), std::end(kCompoundAssignments), op) !=
           std::end(kCompoundAssignments);
}

// A line comment: its "//" and the end of its line, without the CR.
struct LineComment {
    LineNumber line = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Tokens one at a time. Comments, string and character literals and
// preprocessor lines are read over, so that a register named in them is not
// taken for an assignment. Bytes of GBK or UTF-8 outside comments and
// literals become tokens of their own, which no rule matches. Lines are
// counted at LF; a CR is a blank.
//
// The conditional directives are followed: a group under "#if 0", or the
// "#else" of an "#if 1", is code the preprocessor drops, and its tokens come
// out inactive. A condition other than a plain 0 or 1 is not known, and its
// groups are taken as active.
class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {}

    Token Next()
    {
        const std::size_t n = text_.size();
        while (i_ < n) {
            const char c = text_[i_];
            if (c == '\n') {
                ++line_;
                ++i_;
                lineStart_ = true;
                continue;
            }
            if (IsBlank(c)) {
                ++i_;
                continue;
            }
            if (c == '#' && lineStart_) {
                Directive();
                continue;
            }
            lineStart_ = false;
            if (text_.compare(i_, 2, "//") == 0) {
                std::size_t end = text_.find('\n', i_);
                if (end == std::string_view::npos)
                    end = n;
                const std::size_t bodyEnd = end > i_ + 2 && text_[end - 1] == '\r' ? end - 1 : end;
                lastComment_ = {line_, i_, bodyEnd};
                i_ = end;
                continue;
            }
            if (text_.compare(i_, 2, "/*") == 0) {
                const std::size_t close = text_.find("*/", i_ + 2);
                if (close == std::string_view::npos) {
                    unterminatedComment_ = line_;
                    CountLines(i_, n);
                    i_ = n;
                    break;
                }
                CountLines(i_, close + 2);
                i_ = close + 2;
                continue;
            }
            return Lex(c);
        }
        Token end;
        end.offset = n;
        end.line = line_;
        return end;
    }

    // The last line comment passed over.
    const LineComment& LastComment() const { return lastComment_; }
    // Where a "/*" without its "*/" starts, once reached.
    std::optional<LineNumber> UnterminatedComment() const { return unterminatedComment_; }
    // Where the outermost group the preprocessor drops starts, when the text
    // ends inside it.
    std::optional<LineNumber> UnterminatedDisabled() const
    {
        for (const Group& group : groups_) {
            if (!group.active)
                return group.line;
        }
        return std::nullopt;
    }
    std::uint64_t TokensRead() const { return tokens_; }

private:
    struct Group {
        bool outerActive;
        bool active;     // this branch
        bool decided;    // an earlier branch was taken for certain
        LineNumber line;  // of the directive that dropped it
    };

    enum class Condition { False, True, Unknown };

    bool Active() const { return groups_.empty() || groups_.back().active; }

    void CountLines(std::size_t from, std::size_t to)
    {
        for (std::size_t k = from; k < to; ++k)
            line_ += text_[k] == '\n' ? 1 : 0;
    }

    Token Make(TokenKind kind, std::size_t length)
    {
        ++tokens_;
        Token token{kind, text_.substr(i_, length), i_, line_, Active()};
        i_ += length;
        return token;
    }

    Token Lex(char c)
    {
        const std::size_t n = text_.size();
        if (c == '"' || c == '\'') {
            // Up to the matching quote, or the end of the line for an unclosed one.
            std::size_t k = i_ + 1;
            while (k < n && text_[k] != c && text_[k] != '\n')
                k += text_[k] == '\\' && k + 1 < n && text_[k + 1] != '\n' ? 2 : 1;
            const std::size_t end = k < n && text_[k] == c ? k + 1 : k;
            return Make(TokenKind::Other, end - i_);
        }
        if (IsIdentifierStart(c)) {
            std::size_t k = i_ + 1;
            while (k < n && IsIdentifierChar(text_[k]))
                ++k;
            return Make(TokenKind::Identifier, k - i_);
        }
        if (IsDigit(c) || (c == '.' && i_ + 1 < n && IsDigit(text_[i_ + 1]))) {
            // A preprocessing number: whatever C would read as one token, valid or not.
            std::size_t k = i_ + 1;
            while (k < n) {
                const char d = text_[k];
                const char before = text_[k - 1];
                if ((d == '+' || d == '-') && (before == 'e' || before == 'E' || before == 'p' || before == 'P'))
                    ++k;
                else if (IsIdentifierChar(d) || d == '.')
                    ++k;
                else
                    break;
            }
            return Make(TokenKind::Number, k - i_);
        }
        std::size_t length = 1;
        for (std::string_view p : kPunctuators) {
            if (text_.compare(i_, p.size(), p) == 0) {
                length = p.size();
                break;
            }
        }
        const bool ascii = static_cast<unsigned char>(c) < 0x80;
        return Make(ascii ? TokenKind::Punctuator : TokenKind::Other, length);
    }

    // A directive runs to the end of its line, and on past a backslash that
    // ends one; a macro body is no statement of the program.
    void Directive()
    {
        const std::size_t n = text_.size();
        const LineNumber line = line_;
        std::string logical;  // the directive's text, comments and continuations left out
        std::size_t k = i_ + 1;
        while (k < n && text_[k] != '\n') {
            if (text_[k] == '\\' && k + 1 < n && text_[k + 1] == '\n') {
                k += 2;
                ++line_;
            } else if (text_[k] == '\\' && k + 2 < n && text_[k + 1] == '\r' && text_[k + 2] == '\n') {
                k += 3;
                ++line_;
            } else if (text_.compare(k, 2, "//") == 0) {
                while (k < n && text_[k] != '\n')
                    ++k;
            } else {
                // Only the start matters: the keyword and a short condition.
                if (logical.size() < 64)
                    logical += text_[k];
                ++k;
            }
        }
        i_ = k;
        Conditional(logical, line);
    }

    static std::string_view Trimmed(std::string_view s)
    {
        while (!s.empty() && IsBlank(s.front()))
            s.remove_prefix(1);
        while (!s.empty() && IsBlank(s.back()))
            s.remove_suffix(1);
        if (const std::size_t comment = s.find("/*"); comment != std::string_view::npos)
            return Trimmed(s.substr(0, comment));
        return s;
    }

    static Condition ConditionOf(std::string_view expression)
    {
        expression = Trimmed(expression);
        if (expression == "0")
            return Condition::False;
        if (expression == "1")
            return Condition::True;
        return Condition::Unknown;
    }

    void Conditional(std::string_view logical, LineNumber line)
    {
        std::string_view rest = Trimmed(logical);
        std::size_t keywordLength = 0;
        while (keywordLength < rest.size() && IsIdentifierChar(rest[keywordLength]))
            ++keywordLength;
        const std::string_view keyword = rest.substr(0, keywordLength);
        rest.remove_prefix(keywordLength);
        const bool outer = Active();
        const bool opens = keyword == "if" || keyword == "ifdef" || keyword == "ifndef";
        // Groups inside a dropped one are dropped whatever they say: only their depth is kept.
        if (!outer && opens) {
            ++droppedDepth_;
            return;
        }
        if (droppedDepth_ > 0) {
            droppedDepth_ -= keyword == "endif" ? 1 : 0;
            return;
        }
        if (opens) {
            const Condition c = keyword == "if" ? ConditionOf(rest) : Condition::Unknown;
            groups_.push_back({outer, outer && c != Condition::False, c == Condition::True, line});
        } else if (keyword == "elif" && !groups_.empty()) {
            Group& g = groups_.back();
            const Condition c = ConditionOf(rest);
            g.active = g.outerActive && !g.decided && c != Condition::False;
            g.decided = g.decided || c == Condition::True;
            g.line = line;
        } else if (keyword == "else" && !groups_.empty()) {
            Group& g = groups_.back();
            g.active = g.outerActive && !g.decided;
            g.decided = true;
            g.line = line;
        } else if (keyword == "endif" && !groups_.empty()) {
            groups_.pop_back();
        }
    }

    std::string_view text_;
    std::size_t i_ = 0;
    LineNumber line_ = 1;
    bool lineStart_ = true;  // only blanks so far on this line
    std::vector<Group> groups_;
    std::uint64_t droppedDepth_ = 0;  // groups open inside the innermost dropped one
    LineComment lastComment_;
    std::optional<LineNumber> unterminatedComment_;
    std::uint64_t tokens_ = 0;
};

}  // namespace quorvel::c_lexer
