#include "generator/register_statements.h"

#include <algorithm>
#include <optional>

namespace quorvel {
namespace {

enum class TokenKind { Identifier, Number, Punctuator, Other };

struct Token {
    TokenKind kind;
    std::size_t begin;
    std::size_t end;
    std::int64_t line;
    bool dead;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentifierStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || IsDigit(c); }

// Longest first, so that "<<=" is not read as "<<" and "=".
constexpr std::string_view kPunctuators[] = {"<<=", ">>=", "->", "++", "--", "<<", ">>", "<=", ">=", "==", "!=",
                                             "&&",  "||",  "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^="};

bool IsAssignment(std::string_view op)
{
    static constexpr std::string_view kAssignments[] = {"=",  "+=", "-=", "*=", "/=",  "%=",
                                                        "&=", "|=", "^=", "<<=", ">>="};
    for (std::string_view a : kAssignments) {
        if (op == a)
            return true;
    }
    return false;
}

// One level of #if ... #endif, and what it leaves out.
struct Conditional {
    enum class Kind { Unknown, False, True } kind;  // #if 0, #if 1, or any other condition
    bool inElse = false;

    bool Dead() const { return (kind == Kind::False && !inElse) || (kind == Kind::True && inElse); }
};

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    for (std::string_view opener : {std::string_view("//"), std::string_view("/*")}) {
        if (const std::size_t at = text.find(opener); at != std::string_view::npos)
            text = text.substr(0, at);
    }
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\n' || text.back() == '\\'))
        text.remove_suffix(1);
    return text;
}

class Scanner {
public:
    Scanner(std::string_view text, bool gbk) : text_(text), gbk_(gbk)
    {
        // A BOM is no character of the first line: a directive may follow it.
        if (!gbk && text.starts_with("\xEF\xBB\xBF"))
            i_ = 3;
    }

    std::vector<Token> Run()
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
                const std::size_t end = text_.find('\n', i_);
                i_ = end == std::string_view::npos ? n : end;
                continue;
            }
            if (text_.compare(i_, 2, "/*") == 0) {
                const std::size_t close = text_.find("*/", i_ + 2);
                const std::size_t end = close == std::string_view::npos ? n : close + 2;
                CountLines(i_, end);
                i_ = end;
                continue;
            }
            if (c == '"' || c == '\'') {
                std::size_t k = i_ + 1;
                while (k < n && text_[k] != c && text_[k] != '\n')
                    k += (text_[k] == '\\' && k + 1 < n && text_[k + 1] != '\n') || GbkPair(k) ? 2 : 1;
                Push(TokenKind::Other, std::min(n, k < n && text_[k] == c ? k + 1 : k));
                continue;
            }
            if (IsIdentifierStart(c)) {
                std::size_t k = i_ + 1;
                while (k < n && IsIdentifierChar(text_[k]))
                    ++k;
                Push(TokenKind::Identifier, k);
                continue;
            }
            if (IsDigit(c) || (c == '.' && i_ + 1 < n && IsDigit(text_[i_ + 1]))) {
                // A preprocessing number: whatever C reads as one token.
                std::size_t k = i_ + 1;
                while (k < n) {
                    const char d = text_[k];
                    const char before = text_[k - 1];
                    const bool exponentSign =
                        (d == '+' || d == '-') && (before == 'e' || before == 'E' || before == 'p' || before == 'P');
                    if (!exponentSign && !IsIdentifierChar(d) && d != '.')
                        break;
                    ++k;
                }
                Push(TokenKind::Number, k);
                continue;
            }
            std::size_t length = 1;
            for (std::string_view p : kPunctuators) {
                if (text_.compare(i_, p.size(), p) == 0) {
                    length = p.size();
                    break;
                }
            }
            if (GbkPair(i_))
                length = 2;
            Push(static_cast<unsigned char>(c) < 0x80 ? TokenKind::Punctuator : TokenKind::Other, i_ + length);
        }
        return std::move(tokens_);
    }

