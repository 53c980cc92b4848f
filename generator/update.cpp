// The updater: Updater is one class whose passes share the file's
// statements, their edits and refusals, and so it stays whole here.
#include "generator/update.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <variant>

#include "generator/c_lexer.h"
#include "generator/code_area.h"
#include "generator/decode.h"
#include "generator/format.h"
#include "generator/gbk.h"
#include "generator/generators.h"
#include "generator/register_statements.h"
#include "generator/utf8.h"

namespace quorvel {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kOverlapping = "a register statement stands inside another one: which to change is not clear";
using Kind = UpdateRefusal::Kind;

// The registers a page's settings stand for: a timer page only its timer's.
std::vector<Register> ScopeOf(const PageSettings& settings)
{
    if (const auto* timer = std::get_if<TimerSettings>(&settings))
        return {timer::ControlRegister(timer->timer), timer::ReloadRegister(timer->timer),
                timer::PwmRegister(timer->timer)};
    const auto registers = PageRegisters(static_cast<PageId>(settings.index()));
    return {registers.begin(), registers.end()};
}

// "timer T0", "clock": the page as quorvel-gen names it.
std::string PageName(const PageSettings& settings)
{
    const std::string command(kPages[settings.index()].command);
    if (const auto* timer = std::get_if<TimerSettings>(&settings))
        return Cat({command, " ", timer::TimerName(timer->timer)});
    return command;
}

// One register line as a generator wrote it.
struct GeneratedLine {
    std::string statement;  // "T0 = 0xFFD7;"
    std::string comment;    // "\t//T0频率设置为：100Hz", or empty
    std::optional<std::uint32_t> value;
};

std::optional<std::uint32_t> ValueOfText(std::string_view text)
{
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The register lines of a generated text, by register. Lines that assign no
// register (the handler declarations, the empty lines) are not the updater's.
std::map<Register, GeneratedLine> RegisterLines(const std::string& text)
{
    std::map<Register, GeneratedLine> lines;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t next = text.find(kLineBreak, at);
        if (next == std::string::npos)
            next = text.size();
        const std::string_view line = std::string_view(text).substr(at, next - at);
        at = next + kLineBreak.size();
        const std::size_t equals = line.find(" = ");
        const std::size_t semicolon = line.find(';');
        if (equals == std::string_view::npos || semicolon == std::string_view::npos || semicolon < equals)
            continue;
        for (const RegisterInfo& info : kRegisters) {
            if (line.substr(0, equals) != info.name)
                continue;
            const std::string_view valueText = line.substr(equals + 3, semicolon - equals - 3);
            lines[info.id] = {std::string(line.substr(0, semicolon + 1)), std::string(line.substr(semicolon + 1)),
                              ValueOfText(valueText)};
        }
    }
    return lines;
}

struct Generated {
    std::map<Register, GeneratedLine> with;     // comments shown
    std::map<Register, GeneratedLine> without;  // comments left out
    std::vector<Register> order;                // the registers in the order of the lines
};

std::variant<Generated, std::string> GenerateLines(const PageSettings& settings)
{
    StringCodeArea with;
    StringCodeArea without;
    if (const auto error = Generate(settings, true, with))
        return error->message;
    if (const auto error = Generate(settings, false, without))
        return error->message;
    Generated g{RegisterLines(with.Text()), RegisterLines(without.Text()), {}};
    for (const Register reg : ScopeOf(settings)) {
        if (g.with.count(reg) != 0)
            g.order.push_back(reg);
    }
    // Lines keep the generator's order, which is that of the page's registers
    // except for T0_Ctrl before T0: ScopeOf lists them control, reload, PWM.
    return g;
}

struct Edit {
    std::size_t begin;
    std::size_t end;
    std::string text;  // UTF-8 until encoded
};

bool OnlyBlanks(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// A trail, or a line's comment with what goes before it, without the
// blanks around it (a form feed or a vertical tab as much as a space): the
// comment's own text.
std::string_view WithoutBlanks(std::string_view text)
{
    while (!text.empty() && c_lexer::IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && c_lexer::IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The spaces and tabs a line starts with; a form feed or a vertical tab
// among them breaks a page, not a new line's indentation.
std::string Indentation(std::string_view text, const LineSpan& line)
{
    std::string indent;
    for (std::size_t k = line.begin; k < line.contentEnd && c_lexer::IsBlank(text[k]) && text[k] != '\r'; ++k) {
        if (text[k] == ' ' || text[k] == '\t')
            indent += text[k];
    }
    return indent;
}

// The break the file's first line ends with; CR LF, the code area's, when it has none.
std::string_view FirstBreak(std::string_view text)
{
    const std::size_t newline = text.find('\n');
    if (newline == std::string_view::npos)
        return kLineBreak;
    return newline > 0 && text[newline - 1] == '\r' ? std::string_view("\r\n") : std::string_view("\n");
}

// What ends the file's last line, which has no LF: the file's break, or
// only the LF where a CR already stands there.
std::string_view FinalBreak(std::string_view text)
{
    const std::string_view lineBreak = FirstBreak(text);
    return text.ends_with('\r') && lineBreak == "\r\n" ? std::string_view("\n") : lineBreak;
}

std::string LineText(std::int64_t line) { return std::to_string(line); }

std::string BreaksCodeMessage(std::string_view name)
{
    return Cat({"the ", name, " statement cannot go where it belongs without breaking the code around it: change the "
                "file by hand"});
}

class Updater {
public:
    Updater(std::string_view bytes, std::span<const PageSettings> pages, const UpdateOptions& options)
        : bytes_(bytes), pages_(pages), options_(options)
    {
    }

    UpdateResult Run()
    {
        if (!ReadEncoding())
            return Finish();
        statements_ = FindRegisterStatements(bytes_, result_.encoding == FileEncoding::Gbk);
        DecodeContext context;
        if (result_.encoding == FileEncoding::Gbk)
            context.gbk = bytes_;
        decoded_ = DecodeRegisterCode(utf8_, context);
        // Lines end at an LF here, and a backslash at the end of a line of
        // code joins nothing: where the compiler ends or joins lines
        // otherwise (the reader names where), a change to a line comment
        // could take code into it, and statements are not found as the
        // compiler has them.
        for (const Problem& p : decoded_.problems) {
            if (p.kind == ProblemKind::LoneCarriageReturn) {
                Refuse({Kind::LoneCarriageReturn, p.line, {}, {}, 0,
                        "a CR stands without an LF after it, where the compiler ends a line and Quorvel does not: a "
                        "change could take the code after it into a comment; give the file LF or CR LF line breaks"});
                return Finish();
            }
            if (p.kind == ProblemKind::JoinedLine) {
                Refuse({Kind::JoinedLine, p.line, {}, {}, 0,
                        "a backslash ends the line outside a comment or a directive, which joins the next line to it "
                        "for the compiler but not for Quorvel: change the file by hand"});
                return Finish();
            }
            if (p.kind == ProblemKind::GbkBackslash) {
                Refuse({Kind::GbkBackslash, p.line, {}, p.text, 0,
                        "the GBK character " + (p.text.empty() ? std::string() : p.text + " ") +
                            "ends in the byte of a backslash, which a compiler that reads bytes takes for one and "
                            "Quorvel does not: a change could take code into a comment or out of it; change the file "
                            "by hand"});
                return Finish();
            }
        }
        std::vector<Register> asked;
        // In the order of the notebook, as quorvel-gen writes several pages:
        // lines appended at the end follow it (a timer given twice, in the
        // order given).
        std::vector<const PageSettings*> ordered;
        for (const PageSettings& page : pages_)
            ordered.push_back(&page);
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const PageSettings* a, const PageSettings* b) { return a->index() < b->index(); });
        for (const PageSettings* pointer : ordered) {
            const PageSettings& page = *pointer;
            const std::vector<Register> scope = ScopeOf(page);
            if (std::find(asked.begin(), asked.end(), scope.front()) != asked.end()) {
                Refuse({Kind::PageTwice, 0, PageName(page), {}, 0,
                        Cat({"the page ", PageName(page), " is asked for more than once"})});
                continue;
            }
            asked.insert(asked.end(), scope.begin(), scope.end());
            UpdatePage(page, scope);
        }
        asked_ = asked;
        if (refusals_.empty())
            Apply();
        return Finish();
    }

private:
    bool ReadEncoding()
    {
        std::optional<FirmwareText> text = ReadFirmwareText(bytes_);
        if (!text) {
            const NotText where = WhereNotText(bytes_);
            std::string why;
            switch (where.why) {
            case NotText::Why::Neither:
                why = "this line holds bytes that are neither";
                break;
            case NotText::Why::Mixed:
                why = std::string(where.utf8 ? "this line is UTF-8, line " : "this line is GBK, line ") +
                      std::to_string(where.other) + (where.utf8 ? " GBK" : " UTF-8");
                break;
            case NotText::Why::AfterBom:
                why = "a UTF-8 BOM starts it, and this line is no UTF-8";
                break;
            case NotText::Why::Nul:
                why = "this line holds a NUL byte, which no C text holds (is the file UTF-16?)";
                break;
            }
            Refuse({Kind::NotText, where.line, {}, {}, where.other, "the file is neither valid UTF-8 nor GBK: " + why});
            return false;
        }
        result_.encoding = text->encoding;
        utf8_ = std::move(text->utf8);
        return true;
    }

    void Refuse(UpdateRefusal refusal) { refusals_.push_back(std::move(refusal)); }

    UpdateResult Finish()
    {
        std::stable_sort(refusals_.begin(), refusals_.end(),
                         [](const UpdateRefusal& a, const UpdateRefusal& b) { return a.line < b.line; });
        result_.refusals = std::move(refusals_);
        if (!result_.refusals.empty())
            result_.text.clear();
        return std::move(result_);
    }

    // The statements of `scope` that can be changed in place; every one
    // that cannot is refused.
    std::vector<const RegisterStatement*> StatementsOf(const std::vector<Register>& scope)
    {
        std::vector<const RegisterStatement*> found;
        std::map<Register, std::int64_t> firstLine;
        for (const RegisterStatement& s : statements_) {
            if (std::find(scope.begin(), scope.end(), s.reg) == scope.end())
                continue;
            const std::string name(Info(s.reg).name);
            if (s.inside) {
                Refuse({Kind::Overlapping, s.line, name, {}, 0, std::string(kOverlapping)});
                continue;
            }
            if (s.inDeadCode) {
                Refuse({Kind::InDeadCode, s.line, name, {}, 0,
                        name + " is assigned in code the preprocessor leaves out (#if 0, or the #else of #if 1): "
                               "whether that line is meant is not clear"});
                continue;
            }
            // Assigned again: refused, and what else is wrong with it named too.
            const auto first = firstLine.find(s.reg);
            const bool again = first != firstLine.end();
            if (again) {
                Refuse({Kind::AssignedTwice, s.line, name, {}, first->second,
                        Cat({name, " is assigned again, after line ", LineText(first->second),
                             ": which of the statements to change is not clear"})});
            } else {
                firstLine[s.reg] = s.line;
            }
            switch (s.form) {
            case RegisterStatement::Form::Literal:
                if (!again)
                    found.push_back(&s);
                break;
            case RegisterStatement::Form::Expression: {
                // A constant expression has a value, as a literal has: it
                // stays as it stands where the page keeps the value, and
                // gives way to the page's line where it changes it.
                if (OldValue(s)) {
                    if (!again)
                        found.push_back(&s);
                    break;
                }
                // As the reader has it: in UTF-8, comments dropped.
                const Assignment* read = Decoded(s);
                std::string right = read ? read->rightSide : std::string();
                for (const char c : read ? std::string_view() : s.rightSide) {
                    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
                    if (!blank)
                        right += c;
                    else if (!right.empty() && right.back() != ' ')
                        right += ' ';
                }
                while (!right.empty() && right.back() == ' ')
                    right.pop_back();
                // Cut as the reader cuts it: a right side may run for pages.
                right = Excerpt(right);
                Refuse({Kind::Expression, s.line, name, right, 0,
                        Cat({name, " is set to ", right.empty() ? "nothing" : right,
                             ", not to a number: what to write in its place is not clear"})});
                break;
            }
            case RegisterStatement::Form::Compound:
                Refuse({Kind::Compound, s.line, name, std::string(s.op), 0,
                        Cat({name, " is changed with ", s.op, ", not set: it cannot be replaced by a setting"})});
                break;
            case RegisterStatement::Form::Unterminated:
                Refuse({Kind::Unterminated, s.line, name, {}, 0, name + ": the statement does not end with ';'"});
                break;
            }
        }
        // A statement refused leaves the others of the page unused.
        return found;
    }

    const Assignment* Decoded(const RegisterStatement& s) const
    {
        for (const Assignment& a : decoded_.assignments) {
            if (a.reg == s.reg && a.line == s.line)
                return &a;
        }
        return nullptr;
    }

    std::optional<std::uint16_t> OldValue(const RegisterStatement& s) const
    {
        const Assignment* a = Decoded(s);
        return a ? a->value : std::nullopt;
    }

    // The statement is a reload whose comment names a wanted frequency as
    // the timer page writes it ("T0频率设置为：100Hz").
    bool NamesWantedFrequency(const RegisterStatement& s) const
    {
        const Assignment* a = Decoded(s);
        return a && a->reload && a->reload->commentFrequency;
    }

    std::string_view Trail(const RegisterStatement& s) const
    {
        return bytes_.substr(s.trailBegin, s.trailEnd - s.trailBegin);
    }

    void UpdatePage(const PageSettings& page, const std::vector<Register>& scope)
    {
        const std::size_t refusedBefore = refusals_.size();
        const std::vector<const RegisterStatement*> existing = StatementsOf(scope);
        auto generated = GenerateLines(page);
        if (const std::string* error = std::get_if<std::string>(&generated)) {
            Refuse({Kind::Generation, 0, PageName(page), *error, 0, Cat({PageName(page), ": ", *error})});
            return;
        }
        if (refusals_.size() != refusedBefore)
            return;
        const Generated& lines = std::get<Generated>(generated);

        if (existing.empty() && options_.skipAbsentPages)
            return;
        written_.insert(written_.end(), lines.order.begin(), lines.order.end());
        if (const auto* interrupts = std::get_if<InterruptSettings>(&page))
            FindMissingHandlers(*interrupts);
        if (existing.empty()) {
            if (!options_.append) {
                std::string list;
                for (const Register reg : scope)
                    list += (list.empty() ? "" : ", ") + std::string(Info(reg).name);
                Refuse({Kind::NoStatement, 0, PageName(page), list, 0,
                        Cat({"the file has none of the statements of the page ", PageName(page), " (", list, ")"})});
                return;
            }
            Append(lines, options_.comments != CommentPolicy::Never);
            return;
        }

        // Inserted lines carry comments where the page's other lines have them.
        bool fileHasComments = false;
        for (const RegisterStatement* s : existing) {
            const auto line = lines.with.find(s->reg);
            fileHasComments = fileHasComments || (s->comment && line != lines.with.end() && !line->second.comment.empty());
        }

        const RegisterStatement* anchor = nullptr;
        for (const RegisterStatement* s : existing) {
            if (lines.with.count(s->reg) == 0) {
                Remove(*s);
                continue;
            }
            Replace(*s, lines.with.at(s->reg), lines.without.at(s->reg));
            anchor = s;
        }
        if (!anchor)
            anchor = existing.back();

        std::vector<std::string> missing;
        const bool comments = options_.comments == CommentPolicy::Always ||
                              (options_.comments == CommentPolicy::AsInFile && fileHasComments);
        for (const Register reg : lines.order) {
            const bool inFile = std::any_of(existing.begin(), existing.end(),
                                            [reg](const RegisterStatement* s) { return s->reg == reg; });
            if (!inFile)
                missing.push_back((comments ? lines.with : lines.without).at(reg).statement +
                                  (comments ? lines.with : lines.without).at(reg).comment);
        }
        if (missing.empty())
            return;
        // After a line whose comment takes the next line, a new line would
        // be comment.
        if (anchor->commentContinues) {
            RefuseCommentGoesOn(*anchor);
            return;
        }
        // After a line that holds more than the statement (a '}' closing its
        // block), or after the body of an if without braces, a new line would
        // land outside the statement's block or its condition.
        if (anchor->standing == RegisterStatement::Standing::Needed || anchor->codeFollows) {
            const Register first = *std::find_if(lines.order.begin(), lines.order.end(), [&](Register reg) {
                return std::none_of(existing.begin(), existing.end(),
                                    [reg](const RegisterStatement* s) { return s->reg == reg; });
            });
            Refuse({Kind::BreaksCode, anchor->line, std::string(Info(first).name), {}, 0,
                    BreaksCodeMessage(Info(first).name)});
            return;
        }
        InsertAfter(*anchor, missing);
    }

    void FindMissingHandlers(const InterruptSettings& interrupts)
    {
        // The declarations as the interrupt page writes them.
        StringCodeArea area;
        GenerateInterruptCode(interrupts, area);
        const auto needed = interrupt::HandlersNeeded(InterruptRegisterValue(interrupts));
        if (std::none_of(needed.begin(), needed.end(), [](bool n) { return n; }))
            return;
        const auto named = NamedFunctions(bytes_, result_.encoding == FileEncoding::Gbk);
        for (std::size_t h = 0; h < needed.size(); ++h) {
            const std::string name(interrupt::kHandlers[h]);
            if (!needed[h] || named.contains(name))
                continue;
            const std::string& text = area.Text();
            const std::size_t at = text.find(Cat({"void ", name, "("}));
            const std::size_t end = at == std::string::npos ? at : text.find(kLineBreak, at);
            const std::string declaration = at == std::string::npos ? std::string() : text.substr(at, end - at);
            result_.missingHandlers.push_back(
                {name, declaration,
                 Cat({"the interrupts enabled need the handler ", name,
                      ", which the file does not name; declare it (", declaration, ") and define it"})});
        }
    }

    // The statement's line comment takes the next line into it: the line
    // can be neither given another comment, nor taken out, nor followed.
    void RefuseCommentGoesOn(const RegisterStatement& s)
    {
        const std::string_view name = Info(s.reg).name;
        Refuse({Kind::CommentGoesOn, s.line, std::string(name), {}, 0,
                Cat({name, ": its line comment ends in a backslash, which makes the next line part of it; changing "
                           "the line would change that one too: change the file by hand"})});
    }

    void Replace(const RegisterStatement& s, const GeneratedLine& with, const GeneratedLine& without)
    {
        const bool commentable = !with.comment.empty();
        const bool wantComment = commentable && (options_.comments == CommentPolicy::Always ||
                                                 (options_.comments == CommentPolicy::AsInFile && s.comment));
        const GeneratedLine& line = wantComment ? with : without;
        const std::optional<std::uint16_t> old = OldValue(s);
        // A statement that keeps its value keeps its comment, whatever the
        // policy: only a comment of Quorvel's that no longer says what the
        // line does (the wanted frequency of the same reload changed) is
        // rewritten. With the value, every other comment Quorvel writes
        // stays the same; a comment in no shape of Quorvel's is the user's.
        bool same = old && line.value && *old == *line.value;
        if (same && commentable && s.comment && wantComment)
            same = !NamesWantedFrequency(s) || WithoutBlanks(Encoded(with.comment)) == WithoutBlanks(Trail(s));
        if (same) {
            if (s.form == RegisterStatement::Form::Expression)
                keptExpressions_.push_back(s.reg);
            return;
        }
        if (wantComment && s.codeFollows) {
            Refuse({Kind::CommentAfterCode, s.line, std::string(Info(s.reg).name), {}, 0,
                    Cat({Info(s.reg).name, ": code, a second comment or a comment that runs on to the next line follows "
                                           "the statement, where its comment would go"})});
            return;
        }
        // A line the page writes no comment for keeps the user's, unless
        // comments are left out: only one of Quorvel's that names a wanted
        // frequency, which the new value was not computed for, goes.
        const bool dropComment =
            s.comment && (commentable || options_.comments == CommentPolicy::Never || NamesWantedFrequency(s));
        if ((wantComment || dropComment) && s.commentContinues) {
            RefuseCommentGoesOn(s);
            return;
        }
        edits_.push_back({s.begin, s.end, line.statement});
        if (wantComment || dropComment)
            edits_.push_back({s.trailBegin, s.trailEnd, wantComment ? line.comment : std::string()});
    }

    // Takes out a statement the page no longer writes: its whole line where
    // nothing else stands on it, else the statement and the blanks before
    // the code that follows it. The body of an if without braces is refused
    // (the if would take the next statement as its body), and so is a
    // labelled one (the label may be left before a '}').
    void Remove(const RegisterStatement& s)
    {
        if (s.commentContinues) {
            RefuseCommentGoesOn(s);
            return;
        }
        if (s.standing != RegisterStatement::Standing::Own) {
            const std::string name(Info(s.reg).name);
            Refuse({Kind::RemovalBreaksCode, s.line, name, {}, 0,
                    Cat({"the page no longer writes ", name, ", and its statement cannot be taken out without "
                         "breaking the code around it: change the file by hand"})});
            return;
        }
        const LineSpan first = LineAt(bytes_, s.begin);
        const LineSpan last = LineAt(bytes_, s.end - 1);
        if (OnlyBlanks(bytes_.substr(first.begin, s.begin - first.begin)) && !s.codeFollows) {
            edits_.push_back({first.begin, last.end, {}});
            return;
        }
        std::size_t end = s.trailEnd;
        if (s.codeFollows) {
            while (end < last.contentEnd && (bytes_[end] == ' ' || bytes_[end] == '\t'))
                ++end;
        }
        edits_.push_back({s.begin, end, {}});
    }

    void InsertAfter(const RegisterStatement& anchor, const std::vector<std::string>& lines)
    {
        const LineSpan last = LineAt(bytes_, anchor.end - 1);
        const std::string indent = Indentation(bytes_, LineAt(bytes_, anchor.begin));
        std::string_view lineBreak = bytes_.substr(last.contentEnd, last.end - last.contentEnd);
        std::string text;
        if (lineBreak.empty()) {
            // The statement ends the file without a break: the new lines follow one.
            for (const std::string& line : lines) {
                text += Cat({text.empty() ? FinalBreak(bytes_) : FirstBreak(bytes_), indent, line});
            }
        } else {
            for (const std::string& line : lines)
                text += Cat({indent, line, lineBreak});
        }
        edits_.push_back({last.end, last.end, text});
    }

    void Append(const Generated& lines, bool comments)
    {
        const std::string_view lineBreak = FirstBreak(bytes_);
        std::string text;
        // A BOM alone is no line to end.
        const bool noLine = bytes_.empty() || (result_.encoding != FileEncoding::Gbk && bytes_ == c_lexer::kUtf8Bom);
        if (!noLine && bytes_.back() != '\n')
            text += FinalBreak(bytes_);
        for (const Register reg : lines.order) {
            const GeneratedLine& line = (comments ? lines.with : lines.without).at(reg);
            text += Cat({line.statement, line.comment, lineBreak});
        }
        edits_.push_back({bytes_.size(), bytes_.size(), text});
    }

    std::string Encoded(const std::string& utf8)
    {
        if (result_.encoding != FileEncoding::Gbk)
            return utf8;
        auto gbk = Utf8ToGbk(utf8);
        if (std::string* bytes = std::get_if<std::string>(&gbk))
            return std::move(*bytes);
        Refuse({Kind::NotEncodable, 0, {}, utf8, 0, "the line \"" + utf8 + "\" holds characters that GBK has no code for"});
        return {};
    }

    void Apply()
    {
        // Lines inserted where a taken-out line begins (after the statement
        // before it) go before that line's removal: they touch no byte of it.
        std::stable_sort(edits_.begin(), edits_.end(), [](const Edit& a, const Edit& b) {
            return a.begin != b.begin ? a.begin < b.begin : a.end < b.end;
        });
        std::string text;
        text.reserve(bytes_.size() + 256);
        std::size_t at = 0;
        for (Edit& edit : edits_) {
            if (edit.begin < at) {
                const std::int64_t line = 1 + std::count(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(edit.begin), '\n');
                Refuse({Kind::Overlapping, line, {}, {}, 0, std::string(kOverlapping)});
                return;
            }
            text.append(bytes_.substr(at, edit.begin - at));
            text += Encoded(edit.text);
            at = edit.end;
        }
        text.append(bytes_.substr(at));
        if (ReadsBack(text))
            result_.text = std::move(text);
    }

    // The new text must hold every line written as a statement of its own,
    // and every other register's statements as they were: a line inserted
    // into the middle of another statement, or after a '.', would not be.
    bool ReadsBack(std::string_view text)
    {
        const bool gbk = result_.encoding == FileEncoding::Gbk;
        const std::vector<RegisterStatement> after = FindRegisterStatements(text, gbk);
        const auto asked = [this](Register reg) { return std::find(asked_.begin(), asked_.end(), reg) != asked_.end(); };
        for (const Register reg : written_) {
            const bool keptExpression =
                std::find(keptExpressions_.begin(), keptExpressions_.end(), reg) != keptExpressions_.end();
            const auto count = std::count_if(after.begin(), after.end(), [reg, keptExpression](const RegisterStatement& s) {
                return s.reg == reg && !s.inDeadCode &&
                       s.form == (keptExpression ? RegisterStatement::Form::Expression : RegisterStatement::Form::Literal);
            });
            const auto all = std::count_if(after.begin(), after.end(), [reg](const RegisterStatement& s) { return s.reg == reg; });
            if (count != 1 || all != 1) {
                Refuse({Kind::BreaksCode, 0, std::string(Info(reg).name), {}, 0, BreaksCodeMessage(Info(reg).name)});
                return false;
            }
        }
        std::vector<std::string_view> before;
        std::vector<std::string_view> now;
        for (const RegisterStatement& s : statements_) {
            if (!asked(s.reg))
                before.push_back(bytes_.substr(s.begin, s.end - s.begin));
        }
        for (const RegisterStatement& s : after) {
            if (!asked(s.reg))
                now.push_back(text.substr(s.begin, s.end - s.begin));
        }
        if (before != now) {
            Refuse({Kind::BreaksCode, 0, {}, {}, 0,
                    "the lines cannot go where they belong without breaking other statements: change the file by hand"});
            return false;
        }
        return true;
    }

    std::string_view bytes_;
    std::span<const PageSettings> pages_;
    UpdateOptions options_;
    std::string utf8_;  // the text for the code reader: UTF-8, a BOM kept
    std::vector<RegisterStatement> statements_;
    DecodeResult decoded_;
    std::vector<Edit> edits_;
    std::vector<Register> asked_;    // the registers of the pages asked for
    std::vector<Register> written_;  // those the pages' lines assign
    std::vector<Register> keptExpressions_;  // those whose constant expression stays as it stands
    std::vector<UpdateRefusal> refusals_;
    UpdateResult result_;
};

}  // namespace

NotText WhereNotText(std::string_view bytes)
{
    if (const std::size_t nul = bytes.find('\0'); nul != std::string_view::npos)
        return {NotText::Why::Nul, 1 + std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(nul), '\n')};
    const bool bom = bytes.starts_with(kBom);
    // LF is no byte of a GBK or UTF-8 character but itself: lines can be
    // told one by one.
    std::int64_t firstUtf8 = 0;  // the first line that only UTF-8 reads
    std::int64_t firstGbk = 0;   // the first line that only GBK reads
    std::int64_t line = 1;
    for (std::size_t begin = 0; begin <= bytes.size(); ++line) {
        std::size_t end = bytes.find('\n', begin);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string_view text = bytes.substr(begin, end - begin);
        begin = end + 1;
        const bool utf8 = IsValidUtf8(text);
        if (bom && !utf8)
            return {NotText::Why::AfterBom, line};
        const bool gbk = std::holds_alternative<std::string>(GbkToUtf8(text));
        if (!utf8 && !gbk)
            return {NotText::Why::Neither, line};
        if (utf8 && !gbk && firstUtf8 == 0)
            firstUtf8 = line;
        if (gbk && !utf8 && firstGbk == 0)
            firstGbk = line;
    }
    // Each line reads one way; the file as a whole reads neither.
    return {NotText::Why::Mixed, std::max(firstUtf8, firstGbk), std::min(firstUtf8, firstGbk), firstUtf8 > firstGbk};
}

std::optional<FirmwareText> ReadFirmwareText(std::string_view bytes)
{
    if (bytes.find('\0') != std::string_view::npos)
        return std::nullopt;
    const bool bom = bytes.starts_with(kBom);
    if (IsValidUtf8(bytes))
        return FirmwareText{bom ? FileEncoding::Utf8WithBom : FileEncoding::Utf8, std::string(bytes)};
    if (bom)
        return std::nullopt;
    auto converted = GbkToUtf8(bytes);
    if (std::string* text = std::get_if<std::string>(&converted))
        return FirmwareText{FileEncoding::Gbk, std::move(*text)};
    return std::nullopt;
}

UpdateResult UpdateFirmware(std::string_view bytes, std::span<const PageSettings> pages, const UpdateOptions& options)
{
    return Updater(bytes, pages, options).Run();
}

}  // namespace quorvel
