// The code reader: register statements read in one linear pass
// (StatementReader), and what each means on its page (Reader). The two are
// one pass over the same registers, which is why they share this file; the
// C tokens they read are in c_lexer.h.
#include "generator/decode.h"

#include <algorithm>
#include <array>
#include <limits>
#include <span>
#include <variant>

#include "generator/c_lexer.h"
#include "generator/code_area.h"
#include "generator/format.h"
#include "generator/generators.h"
#include "generator/reload.h"

namespace quorvel {
namespace {

// The C tokens, in generator/c_lexer.h.
using namespace c_lexer;

// ---- integer literals ---------------------------------------------------------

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

// ---- constant expressions of literals ---------------------------------------------

// A value read from a right side, or why none is.
struct ValueFault {
    ProblemKind kind;
    std::string_view text;  // InvalidLiteral: the literal; NameInValue: the name
};
using ValueOutcome = std::variant<std::uint16_t, ValueFault>;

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

// ---- names ------------------------------------------------------------------------

std::optional<Register> RegisterNamed(std::string_view name)
{
    for (const RegisterInfo& info : kRegisters) {
        if (info.name == name)
            return info.id;
    }
    return std::nullopt;
}


// ---- the reload line's comment ----------------------------------------------------

// The comment of a reload line as the timer generator writes it, split
// around the wanted frequency: reading the frequency back cannot drift from
// writing it.
struct CommentAround {
    std::string before;  // "T0频率设置为："
    std::string after;   // "Hz"
};

CommentAround ReloadCommentAround(TimerId t)
{
    static constexpr std::string_view kMark = "\xEF\xBF\xBF";  // U+FFFF, a noncharacter: in no real comment
    TimerSettings s;
    s.timer = t;
    s.source = 0;
    s.reload = ComputedReload{0, 0, std::string(kMark)};
    StringCodeArea area;
    GenerateTimerCode(s, true, area);
    const std::string& text = area.Text();
    const std::size_t lineStart = text.find(kLineBreak) + kLineBreak.size();
    const std::size_t commentStart = text.find("//", lineStart) + 2;
    const std::size_t mark = text.find(kMark, commentStart);
    std::size_t lineEnd = text.find(kLineBreak, mark);
    if (lineEnd == std::string::npos)
        lineEnd = text.size();
    const std::size_t afterMark = mark + kMark.size();
    return {text.substr(commentStart, mark - commentStart), text.substr(afterMark, lineEnd - afterMark)};
}

// The wanted frequency that `comment` names, if it has the reload line's shape.
std::optional<std::string> FrequencyOfComment(TimerId t, std::string_view comment)
{
    static const std::array<CommentAround, 2> kAround = {ReloadCommentAround(TimerId::T0),
                                                        ReloadCommentAround(TimerId::T1)};
    const CommentAround& around = kAround[static_cast<std::size_t>(t)];
    while (!comment.empty() && (comment.back() == ' ' || comment.back() == '\t'))
        comment.remove_suffix(1);
    if (comment.size() < around.before.size() + around.after.size() || !comment.starts_with(around.before) ||
        !comment.ends_with(around.after))
        return std::nullopt;
    return std::string(
        comment.substr(around.before.size(), comment.size() - around.before.size() - around.after.size()));
}

// ---- reading the statements -------------------------------------------------------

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
    // the pages, and onWhole(const Token& name, TimerId) for each assignment
    // to a whole timer control register, in the order of the text.
    template <class OnStatement, class OnWhole>
    void Read(OnStatement onStatement, OnWhole onWhole)
    {
        Token previous;
        Token token = lexer_.Next();
        while (token.kind != TokenKind::End) {
            const bool member =
                previous.kind == TokenKind::Punctuator && (previous.text == "." || previous.text == "->");
            if (token.kind != TokenKind::Identifier || member) {
                previous = token;
                token = lexer_.Next();
                continue;
            }
            const Token op = lexer_.Next();
            const bool assigns = op.kind == TokenKind::Punctuator && (op.text == "=" || IsCompoundAssignment(op.text));
            if (assigns) {
                if (const auto reg = RegisterNamed(token.text)) {
                    Token after;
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

    const Lexer& Lexed() const { return lexer_; }

private:
    // `name op ...`: the right side runs to the ';' (or to a brace, or the
    // end). `after` is the token after the ';', or the brace or end.
    Statement ReadStatement(Register reg, const Token& name, const Token& op, Token& after)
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
        const Token& last = s.terminated ? t : (rightTokens == 0 ? op : lastRight_);
        s.span.end = last.offset + last.text.size();
        s.span.lastLine = last.line;
        if (s.terminated) {
            after = lexer_.Next();
            // The comment after the ';' has been passed over, unless another
            // token stands before it on the line.
            const LineComment& comment = lexer_.LastComment();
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
                                                       : ConstantExpression(right_).Evaluate();
        }
        return s;
    }

    // Blanks and comments between tokens become one space.
    void AppendToRightSide(Statement& s, const Token& t)
    {
        if (!s.rightSide.empty() && t.offset != lastRight_.offset + lastRight_.text.size())
            s.rightSide += ' ';
        s.rightSide += t.text;
        lastRight_ = t;
    }

    // A right side of more tokens than this is taken for no value a page
    // could have written, and not evaluated.
    static constexpr std::size_t kLongestExpression = 256;

    std::string_view text_;
    Lexer lexer_;
    std::uint64_t& work_;
    std::vector<Token> right_;  // the right side of the statement being read
    Token lastRight_;           // its last token
};

// At most one problem of a kind for a line, and a count of the others:
// problems come in the order of their lines.
class ProblemFilter {
public:
    ProblemFilter(DecodeSink& sink, DecodeCounts& counts) : sink_(sink), counts_(counts) {}

    void Add(Problem problem)
    {
        if (problem.line != line_)
            Flush();
        line_ = problem.line;
        for (Problem& p : pending_) {
            if (p.kind == problem.kind) {
                ++p.more;
                return;
            }
        }
        pending_.push_back(std::move(problem));
    }

    void Flush()
    {
        for (const Problem& p : pending_) {
            ++counts_.problems;
            sink_.OnProblem(p);
        }
        pending_.clear();
    }

private:
    DecodeSink& sink_;
    DecodeCounts& counts_;
    LineNumber line_ = -1;
    std::vector<Problem> pending_;
};

std::string_view Name(Register reg) { return Info(reg).name; }

Problem ProblemAt(ProblemKind kind, LineNumber line, std::optional<Register> reg = std::nullopt, std::string name = {})
{
    Problem p;
    p.kind = kind;
    p.reg = reg;
    p.name = std::move(name);
    p.line = line;
    return p;
}

class Reader {
public:
    Reader(std::string_view text, const DecodeContext& context, DecodeSink& sink)
        : text_(text), context_(context), sink_(sink), problems_(sink, summary_.counts), adc_(context.adc)
    {
    }

    DecodeSummary Run()
    {
        FirstReading();
        if (summary_.counts.assignments == 0)
            problems_.Add(ProblemAt(ProblemKind::NoAssignment, 0));
        SecondReading();
        KeepPagesWithoutProblems();
        return std::move(summary_);
    }

private:
    std::size_t Index(Register reg) const { return static_cast<std::size_t>(reg); }

    // The last value of every register, and how often each is assigned.
    void FirstReading()
    {
        std::uint64_t work = 0;
        StatementReader reader(text_, work);
        reader.Read(
            [this](const Statement& s) {
                if (s.form == AssignmentForm::Disabled)
                    return;
                const std::size_t r = Index(s.reg);
                ++summary_.counts.assignments;
                ++count_[r];
                lastLine_[r] = s.span.line;
                const std::uint16_t* value = s.value ? std::get_if<std::uint16_t>(&*s.value) : nullptr;
                known_[r] = value ? std::optional<std::uint16_t>(*value) : std::nullopt;
            },
            [](const Token&, TimerId) {});
        summary_.counts.tokens += work;
    }

    void SecondReading()
    {
        std::uint64_t work = 0;
        StatementReader reader(text_, work);
        DecodeCounts& counts = summary_.counts;
        reader.Read([this, &counts](Statement& s) { Tell(s, counts); },
                    [this](const Token& name, TimerId timer) {
                        const Register control = timer::ControlRegister(timer);
                        blocked_[Index(control)] = true;
                        problems_.Add(ProblemAt(ProblemKind::WholeTimerRegister, name.line, control, std::string(name.text)));
                    });
        summary_.counts.tokens += work;
        if (const auto line = reader.Lexed().UnterminatedComment())
            problems_.Add(ProblemAt(ProblemKind::UnterminatedComment, *line));
        if (const auto line = reader.Lexed().UnterminatedDisabled())
            problems_.Add(ProblemAt(ProblemKind::UnterminatedDisabled, *line));
        problems_.Flush();
    }

    void Tell(Statement& s, DecodeCounts& counts)
    {
        Assignment a;
        a.reg = s.reg;
        a.form = s.form;
        a.op = std::string(s.op);
        a.span = s.span;
        a.line = s.span.line;
        a.rightSide = std::move(s.rightSide);
        if (s.comment)
            a.comment = std::string(*s.comment);
        if (s.value) {
            if (const auto* value = std::get_if<std::uint16_t>(&*s.value))
                a.value = *value;
        }
        if (s.form == AssignmentForm::Disabled) {
            ++counts.disabled;
            sink_.OnAssignment(a);
            return;
        }
        const std::size_t r = Index(s.reg);
        a.ordinal = ++seen_[r];
        a.assignmentsOfRegister = count_[r];
        a.takenLine = lastLine_[r];

        current_ = &a;
        statementProblem_ = false;
        if (s.form == AssignmentForm::Compound) {
            Report(ProblemKind::CompoundAssignment, std::string(s.op));
        } else if (!s.terminated) {
            Report(ProblemKind::NotTerminated);
        } else if (s.rightTokens == 0) {
            Report(ProblemKind::NoValue);
        } else if (const auto* fault = std::get_if<ValueFault>(&*s.value)) {
            Problem p = Made(fault->kind, Excerpt(fault->kind == ProblemKind::InvalidLiteral ? fault->text
                                                                                             : std::string_view(a.rightSide)));
            if (fault->kind == ProblemKind::NameInValue)
                p.word = Excerpt(fault->text);
            Add(std::move(p));
        } else {
            Read(a, *a.value);
        }
        if (!statementProblem_) {
            ++counts.readable;
            a.read = true;
        }
        current_ = nullptr;
        sink_.OnAssignment(a);
    }

    Problem Made(ProblemKind kind, std::string text = {}) const
    {
        Problem p = ProblemAt(kind, current_->line, current_->reg, std::string(Name(current_->reg)));
        p.text = std::move(text);
        return p;
    }

    void Add(Problem p)
    {
        statementProblem_ = true;
        if (current_->Taken())
            blocked_[Index(current_->reg)] = true;
        problems_.Add(std::move(p));
    }

    void Report(ProblemKind kind, std::string text = {}) { Add(Made(kind, std::move(text))); }

    void ReportValue(ProblemKind kind, std::uint32_t value)
    {
        Problem p = Made(kind);
        p.value = value;
        Add(std::move(p));
    }

    std::optional<std::uint16_t> Known(Register reg) const { return known_[Index(reg)]; }
    bool Assigned(Register reg) const { return count_[Index(reg)] > 0; }

    void Read(Assignment& a, std::uint16_t value)
    {
        switch (a.reg) {
        case Register::OscUnit:
            if (ReadFields(a, value, clock_, kClockFields))
                CheckSleepOption();
            break;
        case Register::TimebaseCtrl:
            ReadFields(a, value, timebase_, kTimebaseFields);
            break;
        case Register::T0Ctrl:
        case Register::T1Ctrl:
            ReadTimerControl(a, value);
            break;
        case Register::T0:
        case Register::T1:
            ReadReload(a, value);
            break;
        case Register::Pwm0:
        case Register::Pwm1:
            ReadPwm(a, value);
            break;
        case Register::AdCtrl:
        case Register::AdmuxCtrl:
        case Register::DaCtrl:
            ReadFields(a, value, adc_, kAdcFields);
            break;
        case Register::IntCtrl:
            ReadInterrupts(a, value);
            break;
        }
    }

    // Every row of the register, read back from its bits. False when a bit
    // or a field has no meaning on the page.
    template <class Record, std::size_t N>
    bool ReadFields(Assignment& a, std::uint16_t value, Record& record, const std::array<Field<Record>, N>& fields)
    {
        bool ok = true;
        const std::uint16_t fixed = Info(a.reg).fixedBits;
        std::uint16_t meant = fixed;
        for (const Field<Record>& field : fields) {
            if (field.setting->reg == a.reg)
                meant = static_cast<std::uint16_t>(meant | field.setting->mask);
        }
        if (const std::uint16_t stray = static_cast<std::uint16_t>(value & ~meant); stray != 0) {
            ok = false;
            ReportValue(ProblemKind::StrayBits, stray);
        }
        if (const std::uint16_t missing = static_cast<std::uint16_t>(fixed & ~value); missing != 0) {
            ok = false;
            ReportValue(ProblemKind::MissingFixedBits, missing);
        }
        for (const Field<Record>& field : fields) {
            const Setting& setting = *field.setting;
            if (setting.reg != a.reg)
                continue;
            const auto bits = static_cast<std::uint16_t>(value & setting.mask);
            if (const auto choice = setting.ChoiceOfBits(bits)) {
                a.settings.push_back({&setting, *choice});
                field.Set(record, *choice);
            } else {
                ok = false;
                Problem p = Made(ProblemKind::NoChoice);
                p.setting = &setting;
                p.value = static_cast<std::uint32_t>(bits >> setting.shift);
                Add(std::move(p));
            }
        }
        return ok;
    }

    // The window checks "睡眠时时钟仍工作" on every change of the CPU clock
    // and lets the user clear it only for "停止（睡眠状态）".
    void CheckSleepOption()
    {
        if (clock_.SleepOptionOffered() || clock_.clockRunsInSleep)
            return;
        Report(ProblemKind::SleepOptionCleared);
    }

    void ReadTimerControl(Assignment& a, std::uint16_t value)
    {
        const TimerId t = timer::TimerOfRegister(a.reg);
        a.settings.push_back({&timer::kTimer, timer::ChoiceOfTimer(t)});
        TimerSettings& record = timers_[static_cast<std::size_t>(t)];
        record.timer = t;
        TakeCalculatorInputs(record);
        a.source = timer::SourceIndexOfValue(t, value);
        if (a.source)
            record.source = *a.source;
        else
            ReportValue(ProblemKind::NoTimerSource, value);
    }

    // T0, T1 and PWM0, PWM1 mean something on the page only with the clock
    // source: the page is set from its control register.
    bool NeedsControl(const Assignment& a)
    {
        if (Assigned(timer::ControlRegister(timer::TimerOfRegister(a.reg))))
            return true;
        Report(ProblemKind::NeedsControl);
        return false;
    }

    // The PLL choice and the stored timebase value the page's calculator reads
    // after the code so far: those its OSC_Unit and Timebase_Ctrl statements
    // set, else the context's.
    std::optional<int> PllOfCode() const
    {
        const auto osc = Known(Register::OscUnit);
        return osc ? clock::kPll.ChoiceOfBits(static_cast<std::uint16_t>(*osc & clock::kPll.mask)) : std::nullopt;
    }
    void TakeCalculatorInputs(ReloadInputs& inputs) const
    {
        inputs.pll = PllOfCode().value_or(context_.pll);
        inputs.storedTimebaseCtrl = Known(Register::TimebaseCtrl).value_or(context_.storedTimebaseCtrl);
    }

    void ReadReload(Assignment& a, std::uint16_t value)
    {
        const TimerId t = timer::TimerOfRegister(a.reg);
        ReloadMeaning meaning;
        const bool controlled = NeedsControl(a);
        const auto control = Known(timer::ControlRegister(t));
        if (control)
            meaning.source = timer::SourceIndexOfValue(t, *control);
        // The calculator's inputs as the page would hold them after this code.
        TimerSettings& record = timers_[static_cast<std::size_t>(t)];
        TakeCalculatorInputs(record);
        if (meaning.source) {
            record.timer = t;
            record.source = *meaning.source;
            const timer::TimerSource& source = record.Source();
            if (source.clock == timer::SourceClock::FoscHalf || source.clock == timer::SourceClock::Fosc256) {
                meaning.pllOrigin = PllOfCode() ? Origin::Code : Origin::Context;
                meaning.pll = record.pll;
            } else if (source.clock == timer::SourceClock::Timebase) {
                meaning.timebaseOrigin = Known(Register::TimebaseCtrl) ? Origin::Code : Origin::Context;
                meaning.storedTimebaseCtrl = record.storedTimebaseCtrl;
            }
            meaning.clock = record.Clock();
            if (const std::optional<Reload> reload = ReloadOfValue(record, value))
                meaning.frequency = reload->actualFrequency;
            else if (controlled) {
                Problem p = Made(ProblemKind::NoSourceFrequency);
                p.source = *meaning.source;
                Add(std::move(p));
            }
        }
        if (a.comment)
            meaning.commentFrequency = FrequencyOfComment(t, *a.comment);
        if (meaning.commentFrequency && meaning.clock) {
            ReloadInputs asCommented = record;
            asCommented.wanted = *meaning.commentFrequency;
            const auto computed = ComputeReload(asCommented);
            if (const auto* explained = std::get_if<ReloadExplanation>(&computed))
                meaning.commentGives = explained->reload.value;
            meaning.commentAgrees = meaning.commentGives == value;
        }
        // Edit1 shows the wanted frequency only where it gives this reload, and
        // never a text the generator would refuse to write.
        const bool takesWanted =
            meaning.commentAgrees && !CodeTextError(timer::kWantedCaption, *meaning.commentFrequency);
        record.wanted = takesWanted ? *meaning.commentFrequency : std::string();
        record.reload = ComputedReload{value, meaning.frequency.value_or(0), record.wanted};
        a.reload = std::move(meaning);
    }

    void ReadPwm(Assignment& a, std::uint16_t value)
    {
        NeedsControl(a);
        if (value > timer::kPwmMax) {
            ReportValue(ProblemKind::PwmAboveMax, value);
            return;
        }
        a.pwm = value;
        TimerSettings& record = timers_[static_cast<std::size_t>(timer::TimerOfRegister(a.reg))];
        record.pwmWanted = true;
        record.pwmText = std::to_string(value);
    }

    void ReadInterrupts(Assignment& a, std::uint16_t value)
    {
        for (const interrupt::Source& box : interrupt::kSources) {
            if ((value >> box.bit) & 1u) {
                a.interrupts.push_back(&box);
                interrupt_.enabled[static_cast<std::size_t>(box.bit)] = true;
            }
        }
        const auto needed = interrupt::HandlersNeeded(value);
        for (std::size_t h = 0; h < needed.size(); ++h) {
            if (needed[h])
                a.handlers.push_back(interrupt::kHandlers[h]);
        }
    }

    // A page is set only when its registers appear and the last assignment
    // to each reads without a problem.
    template <class Record>
    void Keep(std::optional<Record>& out, const Record& record, std::span<const Register> registers)
    {
        bool assigned = false;
        for (const Register reg : registers) {
            assigned = assigned || Assigned(reg);
            if (blocked_[Index(reg)])
                return;
        }
        if (assigned)
            out = record;
    }

    void KeepPagesWithoutProblems()
    {
        DecodedPages& pages = summary_.pages;
        Keep(pages.clock, clock_, PageRegisters(PageId::Clock));
        Keep(pages.timebase, timebase_, PageRegisters(PageId::Timebase));
        for (const TimerId t : {TimerId::T0, TimerId::T1}) {
            // The timer page's registers of this timer only.
            const std::array<Register, 3> registers = {timer::ControlRegister(t), timer::ReloadRegister(t),
                                                       timer::PwmRegister(t)};
            Keep(pages.timers[static_cast<std::size_t>(t)], timers_[static_cast<std::size_t>(t)], registers);
        }
        Keep(pages.adc, adc_, PageRegisters(PageId::Adc));
        Keep(pages.interrupt, interrupt_, PageRegisters(PageId::Interrupt));
    }

    template <class T>
    using PerRegister = std::array<T, kRegisters.size()>;

    std::string_view text_;
    const DecodeContext& context_;
    DecodeSink& sink_;
    DecodeSummary summary_;
    ProblemFilter problems_;

    // From the first reading: how often each register is assigned, the line
    // of its last assignment, and the value of that one when it has one.
    PerRegister<std::uint64_t> count_{};
    PerRegister<LineNumber> lastLine_{};
    PerRegister<std::optional<std::uint16_t>> known_{};
    // From the second: how many assignments of each were read so far, and
    // whether its page cannot be set.
    PerRegister<std::uint64_t> seen_{};
    PerRegister<bool> blocked_{};

    const Assignment* current_ = nullptr;  // the statement being read
    bool statementProblem_ = false;        // it has a problem

    ClockSettings clock_;
    TimebaseSettings timebase_;
    std::array<TimerSettings, 2> timers_;
    AdcSettings adc_;  // fields of registers the code does not assign stay as the context has them
    InterruptSettings interrupt_;
};

// Keeps everything.
class Collector final : public DecodeSink {
public:
    explicit Collector(DecodeResult& result) : result_(result) {}
    void OnAssignment(const Assignment& assignment) override { result_.assignments.push_back(assignment); }
    void OnProblem(const Problem& problem) override
    {
        // In the order of the lines: only an unterminated "#if 0" comes late.
        const auto at = std::upper_bound(result_.problems.begin(), result_.problems.end(), problem.line,
                                         [](LineNumber line, const Problem& p) { return line < p.line; });
        result_.problems.insert(at, problem);
    }

private:
    DecodeResult& result_;
};

}  // namespace

// The window and quorvel-gen read GBK as UTF-8 first.
std::string Excerpt(std::string_view text)
{
    if (text.size() <= kProblemTextBytes)
        return std::string(text);
    std::size_t cut = kProblemTextBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + "…";
}

DecodeSummary DecodeRegisterCode(std::string_view text, const DecodeContext& context, DecodeSink& sink)
{
    return Reader(text, context, sink).Run();
}

DecodeResult DecodeRegisterCode(std::string_view text, const DecodeContext& context)
{
    DecodeResult result;
    Collector collector(result);
    DecodeSummary summary = DecodeRegisterCode(text, context, collector);
    static_cast<DecodedPages&>(result) = std::move(summary.pages);
    result.counts = summary.counts;
    return result;
}

std::vector<PageSettings> PagesFound(const DecodedPages& result)
{
    std::vector<PageSettings> pages;
    if (result.clock)
        pages.emplace_back(*result.clock);
    if (result.timebase)
        pages.emplace_back(*result.timebase);
    for (const auto& t : result.timers) {
        if (t)
            pages.emplace_back(*t);
    }
    if (result.adc)
        pages.emplace_back(*result.adc);
    if (result.interrupt)
        pages.emplace_back(*result.interrupt);
    return pages;
}

}  // namespace quorvel
