// The code reader: what each register statement means on its page. The
// statements come from StatementReader (statement_reader.h), their values
// from constant_expression.h, their tokens from c_lexer.h. What is left
// here is one job, and most of it one class, Reader: its two readings of
// the text share every register's count, last value and blocked state, and
// each register's meaning needs the others' (a reload needs its control
// register, the PLL and the stored timebase value), so it stays whole
// rather than being cut across that shared state.
#include "generator/decode.h"

#include <algorithm>
#include <array>
#include <span>
#include <variant>

#include "generator/c_lexer.h"
#include "generator/code_area.h"
#include "generator/format.h"
#include "generator/gbk.h"
#include "generator/generators.h"
#include "generator/reload.h"
#include "generator/statement_reader.h"

namespace quorvel {
namespace {

// The C tokens, in generator/c_lexer.h.
using namespace c_lexer;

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
    while (!comment.empty() && IsBlank(comment.back()))
        comment.remove_suffix(1);
    if (comment.size() < around.before.size() + around.after.size() || !comment.starts_with(around.before) ||
        !comment.ends_with(around.after))
        return std::nullopt;
    return std::string(
        comment.substr(around.before.size(), comment.size() - around.before.size() - around.after.size()));
}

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
        if (const auto line = LoneCarriageReturn(text_))
            problems_.Add(ProblemAt(ProblemKind::LoneCarriageReturn, *line));
        if (const auto line = reader.Lexed().JoinedLine())
            problems_.Add(ProblemAt(ProblemKind::JoinedLine, *line));
        if (const auto seen = FirstGbkBackslash(context_.gbk)) {
            Problem p = ProblemAt(ProblemKind::GbkBackslash, seen->line);
            if (auto utf8 = GbkToUtf8(context_.gbk.substr(seen->offset, 2)); std::string* character = std::get_if<std::string>(&utf8))
                p.text = std::move(*character);
            problems_.Add(std::move(p));
        }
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
    Origin OriginOf(bool read, Register reg) const
    {
        return read ? Origin::Code : Assigned(reg) ? Origin::Unread : Origin::Context;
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
                meaning.pllOrigin = OriginOf(PllOfCode().has_value(), Register::OscUnit);
                meaning.pll = record.pll;
            } else if (source.clock == timer::SourceClock::Timebase) {
                meaning.timebaseOrigin = OriginOf(Known(Register::TimebaseCtrl).has_value(), Register::TimebaseCtrl);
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
        std::string wanted = meaning.commentFrequency.value_or(std::string());
        if (meaning.commentFrequency && meaning.clock) {
            ReloadInputs asCommented = record;
            asCommented.wanted = *meaning.commentFrequency;
            auto computed = ComputeReload(asCommented);
            const char separator = context_.decimalSeparator;
            if (std::holds_alternative<Error>(computed) && separator != '.')
                computed = ComputeReload(asCommented, separator);
            else if (const std::size_t point = wanted.find('.'); point != std::string::npos && separator != '.')
                wanted[point] = separator;  // as the calculator of the window reads it
            if (const auto* explained = std::get_if<ReloadExplanation>(&computed))
                meaning.commentGives = explained->reload.value;
            meaning.commentAgrees = meaning.commentGives == value;
        }
        // Edit1 shows the wanted frequency only where it gives this reload, and
        // never a text the generator would refuse to write; nor where the
        // clock it was computed for is set in a way not read, for which the
        // calculator cannot be run again.
        const bool inputUnread = meaning.pllOrigin == Origin::Unread || meaning.timebaseOrigin == Origin::Unread;
        const bool takesWanted = meaning.commentAgrees && !inputUnread &&
                                 !CodeTextError(timer::kWantedCaption, *meaning.commentFrequency);
        record.wanted = takesWanted ? wanted : std::string();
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
