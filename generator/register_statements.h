// Where the register statements of a C text stand, as byte spans: what the
// firmware updater replaces in place. The text is read through the code
// reader's own tokens (c_lexer.h): comments, string and character literals
// and preprocessor lines are read over, and the lines `#if 0` (or the
// `#else` of `#if 1`) leaves out of the program are known, exactly as the
// code reader has them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "generator/page_model.h"

namespace quorvel {

struct RegisterStatement {
    enum class Form {
        Literal,       // NAME = one number token;
        Expression,    // NAME = anything else;
        Compound,      // NAME |= ...; and the other compound assignments
        Unterminated,  // no ';' before a brace or the end of the text
    };

    Register reg;
    Form form = Form::Literal;
    std::int64_t line = 0;      // 1-based, the line of the name
    std::int64_t lastLine = 0;  // the line of the ';' (of the last byte read for an unterminated one)
    std::size_t begin = 0;      // the name's first byte
    std::size_t end = 0;        // past the ';'
    // After the ';', up to the line's break: blanks and at most one comment
    // that ends on this line. When other code follows, the trail is empty
    // (trailBegin == trailEnd == end) and codeFollows is set.
    std::size_t trailBegin = 0;
    std::size_t trailEnd = 0;
    bool comment = false;      // the trail holds a comment
    // The trail's line comment ends in a lone backslash: the compiler takes
    // the next line into it, which a changed comment, a removed line or a
    // line added after it would change.
    bool commentContinues = false;
    bool codeFollows = false;  // other code stands after the ';' on its line
    bool inDeadCode = false;   // between #if 0 and its #else, #elif or #endif
    // What the code around needs of the statement, by what comes before it:
    // Own, the text's start, ';', '{' or '}': nothing, it may go or have a
    // line after it. Labelled, a label's or a case's ':': the label needs a
    // statement after it. Needed: the whole body of an if, else, for, while
    // or do written without braces, or a part of a for's header, which
    // neither can be taken out nor have a line after it.
    enum class Standing { Own, Labelled, Needed };
    Standing standing = Standing::Own;
    // Inside the span of an earlier statement (the T1 of T0 = T1 = 5;), where
    // the code reader reads one statement only, the outer one.
    bool inside = false;
    std::string_view op;       // "=", "|=", ...
    std::string_view rightSide;  // the bytes between the operator and the ';', as written
};

// Every assignment to a register the pages write, in the order of the text.
// A member that shares a register's name (s.T0 = 1, p->T0 = 1) is none.
// With `gbk` the text is read as GBK: a character's second byte is part of
// the character, even where it is an ASCII letter or a backslash. Otherwise
// it is UTF-8, and a leading BOM is no part of the first line.
std::vector<RegisterStatement> FindRegisterStatements(std::string_view text, bool gbk = false);

// The functions that code outside comments, literals and left-out lines
// names before a '(': declarations, definitions and calls.
std::set<std::string, std::less<>> NamedFunctions(std::string_view text, bool gbk = false);

// Where line `line` (1-based) of `text` starts, and where its content ends
// (before "\r\n" or "\n"), and past its break.
struct LineSpan {
    std::size_t begin = 0;
    std::size_t contentEnd = 0;
    std::size_t end = 0;
};
LineSpan LineAt(std::string_view text, std::size_t anyOffsetInLine);

}  // namespace quorvel
