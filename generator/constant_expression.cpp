#include "generator/constant_expression.h"

#include <limits>
#include <optional>

namespace quorvel {
namespace {

using namespace c_lexer;

enum class LiteralFault { NotInteger, TooLarge };

// Hexadecimal (0x, 0X), octal (a leading 0) or decimal, with an optional
// suffix of u and l or ll in either order.
std::variant<std::uint64_t, LiteralFault> ParseIntegerLiteral(std::string_view token)
{
    std::size_t suffixLength = 0;
    while (suffixLength < token.size()) {
        const char c = token[token.size() - 1 - suffixLength];
        if (c != 'u' && c != 'U' && c != 'l' && c != 'L')
            break;
        ++suffixLength;
    }
    const std::string_view suffix = token.substr(token.size() - suffixLength);
    static constexpr std::string_view kSuffixes[] = {
        "",    "u",   "U",   "l",   "L",   "ul",  "uL",  "Ul",  "UL",  "lu",  "lU",  "Lu",
        "LU",  "ll",  "LL",  "ull", "uLL", "Ull", "ULL", "llu", "llU", "LLu", "LLU"};
    bool suffixValid = false;
    for (std::string_view s : kSuffixes)
        suffixValid = suffixValid || suffix == s;
    if (!suffixValid)
        return LiteralFault::NotInteger;

    std::string_view digits = token.substr(0, token.size() - suffixLength);
    unsigned base = 10;
    if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    } else if (!digits.empty() && digits[0] == '0') {
        base = 8;
    }
    if (digits.empty())
        return LiteralFault::NotInteger;

    std::uint64_t value = 0;
    bool tooLarge = false;
    for (const char c : digits) {
        unsigned digit = 0;
        if (IsDigit(c))
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return LiteralFault::NotInteger;
        if (digit >= base)
            return LiteralFault::NotInteger;
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / base)
            tooLarge = true;
        else
            value = value * base + digit;
    }
    if (tooLarge)
        return LiteralFault::TooLarge;
    return value;
}

// The right side as the processor's 16-bit arithmetic takes it: | ^ & << >>
// + - ~ and parentheses over integer literals. Every value on the way must
// fit in 16 bits (~ gives the 16-bit complement), for a value that does not
// is no register value the page could mean.
class ConstantExpression {
public:
    explicit ConstantExpression(std::span<const Token> tokens) : tokens_(tokens) {}

    ValueOutcome Evaluate()
    {
        for (const Token& t : tokens_) {
            if (t.kind == TokenKind::Punctuator && (t.text == "=" || IsCompoundAssignment(t.text)))
                return ValueFault{ProblemKind::ChainedAssignment, {}};
        }
        for (const Token& t : tokens_) {
            if (t.kind == TokenKind::Identifier)
                return ValueFault{ProblemKind::NameInValue, t.text};
        }
        const std::optional<std::uint64_t> value = Or();
        if (fault_)
            return *fault_;
        if (!value || at_ != tokens_.size())
            return ValueFault{ProblemKind::NotConstant, {}};
        return static_cast<std::uint16_t>(*value);
    }

private:
    // Deeper nesting than this is taken for no expression a register is set with.
    static constexpr int kDeepest = 200;

    bool At(std::string_view punctuator) const
    {
        return at_ < tokens_.size() && tokens_[at_].kind == TokenKind::Punctuator && tokens_[at_].text == punctuator;
    }

    std::optional<std::uint64_t> Checked(std::uint64_t value)
    {
        if (value > 0xFFFF) {
            Fail({ProblemKind::TooLarge, {}});
            return std::nullopt;
        }
        return value;
    }

    void Fail(ValueFault fault)
    {
        if (!fault_)
            fault_ = fault;
    }

    template <class Operand, class Apply>
    std::optional<std::uint64_t> Binary(std::initializer_list<std::string_view> ops, Operand operand, Apply apply)
    {
        std::optional<std::uint64_t> left = (this->*operand)();
        while (left) {
            std::string_view op;
            for (std::string_view candidate : ops)
                op = op.empty() && At(candidate) ? candidate : op;
            if (op.empty())
                break;
            ++at_;
            const std::optional<std::uint64_t> right = (this->*operand)();
            if (!right)
                return std::nullopt;
            const std::optional<std::uint64_t> combined = apply(op, *left, *right);
            if (!combined) {
                Fail({ProblemKind::TooLarge, {}});
                return std::nullopt;
            }
            left = Checked(*combined);
        }
        return left;
    }

    std::optional<std::uint64_t> Or()
    {
        return Binary({"|"}, &ConstantExpression::Xor,
                      [](std::string_view, std::uint64_t a, std::uint64_t b) -> std::optional<std::uint64_t> { return a | b; });
    }
    std::optional<std::uint64_t> Xor()
    {
        return Binary({"^"}, &ConstantExpression::And,
                      [](std::string_view, std::uint64_t a, std::uint64_t b) -> std::optional<std::uint64_t> { return a ^ b; });
    }
    std::optional<std::uint64_t> And()
    {
        return Binary({"&"}, &ConstantExpression::Shift,
                      [](std::string_view, std::uint64_t a, std::uint64_t b) -> std::optional<std::uint64_t> { return a & b; });
    }
    std::optional<std::uint64_t> Shift()
    {
        return Binary({"<<", ">>"}, &ConstantExpression::Sum,
                      [](std::string_view op, std::uint64_t a, std::uint64_t b) -> std::optional<std::uint64_t> {
                          if (b >= 16)
                              return a == 0 || op == ">>" ? std::optional<std::uint64_t>(0) : std::nullopt;
                          return op == "<<" ? a << b : a >> b;
                      });
    }
    std::optional<std::uint64_t> Sum()
    {
        return Binary({"+", "-"}, &ConstantExpression::Unary,
                      [](std::string_view op, std::uint64_t a, std::uint64_t b) -> std::optional<std::uint64_t> {
                          if (op == "-")
                              return a >= b ? std::optional<std::uint64_t>(a - b) : std::nullopt;
                          return a + b;
                      });
    }

    std::optional<std::uint64_t> Unary()
    {
        if (++depth_ > kDeepest || at_ >= tokens_.size()) {
            --depth_;
            return std::nullopt;
        }
        std::optional<std::uint64_t> value;
        const Token& t = tokens_[at_];
        if (At("~")) {
            ++at_;
            value = Unary();
            if (value)
                value = ~*value & 0xFFFFu;
        } else if (At("(")) {
            ++at_;
            value = Or();
            if (value && !At(")"))
                value.reset();
            else if (value)
                ++at_;
        } else if (t.kind == TokenKind::Number) {
            ++at_;
            const auto literal = ParseIntegerLiteral(t.text);
            if (const auto* fault = std::get_if<LiteralFault>(&literal))
                Fail({*fault == LiteralFault::NotInteger ? ProblemKind::InvalidLiteral : ProblemKind::TooLarge, t.text});
            else
                value = Checked(std::get<std::uint64_t>(literal));
        }
        --depth_;
        return value;
    }

    std::span<const Token> tokens_;
    std::size_t at_ = 0;
    int depth_ = 0;
    std::optional<ValueFault> fault_;
};

}  // namespace

ValueOutcome EvaluateConstant(std::span<const Token> tokens) { return ConstantExpression(tokens).Evaluate(); }

}  // namespace quorvel
