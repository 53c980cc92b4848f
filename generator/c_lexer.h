// C text read into tokens: comments, literals and preprocessor lines read
// over, "#if 0" groups followed, lines counted. The code reader and the
// firmware updater's statement finder both read through it, so that they
// cannot disagree on where a statement stands or whether the preprocessor
// drops it. It is a long header for one class: C's early phases (line
// splices, comments, directives, literals, each in UTF-8 and in GBK) are
// one state machine, whose parts share its position and line count.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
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

// A NUL is a blank too: the compiler ignores it.
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\0'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsIdentifierStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
inline bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || IsDigit(c); }
// A byte of a character beyond ASCII (UTF-8, or GBK's lead byte): the
// compiler takes such characters into names, so that 计数T0 is one name
// and no T0.
inline bool IsNonAscii(char c) { return static_cast<unsigned char>(c) >= 0x80; }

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

// A GBK character at `at` of `text`: a lead byte 0x81..0xFE and a trail byte
// 0x40..0xFE but 0x7F. The trail byte may be an ASCII letter, a brace or a
// backslash, which is part of the character and of no token.
inline bool IsGbkPair(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    return at + 1 < text.size() && byte(at) >= 0x81 && byte(at) <= 0xFE && byte(at + 1) >= 0x40 &&
           byte(at + 1) != 0x7F && byte(at + 1) != 0xFF;
}

// Whether text[begin, end) ends in a backslash that is a character of its
// own, not a GBK character's trail byte (blanks after it left out, as the
// compiler leaves them out): a line comment on a line that ends so takes
// the next line too. `begin` is where a character starts.
inline bool EndsInBackslash(std::string_view text, std::size_t begin, std::size_t end, bool gbk)
{
    // The CR of a CR LF is part of the line break. A CR before it ends a
    // line of its own (CR CR LF), the empty one that the backslash then joins.
    if (end > begin && text[end - 1] == '\r')
        --end;
    bool backslash = false;
    for (std::size_t k = begin; k < end;) {
        const std::size_t length = gbk && IsGbkPair(text, k) ? 2 : 1;
        if (text[k] == '\r')
            backslash = false;
        else if (!IsBlank(text[k]))
            backslash = length == 1 && text[k] == '\\';
        k += length;
    }
    return backslash;
}

// A GBK character whose second byte is a backslash (乗 is 0x81 0x5C), where
// a compiler that reads the file byte by byte takes that byte for one: at
// the end of a line comment, where it joins the next line to the comment,
// in a string or character literal, where it escapes the byte after it, and
// in a directive or in code. The reader, as a compiler that reads GBK,
// takes the character whole: the two read different code.
struct GbkBackslash {
    LineNumber line = 0;
    std::size_t offset = 0;  // of the character's first byte
};

// The line of the first CR followed by anything but an LF or another CR,
// if there is one. The compiler ends a line there as at an LF; lines here
// end at LF alone, so a line comment before such a CR would take in the
// code after it. CRs before an LF (a CR CR LF of a file converted twice)
// only end a line with empty ones, and a CR that ends the text only ends
// its last line.
inline std::optional<LineNumber> LoneCarriageReturn(std::string_view text)
{
    LineNumber line = 1;
    for (std::size_t k = 0; k + 1 < text.size(); ++k) {
        if (text[k] == '\n')
            ++line;
        else if (text[k] == '\r' && text[k + 1] != '\n' && text[k + 1] != '\r')
            return line;
    }
    return std::nullopt;
}

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// How the bytes of a text are to be read.
enum class Bytes {
    Utf8,  // a leading BOM is no part of the first line
    Gbk,   // as GBK: the two bytes of a character are read together
};

// Tokens one at a time. Comments, string and character literals and
// preprocessor lines are read over, so that a register named in them is not
// taken for an assignment. Characters beyond ASCII outside comments and
// literals (UTF-8, or GBK read in pairs) are parts of names, as the
// compiler reads them. Lines are counted at LF; a CR, a form feed and a
// vertical tab are blanks. Offsets are into the text as given, BOM and all.
//
// The conditional directives are followed: a group under "#if 0", or the
// "#else" of an "#if 1", is code the preprocessor drops, and its tokens come
// out inactive. A condition other than a plain 0 or 1 is not known, and its
// groups are taken as active.
class Lexer {
public:
    explicit Lexer(std::string_view text, Bytes bytes = Bytes::Utf8) : text_(text), gbk_(bytes == Bytes::Gbk)
    {
        // After a BOM the first line starts: a directive may stand there.
        if (!gbk_ && text.starts_with(kUtf8Bom))
            i_ = kUtf8Bom.size();
    }

