/*
 * Turns the tokens after a register name and its assignment operator into one Statement with its
 * text, span, comment and, where it applies, value. ReadStatement pulls tokens from the lexer
 * member and hands back in `after` the first one it did not use, so the caller must go on from
 * there. AppendToRightSide builds the text and updates lastRight_, which the span's end may rest
 * on.
 */
#include "generator/statement_reader.h"

namespace quorvel {

using namespace c_lexer;

std::optional<Register> RegisterNamed(std::string_view name)
{
    for (const RegisterInfo& info : kRegisters) {
        if (info.name == name)
            return info.id;
    }
    return std::nullopt;
}

Statement StatementReader::ReadStatement(Register reg, const Token& name, const Token& op, Token& after)
{
    Statement s;
    s.reg = reg;
    s.op = op.text;
    s.form = !name.active ? AssignmentForm::Disabled
             : op.text == "=" ? AssignmentForm::Plain
                              : AssignmentForm::Compound;
    right_.clear();
    std::size_t rightTokens = 0;
    Token t = lexer_.Next();
    while (t.kind != TokenKind::End &&
           !(t.kind == TokenKind::Punctuator && (t.text == ";" || t.text == "{" || t.text == "}"))) {
        // The right side is kept as text; its tokens only as far as a
        // value could be read from them.
        if (rightTokens < kLongestExpression) {
            right_.push_back(t);
        } else if (rightTokens == kLongestExpression) {
            // Token 257 empties the buffer, so a cut-off expression is not evaluated; the text
            // still grows to its full length.
            right_.clear();
        }
        ++rightTokens;
        AppendToRightSide(s, t);
        t = lexer_.Next();
    }
    work_ += rightTokens;
    s.terminated = t.kind == TokenKind::Punctuator && t.text == ";";
    s.rightTokens = rightTokens;
    s.span.begin = name.offset;
    s.span.line = name.line;
    // With an empty right side lastRight_ may still hold an earlier statement's token, so the
    // operator ends the span instead.
    const Token& last = s.terminated ? t : (rightTokens == 0 ? op : lastRight_);
    s.span.end = last.offset + last.text.size();
    s.span.lastLine = last.line;
    if (s.terminated) {
        // This read must come before FirstComment(): it is what moves the lexer past the comment.
        after = lexer_.Next();
        // The comment after the ';' has been passed over, unless another
        // token stands before it on the line.
        const LineComment& comment = lexer_.FirstComment();
        if (comment.line == s.span.lastLine && comment.begin > t.offset) {
            s.span.commentBegin = comment.begin;
            s.span.commentEnd = comment.end;
            s.comment = text_.substr(comment.begin + 2, comment.end - comment.begin - 2);
        }
    } else {
        after = t;
    }
    if (s.form != AssignmentForm::Compound && s.terminated && rightTokens > 0) {
        s.value = rightTokens > kLongestExpression ? ValueOutcome(ValueFault{ProblemKind::NotConstant, {}})
                                                   : EvaluateConstant(right_);
    }
    return s;
}

void StatementReader::AppendToRightSide(Statement& s, const Token& t)
{
    // Tokens that touch stay joined: `0x10|2` is kept as it is, while `1   +2` becomes `1 +2`.
    if (!s.rightSide.empty() && t.offset != lastRight_.offset + lastRight_.text.size())
        s.rightSide += ' ';
    s.rightSide += t.text;
    lastRight_ = t;
}

}  // namespace quorvel
