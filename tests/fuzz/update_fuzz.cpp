// libFuzzer entry point for the firmware updater: its statement finder
// finds the statements the code reader reads, where the reader has them;
// any file that reads back without a problem is a fixed point of an update
// with the settings it reads as (once the registers its pages write and it
// lacks are added); and an update never writes what it refuses.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "generator/decode.h"
#include "generator/gbk.h"
#include "generator/line_diff.h"
#include "generator/register_statements.h"
#include "generator/update.h"
#include "generator/utf8.h"

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "update_fuzz: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // No C text holds a NUL: such a file is no text to the updater.
    if (bytes.find('\0') != std::string_view::npos) {
        const quorvel::UpdateResult result =
            quorvel::UpdateFirmware(bytes, std::vector<quorvel::PageSettings>{quorvel::InterruptSettings{}});
        Require(result.refusals.size() == 1 && result.refusals.front().kind == quorvel::UpdateRefusal::Kind::NotText &&
                    result.text.empty(),
                "a file with a NUL byte is not refused as no text");
        return 0;
    }
    // The reader's text: UTF-8 as it lies, BOM and all, or GBK converted.
    const bool bom = bytes.starts_with("\xEF\xBB\xBF");
    std::string utf8(bytes);
    const bool gbk = !quorvel::IsValidUtf8(utf8);
    if (gbk) {
        if (bom)
            return 0;  // a BOM says UTF-8: the update refuses it, as it must
        auto converted = quorvel::GbkToUtf8(utf8);
        if (!std::holds_alternative<std::string>(converted))
            return 0;
        utf8 = std::move(std::get<std::string>(converted));
    }
    // As the updater reads it: from GBK bytes, what a compiler that reads
    // bytes takes otherwise is a problem.
    quorvel::DecodeContext context;
    if (gbk)
        context.gbk = bytes;
    const quorvel::DecodeResult decoded = quorvel::DecodeRegisterCode(utf8, context);

    // Statement by statement, leaving out those the finder sees inside
    // another one (T0 = T1 = 5;), which the reader reads as one: the same
    // register at the same line, dropped or not alike, with the same bytes
    // (in UTF-8 at the same offset).
    const std::vector<quorvel::RegisterStatement> found = quorvel::FindRegisterStatements(bytes, gbk);
    std::size_t next = 0;
    for (const quorvel::RegisterStatement& s : found) {
        if (s.inside)
            continue;
        Require(next < decoded.assignments.size(), "the updater finds a statement the code reader does not read");
        const quorvel::Assignment& a = decoded.assignments[next++];
        Require(a.reg == s.reg && a.line == s.line, "the updater and the code reader see other statements");
        Require((a.form == quorvel::AssignmentForm::Disabled) == s.inDeadCode,
                "the updater and the code reader disagree on what #if 0 drops");
        // Its bytes are the reader's, in the file's encoding.
        const std::string_view statement = bytes.substr(s.begin, s.end - s.begin);
        const std::string_view read = std::string_view(utf8).substr(a.span.begin, a.span.end - a.span.begin);
        if (gbk) {
            const auto converted = quorvel::GbkToUtf8(statement);
            Require(std::holds_alternative<std::string>(converted) && std::get<std::string>(converted) == read,
                    "the updater and the code reader give a statement other bytes");
        } else {
            Require(a.span.begin == s.begin && statement == read,
                    "the updater and the code reader place a statement apart");
        }
    }
    Require(next == decoded.assignments.size(), "the code reader reads a statement the updater does not find");

    const std::vector<quorvel::PageSettings> pages = quorvel::PagesFound(decoded);
    if (pages.empty())
        return 0;

    const quorvel::UpdateResult result = quorvel::UpdateFirmware(bytes, pages);
    for (const quorvel::UpdateRefusal& refusal : result.refusals)
        Require(!refusal.message.empty(), "a refusal without a message");
    if (!result.refusals.empty()) {
        Require(result.text.empty(), "a refused update gives a text");
        if (decoded.problems.empty()) {
            // What the reader takes and the updater does not: a register
            // assigned twice, an assignment that #if 0 leaves out, a missing
            // register whose line would break the code where it goes, and a
            // statement no longer written that cannot be taken out on its
            // own, and a line whose comment takes the next line into it. A
            // constant expression is a value, as a literal is.
            using Kind = quorvel::UpdateRefusal::Kind;
            for (const quorvel::UpdateRefusal& refusal : result.refusals)
                Require(refusal.kind == Kind::AssignedTwice || refusal.kind == Kind::InDeadCode ||
                            refusal.kind == Kind::Overlapping || refusal.kind == Kind::CommentGoesOn ||
                            refusal.kind == Kind::BreaksCode || refusal.kind == Kind::RemovalBreaksCode,
                        "a file read without a problem is refused for another reason");
        }
        return 0;
    }
    if (!decoded.problems.empty())
        return 0;
    // Read back fully: the update only adds the lines of registers a page
    // writes that the file does not assign yet, and an update of its result
    // with the same settings changes nothing more.
    // (The last line gains the break it lacked when lines follow it now.)
    const auto lines = static_cast<std::int64_t>(std::count(bytes.begin(), bytes.end(), '\n')) +
                       (bytes.empty() || bytes.back() == '\n' ? 0 : 1);
    for (const quorvel::LineChange& change : quorvel::ChangedLines(bytes, result.text)) {
        const bool lastGainsBreak = change.oldLines.size() == 1 && change.oldFirst == lines && !bytes.ends_with('\n') &&
                                    !change.newLines.empty() && change.newLines.front() == change.oldLines.front();
        Require(change.oldLines.empty() || lastGainsBreak,
                "an update with the file's own settings changes or takes out a line");
    }
    const quorvel::UpdateResult again = quorvel::UpdateFirmware(result.text, pages);
    Require(again.refusals.empty() && again.text == result.text, "an update is no fixed point of its own settings");
    for (const quorvel::PageSettings& page : pages) {
        const quorvel::UpdateResult one = quorvel::UpdateFirmware(result.text, std::vector{page});
        Require(one.refusals.empty() && one.text == result.text, "a page is no fixed point of the updated file");
    }
    return 0;
}