private:
    void Push(TokenKind kind, std::size_t end)
    {
        tokens_.push_back({kind, i_, end, line_, dead_});
        i_ = end;
    }

    // A GBK character at `at`: its second byte may be an ASCII letter, a
    // digit or a backslash, which belongs to the character and to no token.
    bool GbkPair(std::size_t at) const
    {
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text_[k]); };
        return gbk_ && at + 1 < text_.size() && byte(at) >= 0x81 && byte(at) <= 0xFE && byte(at + 1) >= 0x40 &&
               byte(at + 1) != 0x7F && byte(at + 1) != 0xFF;
    }

    void CountLines(std::size_t from, std::size_t to)
    {
        for (std::size_t k = from; k < to; ++k)
            line_ += text_[k] == '\n' ? 1 : 0;
    }

    // A directive runs to the end of its line, and on past a backslash that
    // ends one. The conditionals decide which lines are left out.
    void Directive()
    {
        const std::size_t n = text_.size();
        const std::size_t start = i_;
        std::size_t k = i_;
        while (k < n && text_[k] != '\n') {
            if (GbkPair(k)) {
                k += 2;
            } else if (text_.compare(k, 2, "//") == 0) {
                // As the code reader has it: the comment ends the directive
                // at its line's end, a backslash there or not.
                while (k < n && text_[k] != '\n')
                    ++k;
            } else if (text_[k] == '\\' && k + 1 < n && text_[k + 1] == '\n') {
                k += 2, ++line_;
            } else if (text_[k] == '\\' && k + 2 < n && text_[k + 1] == '\r' && text_[k + 2] == '\n') {
                k += 3, ++line_;
            } else {
                ++k;
            }
        }
        i_ = k;

        std::string_view body = text_.substr(start + 1, k - start - 1);
        while (!body.empty() && IsBlank(body.front()))
            body.remove_prefix(1);
        std::size_t nameLength = 0;
        while (nameLength < body.size() && IsIdentifierChar(body[nameLength]))
            ++nameLength;
        const std::string_view name = body.substr(0, nameLength);
        const std::string_view condition = Trimmed(body.substr(nameLength));
        if (name == "if") {
            const auto kind = condition == "0"   ? Conditional::Kind::False
                              : condition == "1" ? Conditional::Kind::True
                                                 : Conditional::Kind::Unknown;
            conditionals_.push_back({kind});
        } else if (name == "ifdef" || name == "ifndef") {
            conditionals_.push_back({Conditional::Kind::Unknown});
        } else if (!conditionals_.empty() && name == "else") {
            conditionals_.back().inElse = true;
        } else if (!conditionals_.empty() && name == "elif") {
            // After #if 0 the next branch may be taken; after #if 1 none is.
            Conditional& top = conditionals_.back();
            if (top.kind == Conditional::Kind::True)
                top.inElse = true;
            else
                top.kind = Conditional::Kind::Unknown;
        } else if (!conditionals_.empty() && name == "endif") {
            conditionals_.pop_back();
        }
        dead_ = false;
        for (const Conditional& c : conditionals_)
            dead_ = dead_ || c.Dead();
    }

    std::string_view text_;
    bool gbk_;
    std::size_t i_ = 0;
    std::int64_t line_ = 1;
    bool lineStart_ = true;
    bool dead_ = false;
    std::vector<Conditional> conditionals_;
    std::vector<Token> tokens_;
};

std::optional<Register> RegisterNamed(std::string_view name)
{
    for (const RegisterInfo& info : kRegisters) {
        if (info.name == name)
            return info.id;
    }
    return std::nullopt;
}

