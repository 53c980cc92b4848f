#include "cli/decode_output.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <variant>

#include "cli/command_line.h"
#include "cli/json.h"
#include "cli/options.h"
#include "cli/text.h"
#include "generator/code_area.h"
#include "generator/format.h"
#include "generator/gbk.h"
#include "generator/generators.h"
#include "generator/reload.h"
#include "generator/utf8.h"

namespace quorvel::cli {
namespace {

const Page& PageOf(Register reg) { return kPages[static_cast<std::size_t>(PageOfRegister(reg))]; }


// ---- what an assignment sets, shared by the report and the JSON ---------------

// A control of the page and the choice the code gives it.
struct ControlRow {
    std::string_view control;  // objectName
    ControlKind kind;
    std::string_view caption;
    int choice;
    std::string_view item;  // the item's or radio button's caption; empty for a check box
};

std::vector<ControlRow> ControlRows(const Assignment& a)
{
    std::vector<ControlRow> rows;
    for (const SettingChoice& s : a.settings) {
        const Setting& setting = *s.setting;
        rows.push_back({setting.objectName, setting.kind, setting.caption, s.choice,
                        setting.kind == ControlKind::CheckBox ? std::string_view() : s.ChoiceCaption()});
    }
    if (a.source) {
        const TimerId t = timer::TimerOfRegister(a.reg);
        rows.push_back({timer::kSourceObjectName, ControlKind::List, timer::kSourceCaption, *a.source,
                        timer::SourceAt(t, *a.source).caption});
    }
    return rows;
}

std::string_view Tmb1Caption(int storedTimebaseCtrl)
{
    return timebase::kTmb1Choices[static_cast<std::size_t>(storedTimebaseCtrl & 3)].caption;
}

std::string_view PllCaption(int pll) { return clock::kPllChoices[static_cast<std::size_t>(pll)].caption; }

// ---- the report -------------------------------------------------------------------

std::string OriginText(Origin origin, Register from)
{
    if (origin == Origin::Code)
        return "from " + Str(Info(from).name);
    return "assumed as at start-up: no " + Str(Info(from).name) + " in the code";
}

void ReportReload(std::string& text, const Assignment& a, const ReloadMeaning& m)
{
    const TimerId t = timer::TimerOfRegister(a.reg);
    if (m.source && m.clock) {
        text += "  clock: " + std::to_string(*m.clock) + " Hz, from the source " +
                Str(timer::SourceAt(t, *m.source).caption);
        if (m.pll)
            text += " with the PLL at " + Str(PllCaption(*m.pll)) + " (" + OriginText(m.pllOrigin, Register::OscUnit) + ")";
        if (m.storedTimebaseCtrl) {
            text += " with TMB1 at " + Str(Tmb1Caption(*m.storedTimebaseCtrl)) + " (" +
                    OriginText(m.timebaseOrigin, Register::TimebaseCtrl) + ")";
        }
        text += '\n';
    }
    if (m.frequency && m.clock) {
        const std::uint32_t divisor = 65536u - *a.value;
        text += "  frequency: " + std::to_string(*m.frequency) + " Hz (" + std::to_string(*m.clock) + " Hz / " +
                std::to_string(divisor) + " = " + ExactQuotient(*m.clock, divisor) + " Hz)\n";
    }
    if (m.commentFrequency) {
        text += "  wanted in the comment: " + Printable(*m.commentFrequency) + " Hz, ";
        if (m.commentAgrees)
            text += "for which \"初值计算\" gives this reload\n";
        else if (m.commentGives)
            text += "for which \"初值计算\" gives " + FormatRegisterValue(*m.commentGives) + " instead\n";
        else
            text += "for which \"初值计算\" gives no reload\n";
    }
}

std::string CaptionList(const std::vector<std::string>& captions)
{
    return captions.empty() ? std::string("none") : Join(captions, ", ");
}

std::vector<std::string> InterruptCaptions(const Assignment& a)
{
    std::vector<std::string> captions;
    for (const interrupt::Source* source : a.interrupts)
        captions.push_back(Str(source->caption));
    return captions;
}

std::vector<std::string> HandlerNames(const Assignment& a)
{
    return std::vector<std::string>(a.handlers.begin(), a.handlers.end());
}

std::string Block(const Assignment& a)
{
    const std::string value = FormatRegisterValue(*a.value);
    std::string text = "line " + std::to_string(a.line) + ": " + Str(Info(a.reg).name) + " = " + Printable(a.rightSide) +
                       " (" + (a.rightSide != value ? value + ", " : std::string()) + Str(PageOf(a.reg).caption) +
                       ")\n";
    for (const ControlRow& row : ControlRows(a)) {
        text += "  " + Str(row.caption) + ": ";
        text += row.kind == ControlKind::CheckBox ? (row.choice == 1 ? "checked" : "cleared") : Str(row.item);
        text += '\n';
    }
    if (a.reload)
        ReportReload(text, a, *a.reload);
    if (a.pwm)
        text += "  " + Str(timer::kPwmCaption) + ": " + std::to_string(*a.pwm) + '\n';
    if (a.reg == Register::IntCtrl) {
        text += "  checked: " + CaptionList(InterruptCaptions(a)) + '\n';
        text += "  handlers: " + CaptionList(HandlerNames(a)) + '\n';
    }
    if (a.comment && !a.comment->empty())
        text += "  comment: " + Printable(*a.comment) + '\n';
    return text;
}

// ---- the JSON ---------------------------------------------------------------------

std::string_view KindName(ControlKind kind)
{
    switch (kind) {
    case ControlKind::List:
        return "list";
    case ControlKind::CheckBox:
        return "checkbox";
    case ControlKind::RadioGroup:
        return "radio";
    }
    return {};
}

std::string_view EncodingName(InputEncoding encoding)
{
    switch (encoding) {
    case InputEncoding::Utf8:
        return "UTF-8";
    case InputEncoding::Gbk:
        return "GBK";
    case InputEncoding::Other:
        break;
    }
    return "other";
}

Json OriginJson(Origin origin) { return origin == Origin::Code ? "code" : "assumed"; }

Json Strings(const std::vector<std::string>& texts)
{
    std::vector<Json> items(texts.begin(), texts.end());
    return Json::Array(std::move(items));
}

template <class T>
Json Maybe(const std::optional<T>& value)
{
    return value ? Json(*value) : Json();
}

Json ReloadJson(const Assignment& a, const ReloadMeaning& m)
{
    const TimerId t = timer::TimerOfRegister(a.reg);
    Json pll;
    if (m.pll)
        pll = Json::Object({{"item", PllCaption(*m.pll)}, {"from", OriginJson(m.pllOrigin)}});
    Json timebaseJson;
    if (m.storedTimebaseCtrl) {
        timebaseJson = Json::Object({{"value", *m.storedTimebaseCtrl},
                                     {"tmb1", Tmb1Caption(*m.storedTimebaseCtrl)},
                                     {"from", OriginJson(m.timebaseOrigin)}});
    }
    Json exact;
    if (m.clock)
        exact = ExactQuotient(*m.clock, 65536u - *a.value);
    return Json::Object({
        {"source", m.source ? Json(timer::SourceAt(t, *m.source).caption) : Json()},
        {"clock", Maybe(m.clock)},
        {"pll", pll},
        {"timebase", timebaseJson},
        {"frequency", Maybe(m.frequency)},
        {"exact_frequency", exact},
        {"wanted", Maybe(m.commentFrequency)},
        {"wanted_gives", m.commentGives ? Json(int{*m.commentGives}) : Json()},
        {"wanted_agrees", m.commentAgrees},
    });
}

Json AssignmentJson(const Assignment& a)
{
    std::vector<Json> controls;
    for (const ControlRow& row : ControlRows(a)) {
        const bool box = row.kind == ControlKind::CheckBox;
        controls.push_back(Json::Object({
            {"control", row.control},
            {"kind", KindName(row.kind)},
            {"caption", row.caption},
            {"choice", row.choice},
            {"item", box ? Json() : Json(row.item)},
            {"checked", box ? Json(row.choice == 1) : Json()},
        }));
    }
    const bool interrupts = a.reg == Register::IntCtrl;
    const Page& page = PageOf(a.reg);
    return Json::Object({
        {"register", Info(a.reg).name},
        {"line", a.line},
        {"written", a.rightSide},
        {"value", a.value ? Json(int{*a.value}) : Json()},
        {"page", page.command},
        {"tab", page.caption},
        {"comment", Maybe(a.comment)},
        {"settings", Json::Array(std::move(controls))},
        {"reload", a.reload ? ReloadJson(a, *a.reload) : Json()},
        {"pwm", Maybe(a.pwm)},
        {"interrupts", interrupts ? Strings(InterruptCaptions(a)) : Json()},
        {"handlers", interrupts ? Strings(HandlerNames(a)) : Json()},
    });
}

// ---- the commands -------------------------------------------------------------------

bool IsPlain(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("_@%+=:,./-").find(c) != std::string_view::npos;
}

// A page's command, and where its first line stands among the assignments.
struct CommandLine {
    std::size_t first;
    std::string text;
};

class CommandWriter {
public:
    explicit CommandWriter(const ReadCode& code) : code_(code) {}

