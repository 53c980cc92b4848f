#include "generator/decode.h"

#include <array>
#include <initializer_list>
#include <limits>
#include <map>
#include <span>
#include <variant>

#include "generator/code_area.h"
#include "generator/format.h"
#include "generator/generators.h"
#include "generator/reload.h"

namespace quorvel {
namespace {

// ---- reading C text into tokens --------------------------------------------

enum class TokenKind { Identifier, Number, Punctuator, Other };

struct Token {
    TokenKind kind;
    std::string_view text;  // a view into the text read
    int line;
};

struct Scanned {
    std::vector<Token> tokens;
    std::map<int, std::string_view> lineComments;  // line -> bytes after the "//" that ends it
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentifierStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || IsDigit(c); }

// Longest first, so that "<<=" is not read as "<<" and "=".
constexpr std::string_view kPunctuators[] = {
    "<<=", ">>=", "->", "++", "--", "<<", ">>", "<=", ">=", "==", "!=", "&&", "||",
    "+=",  "-=",  "*=", "/=", "%=", "&=", "|=", "^="};

constexpr std::string_view kCompoundAssignments[] = {"+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>="};

bool IsCompoundAssignment(std::string_view op)
{
    for (std::string_view compound : kCompoundAssignments) {
        if (op == compound)
            return true;
    }
    return false;
}

// Comments, string and character literals and preprocessor lines are read
// over, so that a register named in them is not taken for an assignment.
// Bytes of GBK or UTF-8 outside comments and literals become tokens of their
// own, which no rule matches. Lines are counted at LF; a CR is a blank.
Scanned Scan(std::string_view text)
{
    Scanned out;
    const std::size_t n = text.size();
    std::size_t i = 0;
    int line = 1;
    bool lineStart = true;  // only blanks so far on this line

    const auto countLines = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k)
            line += text[k] == '\n' ? 1 : 0;
    };

    while (i < n) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
            lineStart = true;
            continue;
        }
        if (IsBlank(c)) {
            ++i;
            continue;
        }
        if (c == '#' && lineStart) {
            // A directive runs to the end of its line, and on past a backslash
            // that ends one; a macro body is no statement of the program.
            std::size_t k = i;
            while (k < n && text[k] != '\n') {
                if (text[k] == '\\' && (k + 1 < n && text[k + 1] == '\n')) {
                    k += 2;
                    ++line;
                } else if (text[k] == '\\' && k + 2 < n && text[k + 1] == '\r' && text[k + 2] == '\n') {
                    k += 3;
                    ++line;
                } else {
                    ++k;
                }
            }
            i = k;
            continue;
        }
        lineStart = false;
        if (text.compare(i, 2, "//") == 0) {
            std::size_t end = text.find('\n', i);
            if (end == std::string_view::npos)
                end = n;
            std::size_t bodyEnd = end;
            if (bodyEnd > i + 2 && text[bodyEnd - 1] == '\r')
                --bodyEnd;
            out.lineComments.emplace(line, text.substr(i + 2, bodyEnd - (i + 2)));
            i = end;
            continue;
        }
        if (text.compare(i, 2, "/*") == 0) {
            const std::size_t close = text.find("*/", i + 2);
            const std::size_t end = close == std::string_view::npos ? n : close + 2;
            countLines(i, end);
            i = end;
            continue;
        }
        if (c == '"' || c == '\'') {
            // Up to the matching quote, or the end of the line for an unclosed one.
            std::size_t k = i + 1;
            while (k < n && text[k] != c && text[k] != '\n')
                k += text[k] == '\\' && k + 1 < n && text[k + 1] != '\n' ? 2 : 1;
            const std::size_t end = k < n && text[k] == c ? k + 1 : k;
            out.tokens.push_back({TokenKind::Other, text.substr(i, end - i), line});
            i = end;
            continue;
        }
        if (IsIdentifierStart(c)) {
            std::size_t k = i + 1;
            while (k < n && IsIdentifierChar(text[k]))
                ++k;
            out.tokens.push_back({TokenKind::Identifier, text.substr(i, k - i), line});
            i = k;
            continue;
        }
        if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(text[i + 1]))) {
            // A preprocessing number: whatever C would read as one token, valid or not.
            std::size_t k = i + 1;
            while (k < n) {
                const char d = text[k];
                if ((d == '+' || d == '-') && (text[k - 1] == 'e' || text[k - 1] == 'E' || text[k - 1] == 'p' ||
                                               text[k - 1] == 'P')) {
                    ++k;
                } else if (IsIdentifierChar(d) || d == '.') {
                    ++k;
                } else {
                    break;
                }
            }
            out.tokens.push_back({TokenKind::Number, text.substr(i, k - i), line});
            i = k;
            continue;
        }
        std::size_t length = 1;
        for (std::string_view p : kPunctuators) {
            if (text.compare(i, p.size(), p) == 0) {
                length = p.size();
                break;
            }
        }
        const bool ascii = static_cast<unsigned char>(c) < 0x80;
        out.tokens.push_back({ascii ? TokenKind::Punctuator : TokenKind::Other, text.substr(i, length), line});
        i += length;
    }
    return out;
}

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

