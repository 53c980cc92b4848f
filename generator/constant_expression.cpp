#include "generator/constant_expression.h"

#include <limits>
#include <optional>

namespace quorvel {
namespace {

using namespace c_lexer;

enum class LiteralFault { NotInteger, TooLarge };

// A literal's value and what its base and suffix allow of its type.
struct IntegerLiteral {
    std::uint64_t value = 0;
    bool decimal = true;
    bool unsignedSuffix = false;  // u or U
    int leastBits = 16;           // 32 with l or L, 64 with ll or LL
};

// Hexadecimal (0x, 0X), octal (a leading 0) or decimal, with an optional
// suffix of u and l or ll in either order.
std::variant<IntegerLiteral, LiteralFault> ParseIntegerLiteral(std::string_view token)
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
    const bool longLong = suffix.find("ll") != std::string_view::npos || suffix.find("LL") != std::string_view::npos;
    const bool isLong = suffix.find_first_of("lL") != std::string_view::npos;
    return IntegerLiteral{value, base == 10, suffix.find_first_of("uU") != std::string_view::npos,
                          longLong ? 64 : isLong ? 32 : 16};
}

// The right side as the processor's C compiler takes it. int is 16 bits,
// long 32 and long long 64 (the typedefs of reg061.h say so); a literal has
// the first type of its list that holds it, and each operator works in the
// type C's usual arithmetic conversions give, so that `65536 - 100` (a long)
// is 0xFF9C and `~0x28u >> 4` is not `~0x28 >> 4`. Where an operation's
// exact result does not fit in its type's width, signed or unsigned (it
// wraps round the type: `0xFFFF + 1`; a shift by the width or more), the
// right side is no value the page could mean, and is refused rather than
// read; one that only crosses into the sign bit is taken as the compiler
// takes it.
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
        const std::optional<Value> value = Or();
        if (fault_)
            return *fault_;
        if (!value || at_ != tokens_.size())
            return ValueFault{ProblemKind::NotConstant, {}};
        // The register takes the value's low 16 bits, as an unsigned int
        // takes it on assignment; a value that fits in 16 bits neither as
        // unsigned nor as signed (`0x10000`) is refused.
        const std::optional<Value> stored = InType(Type{16, false}, ExactOf(*value));
        if (!stored)
            return *fault_;
        return static_cast<std::uint16_t>(stored->u);
    }