    Token Next()
    {
        const std::size_t n = text_.size();
        firstComment_ = {};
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
            if (const std::size_t empty = EmptySpliceEnd(i_); empty != std::string_view::npos) {
                i_ = empty;
                continue;
            }
            if (c == '\\' && !joinedLine_ && SpliceEnd(i_) != std::string_view::npos)
                joinedLine_ = line_;
            // A comment ends at an LF or a "*/", neither of which can be a
            // GBK character's trail byte: its end is found by bytes. A line
            // comment whose line ends in a backslash goes on over the next
            // line, as the compiler splices lines before it drops comments;
            // its text is that of its first line.
            if (text_.compare(i_, 2, "//") == 0) {
                const std::size_t begin = i_ + 2;
                std::size_t end = text_.find('\n', begin);
                if (end == std::string_view::npos)
                    end = n;
                const std::size_t bodyEnd = end > begin && text_[end - 1] == '\r' ? end - 1 : end;
                if (firstComment_.line == 0)
                    firstComment_ = {line_, i_, bodyEnd};
                i_ = LineCommentEnd(begin);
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

    // The first line comment passed over on the way to the last token (line
    // 0 when there was none): after a statement's ';', the one on its line.
    const LineComment& FirstComment() const { return firstComment_; }
    // Where a backslash outside comments and directives first ends a line,
    // once reached: the compiler joins the next line to it, and tokens here
    // do not (a name or a number is split, a statement read otherwise).
    std::optional<LineNumber> JoinedLine() const { return joinedLine_; }
    // The first GBK character whose second byte a compiler reading bytes
    // takes for a backslash, once reached (only when reading GBK).
    std::optional<GbkBackslash> GbkBackslashSeen() const { return gbkBackslash_; }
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

    // Past the backslash at `k` and the blanks after it but CRs (npos when
    // `k` is no backslash): where a line break that joins lines would stand.
    std::size_t PastBackslash(std::size_t k) const
    {
        if (text_[k] != '\\')
            return std::string_view::npos;
        std::size_t j = k + 1;
        while (j < text_.size() && IsBlank(text_[j]) && text_[j] != '\r')
            ++j;
        return j;
    }

    // Where the line after the backslash at `k` starts, when the backslash
    // ends its line (blanks may stand between, as the compiler allows):
    // the compiler joins the two lines. npos otherwise.
    std::size_t SpliceEnd(std::size_t k) const
    {
        const std::size_t j = PastBackslash(k);
        if (j == std::string_view::npos)
            return j;
        if (text_.compare(j, 2, "\r\n") == 0)
            return j + 2;
        return j < text_.size() && text_[j] == '\n' ? j + 1 : std::string_view::npos;
    }

    // Where the backslash at `k` and the blanks after it end, when a CR
    // that another CR follows ends them (CR CR LF, a file converted to CR LF
    // twice): that CR ends a line of its own to the compiler, so that the
    // backslash joins only the empty line up to the CR LF, and nothing.
    // npos otherwise.
    std::size_t EmptySpliceEnd(std::size_t k) const
    {
        const std::size_t j = PastBackslash(k);
        return j != std::string_view::npos && text_.compare(j, 2, "\r\r") == 0 ? j + 1 : std::string_view::npos;
    }

    // The bytes of the character at `at`: 2 for a GBK pair, else 1 (a UTF-8
    // character's other bytes are no ASCII, and read one by one).
    std::size_t CharLength(std::size_t at) const { return gbk_ && IsGbkPair(text_, at) ? 2 : 1; }

    // The GBK pair at `at`, outside a comment, when its second byte is a backslash.
    void NoteGbkBackslash(std::size_t at)
    {
        if (!gbkBackslash_ && text_[at + 1] == '\\')
            gbkBackslash_ = GbkBackslash{line_, at};
    }

    // Where the line comment whose text starts at `begin` ends: at the end
    // of its line, or of the first line after it that does not end in a
    // backslash, since the compiler splices lines before it drops comments.
    // Lines are counted on the way.
    std::size_t LineCommentEnd(std::size_t begin)
    {
        const std::size_t n = text_.size();
        std::size_t from = begin;
        std::size_t end = text_.find('\n', from);
        if (end == std::string_view::npos)
            end = n;
        while (true) {
            // A GBK character's backslash ending the line: one to a compiler
            // that reads bytes. Backslashes elsewhere in a comment do nothing.
            const bool continues = EndsInBackslash(text_, from, end, gbk_);
            if (gbk_ && !gbkBackslash_ && !continues && EndsInBackslash(text_, from, end, false)) {
                std::size_t last = end;
                while (IsBlank(text_[last - 1]))
                    --last;
                gbkBackslash_ = GbkBackslash{line_, last - 2};
            }
            if (end >= n || !continues)
                return end;
            ++line_;
            from = end + 1;
            end = text_.find('\n', from);
            if (end == std::string_view::npos)
                end = n;
        }
    }

    Token Lex(char c)
    {
        const std::size_t n = text_.size();
        if (c == '"' || c == '\'') {
            // Up to the matching quote, or the end of the line for an unclosed
            // one; a backslash escapes the character after it.
            std::size_t k = i_ + 1;
            while (k < n && text_[k] != c && text_[k] != '\n') {
                if (text_[k] == '\\' && !joinedLine_ && SpliceEnd(k) != std::string_view::npos)
                    joinedLine_ = line_;
                const std::size_t at = text_[k] == '\\' && k + 1 < n && text_[k + 1] != '\n' ? k + 1 : k;
                if (CharLength(at) == 2)
                    NoteGbkBackslash(at);
                k = at + CharLength(at);
            }
            const std::size_t end = k < n && text_[k] == c ? k + 1 : k;
            return Make(TokenKind::Other, end - i_);
        }
        if (IsIdentifierStart(c) || IsNonAscii(c)) {
            std::size_t k = i_;
            while (k < n && (IsIdentifierChar(text_[k]) || IsNonAscii(text_[k])))
                k += NameCharLength(k);
            return Make(TokenKind::Identifier, k - i_);
        }
        if (IsDigit(c) || (c == '.' && i_ + 1 < n && IsDigit(text_[i_ + 1]))) {
            // A preprocessing number: whatever C would read as one token, valid or not.
            // The character before a sign is a whole one: the second byte
            // of a GBK character may be an 'e' or a 'p' of no exponent.
            std::size_t k = i_ + 1;
            std::size_t before = i_;
            while (k < n) {
                const char d = text_[k];
                const bool exponent = k - before == 1 && (text_[before] == 'e' || text_[before] == 'E' ||
                                                          text_[before] == 'p' || text_[before] == 'P');
                before = k;
                if ((d == '+' || d == '-') && exponent)
                    ++k;
                else if (IsIdentifierChar(d) || IsNonAscii(d) || d == '.')
                    k += NameCharLength(k);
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
        return Make(TokenKind::Punctuator, length);
    }

    // The bytes of a name's character at `at`: a GBK pair is read whole,
    // its second byte (which may be a backslash) with it.
    std::size_t NameCharLength(std::size_t at)
    {
        if (CharLength(at) == 1)
            return 1;
        NoteGbkBackslash(at);
        return 2;
    }

    // A directive runs to the end of its line, and on past a backslash that
    // ends one, and past the line ends inside a /* */ comment, which is one
    // blank to it (comments go before directives are read); a macro body
    // is no statement of the program. A "//" or "/*" inside a string or
    // character literal starts no comment.
    void Directive()
    {
        const std::size_t n = text_.size();
        const LineNumber line = line_;
        // Only the start of the directive's text is kept, comments and
        // continuations left out: the keyword and a short condition.
        constexpr std::size_t kKept = 64;
        std::string logical;
        bool cut = false;  // more than blanks past what is kept
        std::size_t k = i_ + 1;
        const auto keep = [&](std::string_view text) {
            if (logical.size() < kKept)
                logical.append(text);
            else
                cut = cut || !Trimmed(text).empty();
        };
        while (k < n && text_[k] != '\n') {
            if (CharLength(k) == 2) {
                NoteGbkBackslash(k);
                keep(text_.substr(k, 2));
                k += 2;
            } else if (const std::size_t next = SpliceEnd(k); next != std::string_view::npos) {
                k = next;
                ++line_;
            } else if (const std::size_t empty = EmptySpliceEnd(k); empty != std::string_view::npos) {
                k = empty;
            } else if (text_.compare(k, 2, "//") == 0) {
                // Its comment ends the directive, and takes the lines that
                // its backslashes join to it.
                k = LineCommentEnd(k + 2);
            } else if (text_.compare(k, 2, "/*") == 0) {
                const std::size_t close = text_.find("*/", k + 2);
                const std::size_t end = close == std::string_view::npos ? n : close + 2;
                if (close == std::string_view::npos && !unterminatedComment_)
                    unterminatedComment_ = line_;
                CountLines(k, end);
                k = end;
                keep(" ");
            } else if (text_[k] == '"' || text_[k] == '\'') {
                const std::size_t end = DirectiveLiteralEnd(k);
                keep(text_.substr(k, end - k));
                k = end;
            } else {
                keep(text_.substr(k, 1));
                ++k;
            }
        }
        i_ = k;
        Conditional(logical, !cut, line);
    }

    // Where the string or character literal at `at` of a directive ends: at
    // its closing quote, or at the end of its line for an unclosed one. A
    // backslash escapes the character after it, or joins the next line.
    std::size_t DirectiveLiteralEnd(std::size_t at)
    {
        const std::size_t n = text_.size();
        const char quote = text_[at];
        std::size_t k = at + 1;
        while (k < n && text_[k] != quote && text_[k] != '\n') {
            if (const std::size_t next = SpliceEnd(k); next != std::string_view::npos) {
                k = next;
                ++line_;
                continue;
            }
            const std::size_t c = text_[k] == '\\' && k + 1 < n && text_[k + 1] != '\n' ? k + 1 : k;
            if (CharLength(c) == 2)
                NoteGbkBackslash(c);
            k = c + CharLength(c);
        }
        return k < n && text_[k] == quote ? k + 1 : k;
    }

    static std::string_view Trimmed(std::string_view s)
    {
        while (!s.empty() && IsBlank(s.front()))
            s.remove_prefix(1);
        while (!s.empty() && IsBlank(s.back()))
            s.remove_suffix(1);
        return s;
    }

    // A condition not read whole is not known.
    static Condition ConditionOf(std::string_view expression, bool whole)
    {
        expression = Trimmed(expression);
        if (!whole)
            return Condition::Unknown;
        if (expression == "0")
            return Condition::False;
        if (expression == "1")
            return Condition::True;
        return Condition::Unknown;
    }

    void Conditional(std::string_view logical, bool whole, LineNumber line)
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
            const Condition c = keyword == "if" ? ConditionOf(rest, whole) : Condition::Unknown;
            groups_.push_back({outer, outer && c != Condition::False, c == Condition::True, line});
        } else if (keyword == "elif" && !groups_.empty()) {
            Group& g = groups_.back();
            const Condition c = ConditionOf(rest, whole);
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
    bool gbk_ = false;
    std::size_t i_ = 0;
    LineNumber line_ = 1;
    bool lineStart_ = true;  // only blanks so far on this line
    std::vector<Group> groups_;
    std::uint64_t droppedDepth_ = 0;  // groups open inside the innermost dropped one
    LineComment firstComment_;
    std::optional<LineNumber> unterminatedComment_;
    std::optional<LineNumber> joinedLine_;
    std::optional<GbkBackslash> gbkBackslash_;
    std::uint64_t tokens_ = 0;
};

// The first GBK character of the GBK text `gbk` whose second byte a
// compiler that reads bytes takes for a backslash, if there is one.
inline std::optional<GbkBackslash> FirstGbkBackslash(std::string_view gbk)
{
    Lexer lexer(gbk, Bytes::Gbk);
    while (!lexer.GbkBackslashSeen() && lexer.Next().kind != TokenKind::End) {
    }
    return lexer.GbkBackslashSeen();
}

}  // namespace quorvel::c_lexer
