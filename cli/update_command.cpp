#include "cli/update_command.h"

#include <algorithm>
#include <string_view>
#include <variant>

#include "cli/command_options.h"
#include "cli/options.h"
#include "cli/text.h"
#include "generator/decode.h"
#include "generator/line_diff.h"
#include "generator/update.h"
#include "generator/version.h"

namespace quorvel::cli {
namespace {

constexpr std::string_view kDiffOption = "diff";
constexpr std::string_view kBackupOption = "backup";
constexpr std::string_view kAppendOption = "append";
constexpr std::string_view kCommentsOption = "comments";

struct Request {
    std::string file;
    std::vector<std::vector<std::string>> pages;  // each a page command and its options
    UpdateOptions options;
    bool diff = false;
    bool backup = false;
    bool help = false;
    bool version = false;
};

// The flags of update itself, and what each does to the request.
struct UpdateFlag {
    std::string_view name;
    char shortName;
    std::string_view help;
    void (*set)(Request&);
};

const UpdateFlag kFlags[] = {
    {kDiffOption, '\0', "Print a unified diff of the change, in the file's own encoding and line breaks, and change "
                        "nothing.",
     [](Request& r) { r.diff = true; }},
    {kBackupOption, '\0', "Keep the old file as FILE~.", [](Request& r) { r.backup = true; }},
    {kAppendOption, '\0',
     "Add the lines of a page at the end of FILE when it has none of the page's statements, instead of refusing.",
     [](Request& r) { r.options.append = true; }},
    {kCommentsOption, '\0', "Write their comments on all the lines written.",
     [](Request& r) { r.options.comments = CommentPolicy::Always; }},
    {kNoCommentsOption, '\0', "Write no comments on the lines written.",
     [](Request& r) { r.options.comments = CommentPolicy::Never; }},
    {kHelpOption, 'h', "", [](Request& r) { r.help = true; }},
    {kVersionOption, 'v', "", [](Request& r) { r.version = true; }},
};

const UpdateFlag* FlagNamed(std::string_view arg)
{
    for (const UpdateFlag& flag : kFlags) {
        if (arg == Dashed(flag.name) || (flag.shortName != '\0' && arg == std::string{'-', flag.shortName}))
            return &flag;
        // "--backup=1": the flag, given a value it does not take.
        const std::string withValue = Dashed(flag.name) + '=';
        if (arg.starts_with(withValue))
            throw UsageError{Dashed(flag.name) + " takes no value, but was given " +
                             InQuotes(arg.substr(withValue.size()))};
    }
    return nullptr;
}

Request Read(std::span<const std::string> args)
{
    Request request;
    bool comments = false;
    bool noComments = false;
    std::vector<std::string> page;
    const auto endPage = [&] {
        if (page.empty()) {
            if (!request.file.empty() || !request.pages.empty())
                throw UsageError{"a page command is missing (before or after " + InQuotes(kPageSeparator) + ")"};
            return;
        }
        request.pages.push_back(std::move(page));
        page.clear();
    };
    for (const std::string& arg : args) {
        if (arg == kPageSeparator) {
            if (request.file.empty())
                throw UsageError{"FILE is missing before " + InQuotes(kPageSeparator)};
            endPage();
            continue;
        }
        if (const UpdateFlag* flag = FlagNamed(arg)) {
            flag->set(request);
            comments = comments || flag->name == kCommentsOption;
            noComments = noComments || flag->name == kNoCommentsOption;
            continue;
        }
        if (request.file.empty()) {
            if (arg.size() > 1 && arg.front() == '-')
                throw UsageError{"unknown option " + arg + " (before FILE)", true};
            request.file = arg;
            continue;
        }
        page.push_back(arg);
    }
    if (request.help || request.version)
        return request;
    if (comments && noComments)
        throw UsageError{Dashed(kCommentsOption) + " and " + Dashed(kNoCommentsOption) + " exclude each other"};
    if (request.file.empty())
        throw UsageError{"no FILE given"};
    if (page.empty() && !request.pages.empty())
        throw UsageError{"nothing after " + InQuotes(kPageSeparator) + ": the command of a page must follow it (" +
                         PageCommandNames() + ")"};
    if (page.empty())
        throw UsageError{"no page command given after " + InQuotes(request.file) + " (the pages: " + PageCommandNames() + ")"};
    endPage();
    return request;
}

std::string Help()
{
    const std::string usage = "Usage: " + Str(kProgram) + ' ';
    std::vector<OptionDef> options = UpdateOptionDefs();
    const std::string synopsis = Synopsis(Str(kUpdateCommand), options, Columns(usage));
    options.push_back(HelpOption());
    options.push_back(VersionOption());
    return usage + synopsis + "\n" + std::string(Columns(usage) + kUpdateCommand.size() + 1, ' ') + "FILE COMMAND [OPTIONS] [" +
           Str(kPageSeparator) + " COMMAND [OPTIONS]]...\n\n" +
           Wrapped("Replaces the register statements of the pages in FILE, each with the comment on its line, by the "
                   "lines the page commands write, and keeps everything else byte for byte: other code, blank "
                   "lines, the indentation, comments elsewhere, the encoding (UTF-8 with or without a BOM, or GBK) "
                   "and each line's own line break. A statement that keeps its value is left as it stands, its "
                   "comment included. A register the file does not assign yet goes on a line of its own after the page's "
                   "last statement; a statement the page no longer writes is taken out. Comments are written where "
                   "the line replaced had one, unless " +
                       Dashed(kCommentsOption) + " or " + Dashed(kNoCommentsOption) +
                       " says otherwise. Several pages are separated by " + Str(kPageSeparator) +
                       ". The file is replaced atomically, and only when it changes. It is refused, the file "
                       "untouched and every reason named (exit status 1), when a register of a page is assigned "
                       "more than once, inside #if 0, through a macro or a variable (a constant expression is a value, as "
                       "a literal is) or a compound assignment, when the "
                       "file is neither UTF-8 nor GBK, or when it has none of a page's statements (unless " +
                       Dashed(kAppendOption) + ").",
                   0, 0) +
           "\n\n" + OptionsTable(options) + '\n' +
           Wrapped("The page commands: " + PageCommandNames() + "; \"" + Str(kProgram) + " COMMAND " +
                       Dashed(kHelpOption) + "\" lists the options of each.",
                   0, 0) +
           '\n';
}

std::string Reason(const std::string& file, const UpdateRefusal& refusal)
{
    std::string reason = file + (refusal.line > 0 ? ":" + std::to_string(refusal.line) : std::string()) + ": " +
                         refusal.message;
    if (refusal.kind == UpdateRefusal::Kind::NoStatement)
        reason += "; " + Dashed(kAppendOption) + " adds its lines at the end of the file";
    return reason;
}

}  // namespace

std::vector<OptionDef> UpdateOptionDefs()
{
    std::vector<OptionDef> options;
    // For the synopsis and the help only: Read matches the flags itself,
    // since the page commands' options stand among them.
    for (const UpdateFlag& flag : kFlags)
        if (flag.name != kHelpOption && flag.name != kVersionOption)
            options.push_back({flag.name, flag.shortName, {}, [help = flag.help] { return Str(help); }});
    return options;
}

std::string UpdateSummary() { return "replaces the pages' register statements in a firmware file, in place"; }

std::string UpdateOperands() { return "FILE COMMAND..."; }

std::string PageCommandNames()
{
    std::vector<std::string> names;
    for (const Page& page : kPages)
        names.push_back(Str(page.command));
    return Join(names, ", ", " or ");
}

UpdateOutput RunUpdate(std::span<const std::string> args, const PageReader& readPage, const WriteSeam& seam,
                       const BeforeUpdate& before)
{
    const Request request = Read(args);
    if (request.version)
        return {Str(kProductLine) + '\n', {}};
    if (request.help)
        return {Help(), {}};
    // Written into FILE itself, the update has no output of its own but the
    // diff: -o would leave an empty file, or empty FILE when it names it.
    if (before.output && !request.diff)
        throw UsageError{"-" + std::string(1, kOutputShortOption) + " FILE takes only the diff of " +
                         Dashed(kDiffOption) + ": update writes the changes into " + request.file + " itself"};
    if (before.gbk)
        throw UsageError{Dashed(kGbkOption) + " does not go with update: " + request.file +
                         " keeps its own encoding, and so does the diff of " + Dashed(kDiffOption)};
    // A page's usage error names the page: "timer: --source ...".
    const auto onPage = [](const std::vector<std::string>& page, const auto& step) {
        try {
            return step();
        } catch (UsageError& e) {
            e.message = page.front() + ": " + e.message;
            throw;
        }
    };
    std::vector<std::unique_ptr<Command>> commands;
    Shared shared;
    for (const std::vector<std::string>& page : request.pages) {
        commands.push_back(onPage(page, [&] { return readPage(page); }));
        commands.back()->Share(shared);
    }

    auto read = ReadWholeFile(request.file);
    if (const FileFailure* failure = std::get_if<FileFailure>(&read))
        throw UpdateFailed{{Describe(*failure)}};
    const FileContent& content = std::get<FileContent>(read);
    // The file is the project: a timer page computes with the PLL and TMB1
    // the file sets, where no page of the call sets them.
    if (const std::optional<FirmwareText> text = ReadFirmwareText(content.bytes))
        shared = shared.Over(SharedOfCode(DecodeRegisterCode(text->utf8), request.file));
    std::vector<PageSettings> pages;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        pages.push_back(onPage(request.pages[i], [&] {
            commands[i]->TakeShared(shared);
            return *commands[i]->PageRecord();
        }));
    }
    const UpdateResult result = UpdateFirmware(content.bytes, pages, request.options);
    if (!result.refusals.empty()) {
        UpdateFailed failed;
        for (const UpdateRefusal& refusal : result.refusals)
            failed.reasons.push_back(Reason(request.file, refusal));
        failed.reasons.push_back(request.file + " is left as it was");
        throw failed;
    }
    UpdateOutput output;
    for (const MissingHandler& handler : result.missingHandlers)
        output.notes.push_back(request.file + ": note: " + handler.message);
    if (request.diff) {
        output.bytes = UnifiedDiff(content.bytes, result.text, request.file);
        return output;
    }
    if (!result.Changed(content.bytes))
        return output;
    if (auto failure =
            WriteFileAtomically(request.file, result.text, {.read = &content, .keepBackup = request.backup}, seam))
        throw UpdateFailed{{Describe(*failure), request.file + " is left as it was"}};
    return output;
}

}  // namespace quorvel::cli
