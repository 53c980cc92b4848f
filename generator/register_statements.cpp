#include "generator/register_statements.h"

#include "generator/c_lexer.h"
#include "generator/statement_reader.h"

namespace quorvel {
namespace {

using c_lexer::Token;
using c_lexer::TokenKind;

// Every token of the text, read as the code reader reads it.
std::vector<Token> Tokens(std::string_view text, bool gbk)
{
    c_lexer::Lexer lexer(text, gbk ? c_lexer::Bytes::Gbk : c_lexer::Bytes::Utf8);
    std::vector<Token> tokens;
    for (Token t = lexer.Next(); t.kind != TokenKind::End; t = lexer.Next())
        tokens.push_back(t);
    return tokens;
}

std::size_t EndOf(const Token& t) { return t.offset + t.text.size(); }

// What follows the ';' at `from` on its line: blanks and one comment that
// ends there, or other code.
void ReadTrail(std::string_view text, RegisterStatement& s, bool gbk)
{
    const LineSpan line = LineAt(text, s.end == 0 ? 0 : s.end - 1);
    std::size_t k = s.end;
    while (k < line.contentEnd && c_lexer::IsBlank(text[k]))
        ++k;
    bool follows = false;
    if (k < line.contentEnd) {
        if (text.compare(k, 2, "//") == 0) {
            s.comment = true;
            s.commentContinues = c_lexer::EndsInBackslash(text, k + 2, line.contentEnd, gbk);
        } else if (text.compare(k, 2, "/*") == 0) {
            const std::size_t close = text.find("*/", k + 2);
            follows = close == std::string_view::npos || close + 2 > line.contentEnd;
            if (!follows) {
                std::size_t after = close + 2;
                while (after < line.contentEnd && c_lexer::IsBlank(text[after]))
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

// What the code around needs of a statement that begins at tokens[t], by
// the token before it (of those the program keeps, when tokens[t] is one).
RegisterStatement::Standing StandingAt(const std::vector<Token>& tokens, std::size_t t)
{
    using Standing = RegisterStatement::Standing;
    std::size_t before = t;
    while (before > 0 && tokens[t].active && !tokens[before - 1].active)
        --before;
    if (before == 0)
        return Standing::Own;
    const Token& previous = tokens[before - 1];
    if (previous.kind != TokenKind::Punctuator)
        return Standing::Needed;
    if (previous.text == ";" || previous.text == "{" || previous.text == "}")
        return Standing::Own;
    return previous.text == ":" ? Standing::Labelled : Standing::Needed;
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

std::set<std::string, std::less<>> NamedFunctions(std::string_view text, bool gbk)
{
    const std::vector<Token> tokens = Tokens(text, gbk);
    std::set<std::string, std::less<>> named;
    for (std::size_t t = 0; t + 1 < tokens.size(); ++t) {
        const Token& token = tokens[t];
        if (token.kind == TokenKind::Identifier && token.active && tokens[t + 1].text == "(")
            named.emplace(token.text);
    }
    return named;
}

std::vector<RegisterStatement> FindRegisterStatements(std::string_view text, bool gbk)
{
    const std::vector<Token> tokens = Tokens(text, gbk);
    const auto punctuator = [](const Token& t, std::string_view p) {
        return t.kind == TokenKind::Punctuator && t.text == p;
    };
    std::vector<RegisterStatement> statements;
    std::size_t outerEnd = 0;  // of the last statement inside no other
    for (std::size_t t = 0; t + 1 < tokens.size(); ++t) {
        const Token& name = tokens[t];
        if (name.kind != TokenKind::Identifier)
            continue;
        if (t > 0 && (punctuator(tokens[t - 1], ".") || punctuator(tokens[t - 1], "->")))
            continue;
        const Token& op = tokens[t + 1];
        if (!punctuator(op, "=") && !(op.kind == TokenKind::Punctuator && c_lexer::IsCompoundAssignment(op.text)))
            continue;
        const auto reg = RegisterNamed(name.text);
        if (!reg)
            continue;

        RegisterStatement s;
        s.reg = *reg;
        s.line = name.line;
        s.begin = name.offset;
        s.inDeadCode = !name.active;
        s.op = op.text;
        std::size_t end = t + 2;
        while (end < tokens.size() && !punctuator(tokens[end], ";") && !punctuator(tokens[end], "{") &&
               !punctuator(tokens[end], "}"))
            ++end;
        const bool terminated = end < tokens.size() && punctuator(tokens[end], ";");
        const std::size_t rightBegin = EndOf(op);
        const std::size_t rightEnd = end < tokens.size() ? tokens[end].offset : text.size();
        s.rightSide = text.substr(rightBegin, rightEnd - rightBegin);
        if (!terminated) {
            s.form = RegisterStatement::Form::Unterminated;
            s.end = end > t + 2 ? EndOf(tokens[end - 1]) : EndOf(op);
            s.lastLine = end > t + 2 ? tokens[end - 1].line : op.line;
        } else {
            s.end = EndOf(tokens[end]);
            s.lastLine = tokens[end].line;
            if (s.op != "=")
                s.form = RegisterStatement::Form::Compound;
            else if (end == t + 3 && tokens[t + 2].kind == TokenKind::Number)
                s.form = RegisterStatement::Form::Literal;
            else
                s.form = RegisterStatement::Form::Expression;
        }
        ReadTrail(text, s, gbk);
        s.standing = StandingAt(tokens, t);
        s.inside = s.begin < outerEnd;
        if (!s.inside)
            outerEnd = s.end;
        statements.push_back(s);
    }
    return statements;
}

}  // namespace quorvel