private:
    // Deeper nesting than this is taken for no expression a register is set with.
    static constexpr int kDeepest = 200;

    struct Type {
        int bits;  // 16 int, 32 long, 64 long long
        bool isSigned;
        std::uint64_t Max() const
        {
            const std::uint64_t all = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
            return isSigned ? all >> 1 : all;
        }
    };
    // A value of its type: s when the type is signed, u when not.
    struct Value {
        Type type;
        std::int64_t s = 0;
        std::uint64_t u = 0;
    };

    static Value Unsigned(Type type, std::uint64_t u) { return {type, 0, u}; }
    static Value Signed(Type type, std::int64_t s) { return {type, s, 0}; }

    // Its bits in two's complement, as wide as its type.
    static std::uint64_t Bits(const Value& v)
    {
        const std::uint64_t mask = Type{v.type.bits, false}.Max();
        return (v.type.isSigned ? static_cast<std::uint64_t>(v.s) : v.u) & mask;
    }
    // Bits of `type`'s width read back as a value of it.
    static Value FromBits(Type type, std::uint64_t bits)
    {
        if (!type.isSigned)
            return Unsigned(type, bits);
        const std::uint64_t sign = std::uint64_t{1} << (type.bits - 1);
        const std::uint64_t extension = ~Type{type.bits, false}.Max();
        return Signed(type, static_cast<std::int64_t>(bits & sign ? bits | extension : bits));
    }

    // C's usual arithmetic conversions.
    static Type Common(Type a, Type b)
    {
        if (a.isSigned == b.isSigned)
            return a.bits >= b.bits ? a : b;
        const Type& u = a.isSigned ? b : a;
        const Type& s = a.isSigned ? a : b;
        if (u.bits >= s.bits)
            return u;
        return s;  // the wider signed type holds every value of the unsigned one
    }
    static Value Convert(const Value& v, Type to)
    {
        if (!to.isSigned)  // modulo the type's range: a negative value is sign-extended first
            return Unsigned(to, (v.type.isSigned ? static_cast<std::uint64_t>(v.s) : v.u) & to.Max());
        // Only ever to a signed type that holds the value.
        return Signed(to, v.type.isSigned ? v.s : static_cast<std::int64_t>(v.u));
    }

    std::optional<Value> TooLarge()
    {
        Fail({ProblemKind::TooLarge, {}});
        return std::nullopt;
    }
    std::optional<Value> NotConstant()
    {
        Fail({ProblemKind::NotConstant, {}});
        return std::nullopt;
    }

    // A result as arithmetic has it, before the compiler puts it in its type.
    struct Exact {
        bool negative = false;
        std::uint64_t magnitude = 0;
        bool overflow = false;  // beyond 64 bits
    };
    static Exact ExactOf(const Value& v)
    {
        if (!v.type.isSigned)
            return {false, v.u};
        return {v.s < 0, v.s < 0 ? 0 - static_cast<std::uint64_t>(v.s) : static_cast<std::uint64_t>(v.s)};
    }
    static Exact Negated(Exact e) { return {e.magnitude != 0 && !e.negative, e.magnitude, e.overflow}; }
    static Exact Added(Exact a, Exact b)
    {
        if (a.negative == b.negative) {
            const std::uint64_t m = a.magnitude + b.magnitude;
            return {a.negative, m, a.overflow || b.overflow || m < a.magnitude};
        }
        if (a.magnitude >= b.magnitude)
            return {a.negative && a.magnitude != b.magnitude, a.magnitude - b.magnitude, a.overflow || b.overflow};
        return {b.negative, b.magnitude - a.magnitude, a.overflow || b.overflow};
    }
    static Exact Multiplied(Exact a, Exact b)
    {
        const bool overflow = b.magnitude != 0 && a.magnitude > ~std::uint64_t{0} / b.magnitude;
        const std::uint64_t m = a.magnitude * b.magnitude;
        return {m != 0 && a.negative != b.negative, m, overflow};
    }

    // The compiler's value of an exact result in `type`: its low bits, read
    // as the type reads them. Where the result does not fit in the type's
    // width as signed or as unsigned (`0xFFFF + 1`, `0x8000 << 1`) it is
    // refused; a result that only crosses into the sign bit (`1 << 15`, an
    // int) is taken as the compiler takes it.
    std::optional<Value> InType(Type type, Exact e)
    {
        const std::uint64_t all = Type{type.bits, false}.Max();
        const std::uint64_t half = (all >> 1) + 1;
        if (e.overflow || e.magnitude > (e.negative ? half : all))
            return TooLarge();
        return FromBits(type, (e.negative ? 0 - e.magnitude : e.magnitude) & all);
    }

    std::optional<Value> Arithmetic(std::string_view op, const Value& left, const Value& right)
    {
        const Type type = Common(left.type, right.type);
        const Value a = Convert(left, type);
        const Value b = Convert(right, type);
        if (op == "&" || op == "|" || op == "^") {
            const std::uint64_t x = Bits(a), y = Bits(b);
            return FromBits(type, op == "&" ? x & y : op == "|" ? x | y : x ^ y);
        }
        const Exact x = ExactOf(a), y = ExactOf(b);
        if (op == "+")
            return InType(type, Added(x, y));
        if (op == "-")
            return InType(type, Added(x, Negated(y)));
        if (op == "*")
            return InType(type, Multiplied(x, y));
        if (y.magnitude == 0)
            return NotConstant();
        // C divides towards zero; the remainder has the dividend's sign.
        if (op == "/")
            return InType(type, {x.negative != y.negative && x.magnitude >= y.magnitude, x.magnitude / y.magnitude});
        return InType(type, {x.negative && x.magnitude % y.magnitude != 0, x.magnitude % y.magnitude});
    }

    // The shift's type is the left operand's; a count below zero or not
    // below its width has no value in C.
    std::optional<Value> Shift(std::string_view op, const Value& left, const Value& count)
    {
        const Exact n = ExactOf(count);
        if (n.negative)
            return NotConstant();
        const Type type = left.type;
        // `1 << 16` would need more bits; `1 >> 16` has no value at all.
        if (n.magnitude >= static_cast<std::uint64_t>(type.bits))
            return op == "<<" ? TooLarge() : NotConstant();
        if (op == ">>")  // of a negative value arithmetic, as the compiler does it
            return type.isSigned ? Signed(type, left.s >> n.magnitude) : Unsigned(type, left.u >> n.magnitude);
        const Exact x = ExactOf(left);
        const bool overflow = x.magnitude > (~std::uint64_t{0} >> n.magnitude);
        return InType(type, {x.negative, x.magnitude << n.magnitude, overflow});
    }

    bool At(std::string_view punctuator) const
    {
        return at_ < tokens_.size() && tokens_[at_].kind == TokenKind::Punctuator && tokens_[at_].text == punctuator;
    }

    void Fail(ValueFault fault)
    {
        if (!fault_)
            fault_ = fault;
    }

    template <class Operand, class Apply>
    std::optional<Value> Binary(std::initializer_list<std::string_view> ops, Operand operand, Apply apply)
    {
        std::optional<Value> left = (this->*operand)();
        while (left) {
            std::string_view op;
            for (std::string_view candidate : ops)
                op = op.empty() && At(candidate) ? candidate : op;
            if (op.empty())
                break;
            ++at_;
            const std::optional<Value> right = (this->*operand)();
            if (!right)
                return std::nullopt;
            left = (this->*apply)(op, *left, *right);
        }
        return left;
    }

    std::optional<Value> Or() { return Binary({"|"}, &ConstantExpression::Xor, &ConstantExpression::Arithmetic); }
    std::optional<Value> Xor() { return Binary({"^"}, &ConstantExpression::And, &ConstantExpression::Arithmetic); }
    std::optional<Value> And() { return Binary({"&"}, &ConstantExpression::Shifts, &ConstantExpression::Arithmetic); }
    std::optional<Value> Shifts()
    {
        return Binary({"<<", ">>"}, &ConstantExpression::Sum, &ConstantExpression::Shift);
    }
    std::optional<Value> Sum() { return Binary({"+", "-"}, &ConstantExpression::Product, &ConstantExpression::Arithmetic); }
    std::optional<Value> Product()
    {
        return Binary({"*", "/", "%"}, &ConstantExpression::Unary, &ConstantExpression::Arithmetic);
    }

    std::optional<Value> Unary()
    {
        if (++depth_ > kDeepest || at_ >= tokens_.size()) {
            --depth_;
            return std::nullopt;
        }
        std::optional<Value> value;
        const Token& t = tokens_[at_];
        if (At("~") || At("-") || At("+")) {
            const std::string_view op = t.text;
            ++at_;
            value = Unary();
            if (value && op == "~")
                value = FromBits(value->type, ~Bits(*value) & Type{value->type.bits, false}.Max());
            else if (value && op == "-")
                value = InType(value->type, Negated(ExactOf(*value)));
        } else if (At("(")) {
            ++at_;
            value = Or();
            if (value && !At(")"))
                value.reset();
            else if (value)
                ++at_;
        } else if (t.kind == TokenKind::Number) {
            ++at_;
            value = Literal(t.text);
        }
        --depth_;
        return value;
    }

    // A literal with the first type of C's list for its base and suffix that
    // holds it.
    std::optional<Value> Literal(std::string_view text)
    {
        const auto literal = ParseIntegerLiteral(text);
        if (const auto* fault = std::get_if<LiteralFault>(&literal)) {
            Fail({*fault == LiteralFault::NotInteger ? ProblemKind::InvalidLiteral : ProblemKind::TooLarge, text});
            return std::nullopt;
        }
        const IntegerLiteral& l = std::get<IntegerLiteral>(literal);
        for (int bits : {16, 32, 64}) {
            if (bits < l.leastBits)
                continue;
            for (bool isSigned : {true, false}) {
                // A decimal literal without u is signed; with u unsigned.
                if ((isSigned && l.unsignedSuffix) || (!isSigned && l.decimal && !l.unsignedSuffix))
                    continue;
                const Type type{bits, isSigned};
                if (l.value <= type.Max())
                    return isSigned ? Signed(type, static_cast<std::int64_t>(l.value)) : Unsigned(type, l.value);
            }
        }
        Fail({ProblemKind::TooLarge, text});
        return std::nullopt;
    }

    std::span<const Token> tokens_;
    std::size_t at_ = 0;
    int depth_ = 0;
    std::optional<ValueFault> fault_;
};

}  // namespace

ValueOutcome EvaluateConstant(std::span<const Token> tokens) { return ConstantExpression(tokens).Evaluate(); }

}  // namespace quorvel