// What follows the ';' at `from` on its line: blanks and one comment that
// ends there, or other code.
void ReadTrail(std::string_view text, RegisterStatement& s)
{
    const LineSpan line = LineAt(text, s.end == 0 ? 0 : s.end - 1);
    std::size_t k = s.end;
    while (k < line.contentEnd && IsBlank(text[k]))
        ++k;
    bool follows = false;
    if (k < line.contentEnd) {
        if (text.compare(k, 2, "//") == 0) {
            s.comment = true;
        } else if (text.compare(k, 2, "/*") == 0) {
            const std::size_t close = text.find("*/", k + 2);
            follows = close == std::string_view::npos || close + 2 > line.contentEnd;
            if (!follows) {
                std::size_t after = close + 2;
                while (after < line.contentEnd && IsBlank(text[after]))
                    ++after;
                follows = after < line.contentEnd;
            }
            s.comment = !follows;
        } else {
            follows = true;
        }
    }
    s.codeFollows = follows;
    s.trailBegin = s.end;
    s.trailEnd = follows ? s.end : line.contentEnd;
}

}  // namespace

LineSpan LineAt(std::string_view text, std::size_t offset)
{
    LineSpan span;
    const std::size_t before = offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
    span.begin = before == std::string_view::npos ? 0 : before + 1;
    const std::size_t newline = text.find('\n', offset);
    if (newline == std::string_view::npos) {
        span.contentEnd = span.end = text.size();
    } else {
        span.end = newline + 1;
        span.contentEnd = newline > span.begin && text[newline - 1] == '\r' ? newline - 1 : newline;
    }
    return span;
}

bool NamesFunction(std::string_view text, std::string_view name, bool gbk)
{
    const std::vector<Token> tokens = Scanner(text, gbk).Run();
    for (std::size_t t = 0; t + 1 < tokens.size(); ++t) {
        const Token& token = tokens[t];
        if (token.kind == TokenKind::Identifier && !token.dead &&
            text.substr(token.begin, token.end - token.begin) == name &&
            text.substr(tokens[t + 1].begin, tokens[t + 1].end - tokens[t + 1].begin) == "(")
            return true;
    }
    return false;
}

std::vector<RegisterStatement> FindRegisterStatements(std::string_view text, bool gbk)
{
    const std::vector<Token> tokens = Scanner(text, gbk).Run();
    const auto view = [&](const Token& t) { return text.substr(t.begin, t.end - t.begin); };
    std::vector<RegisterStatement> statements;
    for (std::size_t t = 0; t + 1 < tokens.size(); ++t) {
        const Token& name = tokens[t];
        if (name.kind != TokenKind::Identifier)
            continue;
        if (t > 0 && (view(tokens[t - 1]) == "." || view(tokens[t - 1]) == "->"))
            continue;
        const Token& op = tokens[t + 1];
        if (op.kind != TokenKind::Punctuator || !IsAssignment(view(op)))
            continue;
        const auto reg = RegisterNamed(view(name));
        if (!reg)
            continue;

        RegisterStatement s;
        s.reg = *reg;
        s.line = name.line;
        s.begin = name.begin;
        s.inDeadCode = name.dead;
        s.op = view(op);
        std::size_t end = t + 2;
        while (end < tokens.size() && view(tokens[end]) != ";" && view(tokens[end]) != "{" &&
               view(tokens[end]) != "}")
            ++end;
        const bool terminated = end < tokens.size() && view(tokens[end]) == ";";
        const std::size_t rightBegin = op.end;
        const std::size_t rightEnd = end < tokens.size() ? tokens[end].begin : text.size();
        s.rightSide = text.substr(rightBegin, rightEnd - rightBegin);
        if (!terminated) {
            s.form = RegisterStatement::Form::Unterminated;
            s.end = end > t + 2 ? tokens[end - 1].end : op.end;
            s.lastLine = end > t + 2 ? tokens[end - 1].line : op.line;
        } else {
            s.end = tokens[end].end;
            s.lastLine = tokens[end].line;
            if (s.op != "=")
                s.form = RegisterStatement::Form::Compound;
            else if (end == t + 3 && tokens[t + 2].kind == TokenKind::Number)
                s.form = RegisterStatement::Form::Literal;
            else
                s.form = RegisterStatement::Form::Expression;
        }
        ReadTrail(text, s);
        statements.push_back(s);
    }
    return statements;
}

}  // namespace quorvel
