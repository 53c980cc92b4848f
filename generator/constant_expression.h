// The value of a register statement's right side: C integer literals, and
// constant expressions of them as the processor's C compiler takes them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

#include "generator/c_lexer.h"
#include "generator/decode.h"

namespace quorvel {

// A value read from a right side, or why none is.
struct ValueFault {
    ProblemKind kind;
    std::string_view text;  // InvalidLiteral: the literal; NameInValue: the name
};
using ValueOutcome = std::variant<std::uint16_t, ValueFault>;

// The value of the tokens of a right side (the ';' not among them). A name
// among them is NameInValue, an '=' or a compound assignment
// ChainedAssignment, whatever else is no constant expression NotConstant.
ValueOutcome EvaluateConstant(std::span<const c_lexer::Token> tokens);

}  // namespace quorvel