// ---- names ------------------------------------------------------------------------

std::optional<Register> RegisterNamed(std::string_view name)
{
    for (const RegisterInfo& info : kRegisters) {
        if (info.name == name)
            return info.id;
    }
    return std::nullopt;
}

// Whole-register names of the timer control registers: they hold the source
// field (T0_Ctrl, T1_Ctrl) and the PWM field together, so an assignment to
// one changes what the timer page would read.
struct WholeRegisterName {
    std::string_view name;
    TimerId timer;
};
constexpr WholeRegisterName kWholeTimerControls[] = {{"TA_Ctrl", TimerId::T0}, {"TB_Ctrl", TimerId::T1}};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string_view Name(Register reg) { return Info(reg).name; }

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
    static constexpr std::string_view kMark = "\x01";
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

class Reader {
public:
    Reader(std::string_view text, const DecodeContext& context)
        : scanned_(Scan(text)), context_(context), adc_(context.adc)
    {
    }

    DecodeResult Run()
    {
        FindAssignments();
        FindConflicts();
        for (Assignment& a : result_.assignments) {
            if (a.value)
                Read(a, *a.value);
        }
        KeepPagesWithoutProblems();
        if (result_.assignments.empty())
            result_.problems.push_back({std::nullopt, {}, 0, "no register assignment found"});
        return std::move(result_);
    }

private:
    void Report(Register reg, int line, std::string message)
    {
        result_.problems.push_back({reg, std::string(Name(reg)), line, std::move(message)});
    }

    void FindAssignments()
    {
        const std::vector<Token>& tokens = scanned_.tokens;
        for (std::size_t t = 0; t + 1 < tokens.size(); ++t) {
            const Token& name = tokens[t];
            if (name.kind != TokenKind::Identifier)
                continue;
            // A member of a structure that happens to share the name.
            if (t > 0 && (tokens[t - 1].text == "." || tokens[t - 1].text == "->"))
                continue;
            const Token& op = tokens[t + 1];
            const bool assigns = op.kind == TokenKind::Punctuator && (op.text == "=" || IsCompoundAssignment(op.text));
            if (!assigns)
                continue;
            if (const auto reg = RegisterNamed(name.text)) {
                if (op.text == "=")
                    ReadAssignment(*reg, t);
                else
                    Report(*reg, name.line,
                           Cat({"is changed with ", op.text, ", not set: the value it ends with is not known"}));
                continue;
            }
            for (const WholeRegisterName& whole : kWholeTimerControls) {
                if (whole.name != name.text)
                    continue;
                const Register control = timer::ControlRegister(whole.timer);
                const Register pwm = timer::PwmRegister(whole.timer);
                result_.problems.push_back(
                    {control, std::string(whole.name), name.line,
                     Cat({"writes the whole register that holds ", Name(control), " and ", Name(pwm),
                          "; the timer page reads only ", Name(control), " and ", Name(pwm)})});
            }
        }
    }

    // `NAME = ...`: the right side runs to the ';' (or to a brace, or the end).
    void ReadAssignment(Register reg, std::size_t nameToken)
    {
        const std::vector<Token>& tokens = scanned_.tokens;
        Assignment a;
        a.reg = reg;
        a.line = tokens[nameToken].line;
        std::size_t end = nameToken + 2;
        while (end < tokens.size() && tokens[end].text != ";" && tokens[end].text != "{" && tokens[end].text != "}")
            ++end;
        const bool terminated = end < tokens.size() && tokens[end].text == ";";
        for (std::size_t k = nameToken + 2; k < end; ++k) {
            const Token& previous = tokens[k - 1];
            if (k > nameToken + 2 && tokens[k].text.data() != previous.text.data() + previous.text.size())
                a.rightSide += ' ';
            a.rightSide += tokens[k].text;
        }
        const int lastLine = end < tokens.size() ? tokens[end].line : (end > 0 ? tokens[end - 1].line : a.line);
        if (terminated) {
            if (const auto comment = scanned_.lineComments.find(lastLine); comment != scanned_.lineComments.end())
                a.comment = std::string(comment->second);
        }

        if (!terminated) {
            Report(reg, a.line, "the statement does not end with ';'");
        } else if (end == nameToken + 2) {
            Report(reg, a.line, "has no value");
        } else if (end != nameToken + 3 || tokens[nameToken + 2].kind != TokenKind::Number) {
            Report(reg, a.line, Cat({"is set to ", a.rightSide, ", which is not an integer literal"}));
        } else {
            const auto literal = ParseIntegerLiteral(a.rightSide);
            if (const auto* fault = std::get_if<LiteralFault>(&literal)) {
                if (*fault == LiteralFault::NotInteger)
                    Report(reg, a.line, Cat({a.rightSide, " is not a valid integer literal"}));
                else
                    Report(reg, a.line, Cat({"the value ", a.rightSide, " does not fit in 16 bits"}));
            } else if (const std::uint64_t value = std::get<std::uint64_t>(literal); value > 0xFFFF) {
                Report(reg, a.line, Cat({"the value ", a.rightSide, " does not fit in 16 bits"}));
            } else {
                a.value = static_cast<std::uint16_t>(value);
            }
        }
        result_.assignments.push_back(std::move(a));
    }