    CommandLine Line(const PageSettings& page)
    {
        args_ = {Str(kProgram)};
        if (code_.encoding == InputEncoding::Gbk)
            Flag(kGbkOption);
        std::visit([this](const auto& record) { Add(record); }, page);

        StringCodeArea withComments;
        StringCodeArea without;
        Generate(page, true, withComments);
        Generate(page, false, without);
        // Only a page whose lines can carry comments has the option.
        if (withComments.Text() != without.Text() && !commented_)
            Flag(kNoCommentsOption);

        std::vector<std::string> words;
        for (const std::string& arg : args_)
            words.push_back(ShellWord(arg));
        return {first_, Join(words, " ")};
    }

private:
    void Flag(std::string_view name) { args_.push_back(Dashed(name)); }
    void Value(std::string_view name, std::string value)
    {
        Flag(name);
        args_.push_back(std::move(value));
    }

    // The page's command; where the lines of `registers` start and whether they had comments.
    void Begin(PageId id, std::span<const Register> registers)
    {
        args_.push_back(Str(kPages[static_cast<std::size_t>(id)].command));
        commented_ = false;
        first_ = code_.result.assignments.size();
        for (std::size_t i = 0; i < code_.result.assignments.size(); ++i) {
            const Assignment& a = code_.result.assignments[i];
            if (std::find(registers.begin(), registers.end(), a.reg) == registers.end())
                continue;
            first_ = std::min(first_, i);
            commented_ = commented_ || a.comment.has_value();
        }
    }

