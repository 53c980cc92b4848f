#include "cli/decode_output.h"

#include <algorithm>
#include <optional>
#include <variant>

#include "cli/command_line.h"
#include "cli/commands_of_code.h"
#include "cli/json.h"
#include "cli/reload_output.h"
#include "cli/text.h"
#include "generator/format.h"
#include "generator/gbk.h"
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

// ---- the report -------------------------------------------------------------------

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

// The lines that follow an assignment's own when its register is assigned
// more than once.
std::string TakenText(const Assignment& a)
{
    if (a.assignmentsOfRegister < 2)
        return {};
    if (a.Taken())
        return "  taken: the last of " + std::to_string(a.assignmentsOfRegister) + " assignments\n";
    return "  not taken: the page takes line " + std::to_string(a.takenLine) + '\n';
}

std::string Block(const Assignment& a, bool read)
{
    std::string text = "line " + std::to_string(a.line) + ": " + Str(Info(a.reg).name) + ' ' + a.op + ' ' +
                       Printable(read ? a.rightSide : Excerpt(a.rightSide));
    if (a.form == AssignmentForm::Disabled)
        return text + " (" + Str(PageOf(a.reg).caption) + "): not read, the preprocessor drops it\n";
    if (!read)
        return text + " (" + Str(PageOf(a.reg).caption) + "): not read\n";
    const std::string value = FormatRegisterValue(*a.value);
    text += " (" + (a.rightSide != value ? value + ", " : std::string()) + Str(PageOf(a.reg).caption) + ")\n";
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
    return text + TakenText(a);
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

std::string_view FormName(AssignmentForm form)
{
    switch (form) {
    case AssignmentForm::Plain:
        break;
    case AssignmentForm::Compound:
        return "compound";
    case AssignmentForm::Disabled:
        return "disabled";
    }
    return "plain";
}

Json Strings(const std::vector<std::string>& texts)
{
    std::vector<Json> items(texts.begin(), texts.end());
    return Json::Array(std::move(items));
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
        {"form", FormName(a.form)},
        {"read", a.read},
        {"taken", a.Taken()},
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

// ---- writing as the code is read ------------------------------------------------------

std::string_view ProblemKindName(ProblemKind kind)
{
    switch (kind) {
    case ProblemKind::NoAssignment: return "no_assignment";
    case ProblemKind::UnterminatedComment: return "unterminated_comment";
    case ProblemKind::UnterminatedDisabled: return "unterminated_disabled";
    case ProblemKind::LoneCarriageReturn: return "lone_cr";
    case ProblemKind::JoinedLine: return "joined_line";
    case ProblemKind::GbkBackslash: return "gbk_backslash";
    case ProblemKind::NotTerminated: return "not_terminated";
    case ProblemKind::NoValue: return "no_value";
    case ProblemKind::NameInValue: return "name_in_value";
    case ProblemKind::ChainedAssignment: return "chained_assignment";
    case ProblemKind::NotConstant: return "not_constant";
    case ProblemKind::InvalidLiteral: return "invalid_literal";
    case ProblemKind::TooLarge: return "too_large";
    case ProblemKind::CompoundAssignment: return "compound_assignment";
    case ProblemKind::WholeTimerRegister: return "whole_timer_register";
    case ProblemKind::StrayBits: return "stray_bits";
    case ProblemKind::MissingFixedBits: return "missing_fixed_bits";
    case ProblemKind::NoChoice: return "no_choice";
    case ProblemKind::SleepOptionCleared: return "sleep_option_cleared";
    case ProblemKind::NoTimerSource: return "no_timer_source";
    case ProblemKind::NeedsControl: return "needs_control";
    case ProblemKind::NoSourceFrequency: return "no_source_frequency";
    case ProblemKind::PwmAboveMax: return "pwm_above_max";
    }
    return {};
}

class OutputSink final : public DecodeSink {
public:
    OutputSink(DecodeForm form, DecodeOutput& output, const OutputWriter* write)
        : form_(form), output_(output), write_(write)
    {
    }

    void OnAssignment(const Assignment& a) override
    {
        ++position_;
        switch (form_) {
        case DecodeForm::Report:
            if (position_ > 1)
                output_.text += '\n';
            output_.text += Block(a, a.read);
            break;
        case DecodeForm::Json:
            output_.text += position_ > 1 ? ",\n    " : "\n    ";
            output_.text += AssignmentJson(a).Text(2);
            break;
        case DecodeForm::Commands:
            Note(a);
            break;
        }
        // Once something is read, the text is a result to show.
        shown_ = shown_ || a.read;
        if (write_ && shown_ && output_.text.size() >= kPiece)
            Flush();
    }

    // Hands the text written so far to the writer.
    void Flush()
    {
        if (!output_.writeFailed && !output_.text.empty() && !(*write_)(output_.text))
            output_.writeFailed = true;
        output_.text.clear();
    }

    void OnProblem(const Problem& problem) override
    {
        Told told{problem.line, ProblemLine(problem), {}};
        if (form_ == DecodeForm::Json) {
            told.json = Json::Object({
                                         {"kind", ProblemKindName(problem.kind)},
                                         {"line", problem.line},
                                         {"register", problem.name.empty() ? Json() : Json(problem.name)},
                                         {"message", ProblemMessage(problem)},
                                         {"more", static_cast<std::int64_t>(problem.more)},
                                     })
                            .Text(2);
        }
        problems_.push_back(std::move(told));
    }

    // The problems in the order of the lines. The reader tells those of the
    // whole text (a comment never closed, a lone CR, a joined line, ...) after
    // the rest; one line's problems keep the order they were told in.
    void TakeProblems(std::vector<std::string>& reasons, std::string& json)
    {
        std::stable_sort(problems_.begin(), problems_.end(),
                         [](const Told& a, const Told& b) { return a.line < b.line; });
        for (Told& told : problems_) {
            reasons.push_back(std::move(told.reason));
            if (form_ == DecodeForm::Json)
                json += (json.empty() ? "\n    " : ",\n    ") + told.json;
        }
        problems_.clear();
    }

    const CommandFacts& Facts() const { return facts_; }

private:
    void Note(const Assignment& a)
    {
        if (a.form == AssignmentForm::Disabled)
            return;
        const auto r = static_cast<std::size_t>(a.reg);
        if (facts_.first[r] == 0)
            facts_.first[r] = position_;
        facts_.commented[r] = facts_.commented[r] || a.comment.has_value();
        if (a.Taken() && a.reload)
            facts_.takenReload[static_cast<std::size_t>(timer::TimerOfRegister(a.reg))] = a.reload;
    }

    static constexpr std::size_t kPiece = 64 * 1024;

    DecodeForm form_;
    DecodeOutput& output_;
    const OutputWriter* write_;  // none: the text is kept whole
    bool shown_ = false;
    std::uint64_t position_ = 0;
    struct Told {
        LineNumber line;
        std::string reason;
        std::string json;  // with --json
    };
    std::vector<Told> problems_;
    CommandFacts facts_;
};

DecodeOutput DecodeAndWrite(std::string_view bytes, DecodeForm form, const OutputWriter* write)
{
    DecodeOutput output;
    std::string converted;
    std::string_view text = bytes;
    DecodeContext context;
    if (IsValidUtf8(bytes)) {
        output.encoding = InputEncoding::Utf8;
    } else if (auto utf8 = GbkToUtf8(bytes); std::string* gbk = std::get_if<std::string>(&utf8)) {
        output.encoding = InputEncoding::Gbk;
        converted = std::move(*gbk);
        text = converted;
        context.gbk = bytes;
    } else {
        output.encoding = InputEncoding::Other;
    }
    if (form == DecodeForm::Json)
        output.text = "{\n  \"schema\": 2,\n  \"encoding\": " + JsonString(EncodingName(output.encoding)) +
                      ",\n  \"assignments\": [";
    OutputSink sink(form, output, write);
    const DecodeSummary summary = DecodeRegisterCode(text, context, sink);
    output.counts = summary.counts;
    std::string problemsJson;
    sink.TakeProblems(output.reasons, problemsJson);
    switch (form) {
    case DecodeForm::Report:
        break;
    case DecodeForm::Json:
        output.text += output.counts.assignments + output.counts.disabled > 0 ? "\n  ],\n" : "],\n";
        output.text += "  \"problems\": [" + problemsJson + (problemsJson.empty() ? "]" : "\n  ]");
        output.text += "\n}\n";
        break;
    case DecodeForm::Commands:
        output.text = PageCommands(output.encoding, summary.pages, sink.Facts());
        break;
    }
    if (write) {
        if (output.NothingRead())
            output.text.clear();
        else
            sink.Flush();
    }
    return output;
}

}  // namespace

DecodeOutput WriteDecoded(std::string_view bytes, DecodeForm form) { return DecodeAndWrite(bytes, form, nullptr); }

DecodeOutput WriteDecoded(std::string_view bytes, DecodeForm form, const OutputWriter& write)
{
    return DecodeAndWrite(bytes, form, &write);
}

}  // namespace quorvel::cli