    // The same register twice with different values: which one the page
    // should show is not known. The value of a register is known only when
    // every assignment to it is a literal of the same value.
    void FindConflicts()
    {
        for (const RegisterInfo& info : kRegisters) {
            const Assignment* first = nullptr;
            bool known = true;
            for (const Assignment& a : result_.assignments) {
                if (a.reg != info.id)
                    continue;
                known = known && a.value.has_value();
                if (!first) {
                    first = &a;
                    continue;
                }
                if (a.value && first->value && *a.value != *first->value) {
                    known = false;
                    Report(info.id, a.line,
                           Cat({"is set to ", FormatRegisterValue(*a.value), " here and to ",
                                FormatRegisterValue(*first->value), " at line ", std::to_string(first->line),
                                ": which one the page should show is not known"}));
                }
            }
            if (first && known)
                known_[static_cast<std::size_t>(info.id)] = *first->value;
        }
    }

    std::optional<std::uint16_t> Known(Register reg) const { return known_[static_cast<std::size_t>(reg)]; }

    bool Assigned(Register reg) const
    {
        for (const Assignment& a : result_.assignments) {
            if (a.reg == reg)
                return true;
        }
        return false;
    }

    void Read(Assignment& a, std::uint16_t value)
    {
        switch (a.reg) {
        case Register::OscUnit:
            if (ReadFields(a, value, clock_, kClockFields))
                CheckSleepOption(a);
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
            Report(a.reg, a.line,
                   Cat({"bits ", FormatRegisterValue(stray), " are set, which no setting of the page sets"}));
        }
        if (const std::uint16_t missing = static_cast<std::uint16_t>(fixed & ~value); missing != 0) {
            ok = false;
            Report(a.reg, a.line,
                   Cat({"bits ", FormatRegisterValue(missing), " are clear, but the page always sets ",
                        FormatRegisterValue(fixed)}));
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
                Report(a.reg, a.line,
                       Cat({Quoted(setting.caption), " (bits ", FormatRegisterValue(setting.mask), ") holds ",
                            std::to_string(bits >> setting.shift), ", which is none of its ",
                            std::to_string(setting.ChoiceCount()), " choices"}));
            }
        }
        return ok;
    }

    // The window checks "睡眠时时钟仍工作" on every change of the CPU clock
    // and lets the user clear it only for "停止（睡眠状态）".
    void CheckSleepOption(const Assignment& a)
    {
        if (clock_.SleepOptionOffered() || clock_.clockRunsInSleep)
            return;
        Report(a.reg, a.line,
               Cat({Quoted(clock::kSleepRuns.caption), " is clear, but the page offers that choice only with the CPU clock ",
                    Quoted(clock::kCpuClockChoices[clock::kSleepCpuClock].caption), " and checks it for every other"}));
    }

    void ReadTimerControl(Assignment& a, std::uint16_t value)
    {
        const TimerId t = timer::TimerOfRegister(a.reg);
        a.settings.push_back({&timer::kTimer, t == TimerId::T0 ? 0 : 1});
        TimerSettings& record = timers_[static_cast<std::size_t>(t)];
        record.timer = t;
        a.source = timer::SourceIndexOfValue(t, value);
        if (a.source)
            record.source = *a.source;
        else
            Report(a.reg, a.line,
                   Cat({FormatRegisterValue(value), " is the control value of no clock source of ", timer::TimerName(t)}));
    }

    // T0, T1 and PWM0, PWM1 mean something on the page only with the clock
    // source: the page is set from its control register.
    bool NeedsControl(const Assignment& a)
    {
        const Register control = timer::ControlRegister(timer::TimerOfRegister(a.reg));
        if (Assigned(control))
            return true;
        Report(a.reg, a.line,
               Cat({"needs ", Name(control), ": without the clock source the timer page cannot be set"}));
        return false;
    }

    void ReadReload(Assignment& a, std::uint16_t value)
    {
        const TimerId t = timer::TimerOfRegister(a.reg);
        ReloadMeaning meaning;
        const bool controlled = NeedsControl(a);
        const auto control = Known(timer::ControlRegister(t));
        if (control)
            meaning.source = timer::SourceIndexOfValue(t, *control);
        if (meaning.source) {
            const timer::TimerSource& source = timer::SourceAt(t, *meaning.source);
            int pll = context_.pll;
            int storedTimebase = context_.storedTimebaseCtrl;
            if (source.clock == timer::SourceClock::FoscHalf || source.clock == timer::SourceClock::Fosc256) {
                const auto osc = Known(Register::OscUnit);
                const auto choice = osc ? clock::kPll.ChoiceOfBits(static_cast<std::uint16_t>(*osc & clock::kPll.mask))
                                        : std::nullopt;
                meaning.pllOrigin = choice ? Origin::Code : Origin::Context;
                pll = choice.value_or(context_.pll);
                meaning.pll = pll;
            } else if (source.clock == timer::SourceClock::Timebase) {
                const auto timebaseCtrl = Known(Register::TimebaseCtrl);
                meaning.timebaseOrigin = timebaseCtrl ? Origin::Code : Origin::Context;
                storedTimebase = timebaseCtrl ? *timebaseCtrl : context_.storedTimebaseCtrl;
                meaning.storedTimebaseCtrl = storedTimebase;
            }
            meaning.clock = timer::SourceFrequency(source, pll, storedTimebase);
            if (meaning.clock)
                meaning.frequency = *meaning.clock / (65536u - value);
            else if (controlled)
                Report(a.reg, a.line,
                       Cat({"the clock source ", Quoted(source.caption),
                            " has no known frequency, and the page offers no reload for it"}));
        }
        if (a.comment)
            meaning.commentFrequency = FrequencyOfComment(t, *a.comment);
        if (meaning.commentFrequency && meaning.clock) {
            const auto computed = CalculateReload(*meaning.clock, *meaning.commentFrequency);
            if (const Reload* reload = std::get_if<Reload>(&computed))
                meaning.commentGives = reload->value;
            meaning.commentAgrees = meaning.commentGives == value;
        }
        timers_[static_cast<std::size_t>(t)].reload = ComputedReload{
            value, meaning.frequency.value_or(0), meaning.commentAgrees ? *meaning.commentFrequency : std::string()};
        a.reload = std::move(meaning);
    }

    void ReadPwm(Assignment& a, std::uint16_t value)
    {
        NeedsControl(a);
        if (value > timer::kPwmMax) {
            Report(a.reg, a.line,
                   Cat({"the PWM value ", std::to_string(value), " is above ", std::to_string(timer::kPwmMax)}));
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

    // A page is set only when its registers appear and none has a problem.
    template <class Record>
    void Keep(std::optional<Record>& out, const Record& record, std::span<const Register> registers)
    {
        bool assigned = false;
        for (const Register reg : registers) {
            assigned = assigned || Assigned(reg);
            for (const Problem& p : result_.problems) {
                if (p.reg == reg)
                    return;
            }
        }
        if (assigned)
            out = record;
    }

    void KeepPagesWithoutProblems()
    {
        Keep(result_.clock, clock_, PageRegisters(PageId::Clock));
        Keep(result_.timebase, timebase_, PageRegisters(PageId::Timebase));
        for (const TimerId t : {TimerId::T0, TimerId::T1}) {
            // The timer page's registers of this timer only.
            const std::array<Register, 3> registers = {timer::ControlRegister(t), timer::ReloadRegister(t),
                                                       timer::PwmRegister(t)};
            Keep(result_.timers[static_cast<std::size_t>(t)], timers_[static_cast<std::size_t>(t)], registers);
        }
        Keep(result_.adc, adc_, PageRegisters(PageId::Adc));
        Keep(result_.interrupt, interrupt_, PageRegisters(PageId::Interrupt));
    }

    Scanned scanned_;
    const DecodeContext& context_;
    DecodeResult result_;
    std::array<std::optional<std::uint16_t>, kRegisters.size()> known_{};
    ClockSettings clock_;
    TimebaseSettings timebase_;
    std::array<TimerSettings, 2> timers_;
    AdcSettings adc_;  // fields of registers the code does not assign stay as the context has them
    InterruptSettings interrupt_;
};

}  // namespace

DecodeResult DecodeRegisterCode(std::string_view text, const DecodeContext& context)
{
    return Reader(text, context).Run();
}

std::vector<PageSettings> PagesFound(const DecodeResult& result)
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