    // Every setting not at its default: a flag, or the option with the choice.
    template <class Record, std::size_t N>
    void Settings(const Record& record, const std::array<Field<Record>, N>& fields)
    {
        for (const Field<Record>& field : fields) {
            const Setting& setting = *field.setting;
            const int choice = field.Get(record);
            if (setting.option.name.empty() || choice == setting.defaultChoice)
                continue;
            if (setting.option.flagChoice >= 0)
                Flag(setting.option.name);
            else
                Value(setting.option.name, ChoiceArgument(setting, choice));
        }
    }

    void Add(const ClockSettings& s)
    {
        Begin(PageId::Clock, PageRegisters(PageId::Clock));
        Settings(s, kClockFields);
    }
    void Add(const TimebaseSettings& s)
    {
        Begin(PageId::Timebase, PageRegisters(PageId::Timebase));
        Settings(s, kTimebaseFields);
    }
    void Add(const AdcSettings& s)
    {
        Begin(PageId::Adc, PageRegisters(PageId::Adc));
        Settings(s, kAdcFields);
    }
    void Add(const InterruptSettings& s)
    {
        Begin(PageId::Interrupt, PageRegisters(PageId::Interrupt));
        std::vector<std::string> captions;
        for (const interrupt::Source& source : interrupt::kSources) {
            if (s.enabled[static_cast<std::size_t>(source.bit)])
                captions.push_back(Str(source.caption));
        }
        if (!captions.empty())
            Value(interrupt::kEnableOption, Join(captions, ","));
    }

