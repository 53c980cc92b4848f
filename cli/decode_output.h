// What `quorvel-gen decode` writes about register code read back: a report
// for people, JSON for tools, and the quorvel-gen commands that write the
// same lines again; and the reasons for what could not be read.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "generator/decode.h"

namespace quorvel::cli {

enum class InputEncoding {
    Utf8,   // well-formed UTF-8 (ASCII included)
    Gbk,    // not UTF-8, but GBK throughout
    Other,  // neither: read as bytes
};

enum class DecodeForm { Report, Json, Commands };

// What was read, and what was written of it.
struct DecodeOutput {
    InputEncoding encoding = InputEncoding::Utf8;
    DecodeCounts counts;
    std::string text;                  // the report, JSON or commands
    std::vector<std::string> reasons;  // one a problem, in the order of the lines: "line 3: T1: needs T1_Ctrl: ..."

    // The text could not all be written (WriteDecoded with a writer).
    bool writeFailed = false;

    // Everything was read; or nothing (then `text` is no result to show).
    bool AllRead() const { return counts.problems == 0; }
    bool NothingRead() const { return counts.readable == 0; }
};

// Takes the next piece of the output; false when it could not be written.
using OutputWriter = std::function<bool(std::string_view piece)>;

// Reads `bytes` and writes `form` of it, assignment by assignment as they
// are read: nothing is kept per assignment but the text written. GBK is
// converted to UTF-8 first: the code reader takes the wanted frequency of a
// reload line only from UTF-8, and everything shown from the code is UTF-8.
// Line numbers do not change with the encoding.
//
// The report has a block for each assignment, in the order of the text: its
// line, register and value, then what it sets in the page's own terms, or
// that it was not read. Text from the code (comments, literals) is shown with
// control characters escaped. The JSON says the same, and lists the
// problems; its schema is the manual page's. The commands are one
// quorvel-gen command a page found, in the order in which the pages' lines
// begin in the text, each on a line of its own: run, they write what
// Quorvel wrote, byte for byte.
DecodeOutput WriteDecoded(std::string_view bytes, DecodeForm form);

// The same, the text handed to `write` piece by piece as it is read instead
// of kept in DecodeOutput::text, so that the memory held stays the same
// however long the output: nothing of it before the first assignment that
// reads, and nothing at all when none does.
DecodeOutput WriteDecoded(std::string_view bytes, DecodeForm form, const OutputWriter& write);

// A problem in plain English, without its line and name.
std::string ProblemMessage(const Problem& problem);
// "line 3: T1: " and the message.
std::string ProblemLine(const Problem& problem);

// `word` for a POSIX shell: as it is when it is not empty and holds only
// ASCII letters, digits and _ @ % + = : , . / -; in single quotes when it
// holds no control character, each quote in it written as '\''; otherwise
// in the shell's $'...' form, a control byte as its three octal digits
// ($'\033'), so that no raw control byte reaches the terminal.
std::string ShellWord(std::string_view word);

}  // namespace quorvel::cli
