// The register statements of a C text, read in one linear pass: each
// assignment to a register of the pages with its span, right side, value
// and comment, as the text has it; what it means on its page is the code
// reader's (decode.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generator/c_lexer.h"
#include "generator/constant_expression.h"
#include "generator/decode.h"

namespace quorvel {

// The register that reg061.h names `name`, if it is one of the pages'.
std::optional<Register> RegisterNamed(std::string_view name);

// A statement that assigns to a register of the pages, as the text has it.
struct Statement {
    Register reg;
    AssignmentForm form = AssignmentForm::Plain;
    std::string_view op;
    StatementSpan span;
    std::string rightSide;
    bool terminated = false;
    std::size_t rightTokens = 0;
    std::optional<ValueOutcome> value;  // for a plain assignment with a right side, ended by ';'
    std::optional<std::string_view> comment;
};

// Reads the text once, statement by statement.
class StatementReader {
public:
    StatementReader(std::string_view text, std::uint64_t& work) : text_(text), lexer_(text), work_(work) {}

    // Calls onStatement(Statement&) for each assignment to a register of
    // the pages, and onWhole(const c_lexer::Token& name, TimerId) for each
    // assignment to a whole timer control register, in the order of the text.
    template <class OnStatement, class OnWhole>
    void Read(OnStatement onStatement, OnWhole onWhole)
    {
        c_lexer::Token previous;
        c_lexer::Token token = lexer_.Next();
        while (token.kind != c_lexer::TokenKind::End) {
            const bool member =
                previous.kind == c_lexer::TokenKind::Punctuator && (previous.text == "." || previous.text == "->");
            if (token.kind != c_lexer::TokenKind::Identifier || member) {
                previous = token;
                token = lexer_.Next();
                continue;
            }
            const c_lexer::Token op = lexer_.Next();
            const bool assigns = op.kind == c_lexer::TokenKind::Punctuator &&
                                 (op.text == "=" || c_lexer::IsCompoundAssignment(op.text));
            if (assigns) {
                if (const auto reg = RegisterNamed(token.text)) {
                    c_lexer::Token after;
                    Statement statement = ReadStatement(*reg, token, op, after);
                    onStatement(statement);
                    previous = op;
                    token = after;
                    continue;
                }
                // A whole port (TA_Ctrl) holds the source field and the PWM
                // field together: assigned, it changes what the timer page reads.
                for (const RegisterInfo& info : kRegisters) {
                    if (!info.wholeName.empty() && info.wholeName == token.text && token.active)
                        onWhole(token, timer::TimerOfRegister(info.id));
                }
            }
            previous = token;
            token = op;
        }
        work_ += lexer_.TokensRead();
    }

    const c_lexer::Lexer& Lexed() const { return lexer_; }

private:
    // `name op ...`: the right side runs to the ';' (or to a brace, or the
    // end). `after` is the token after the ';', or the brace or end.
    Statement ReadStatement(Register reg, const c_lexer::Token& name, const c_lexer::Token& op, c_lexer::Token& after);

    // Blanks and comments between tokens become one space.
    void AppendToRightSide(Statement& s, const c_lexer::Token& t);

    // A right side of more tokens than this is taken for no value a page
    // could have written, and not evaluated.
    static constexpr std::size_t kLongestExpression = 256;

    std::string_view text_;
    c_lexer::Lexer lexer_;
    std::uint64_t& work_;
    std::vector<c_lexer::Token> right_;  // the right side of the statement being read
    c_lexer::Token lastRight_;           // its last token
};

}  // namespace quorvel