    void Add(const TimerSettings& s)
    {
        const TimerId t = s.timer;
        // The registers of this timer alone: the other one is a page of its own.
        const std::array<Register, 3> registers = {timer::ControlRegister(t), timer::ReloadRegister(t),
                                                   timer::PwmRegister(t)};
        Begin(PageId::Timer, registers);
        const int timerChoice = t == TimerId::T0 ? 0 : 1;
        if (timerChoice != timer::kTimer.defaultChoice)
            Value(timer::kTimer.option.name, ChoiceArgument(timer::kTimer, timerChoice));
        if (s.source != timer::StopIndex(t))
            Value(timer::kSourceOption, Str(timer::SourceAt(t, s.source).caption));
        if (s.reload)
            AddReload(t, *s.reload);
        if (s.pwmWanted)
            Value(timer::kPwmOption, s.pwmText);
    }

    // The calculator where the comment's frequency gives the value, with the
    // PLL or TMB1 it was given; otherwise the value itself and the comment's text.
    void AddReload(TimerId t, const ComputedReload& reload)
    {
        const ReloadMeaning* meaning = nullptr;
        for (const Assignment& a : code_.result.assignments) {
            if (a.reg == timer::ReloadRegister(t) && a.reload && !meaning)
                meaning = &*a.reload;
        }
        if (meaning && meaning->commentAgrees) {
            if (meaning->pll && *meaning->pll != timer::kPll2.defaultChoice)
                Value(timer::kPll2.option.name, ChoiceArgument(timer::kPll2, *meaning->pll));
            const int tmb1 = meaning->storedTimebaseCtrl.value_or(0) & 3;
            if (meaning->storedTimebaseCtrl && tmb1 != timebase::kTmb1.defaultChoice)
                Value(timebase::kTmb1.option.name, ChoiceArgument(timebase::kTmb1, tmb1));
            Value(timer::kWantedOption, *meaning->commentFrequency);
            return;
        }
        Value(timer::kReloadOption, FormatRegisterValue(reload.value));
        if (meaning && meaning->commentFrequency)
            Value(timer::kWantedOption, *meaning->commentFrequency);
    }

    const ReadCode& code_;
    std::vector<std::string> args_;
    std::size_t first_ = 0;
    bool commented_ = false;
};

}  // namespace

ReadCode ReadRegisterCode(std::string_view bytes)
{
    if (IsValidUtf8(bytes))
        return {InputEncoding::Utf8, DecodeRegisterCode(bytes)};
    if (const auto utf8 = GbkToUtf8(bytes); const std::string* text = std::get_if<std::string>(&utf8))
        return {InputEncoding::Gbk, DecodeRegisterCode(*text)};
    return {InputEncoding::Other, DecodeRegisterCode(bytes)};
}

std::vector<std::string> ProblemLines(const DecodeResult& result)
{
    std::vector<Problem> problems = result.problems;
    std::stable_sort(problems.begin(), problems.end(),
                     [](const Problem& a, const Problem& b) { return a.line < b.line; });
    std::vector<std::string> lines;
    for (const Problem& p : problems) {
        std::string line;
        if (p.line > 0)
            line += "line " + std::to_string(p.line) + ": ";
        if (!p.name.empty())
            line += p.name + ": ";
        lines.push_back(line + p.message);
    }
    return lines;
}

std::string Report(const ReadCode& code)
{
    std::vector<std::string> blocks;
    for (const Assignment& a : code.result.assignments)
        blocks.push_back(Block(a));
    return Join(blocks, "\n");
}

std::string JsonReport(const ReadCode& code)
{
    std::vector<Json> assignments;
    for (const Assignment& a : code.result.assignments)
        assignments.push_back(AssignmentJson(a));
    return Json::Object({
               {"schema", 1},
               {"encoding", EncodingName(code.encoding)},
               {"assignments", Json::Array(std::move(assignments))},
           })
               .Text() +
           '\n';
}

std::string PageCommands(const ReadCode& code)
{
    CommandWriter writer(code);
    std::vector<CommandLine> lines;
    for (const PageSettings& page : PagesFound(code.result))
        lines.push_back(writer.Line(page));
    std::stable_sort(lines.begin(), lines.end(),
                     [](const CommandLine& a, const CommandLine& b) { return a.first < b.first; });
    std::string text;
    for (const CommandLine& line : lines)
        text += line.text + '\n';
    return text;
}

std::string ShellWord(std::string_view word)
{
    if (!word.empty() && std::all_of(word.begin(), word.end(), IsPlain))
        return Str(word);
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace quorvel::cli
