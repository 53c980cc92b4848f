// What `quorvel-gen decode` writes about register code read back: a report
// for people, JSON for tools, and the quorvel-gen commands that write the
// same lines again.
#pragma once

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

struct ReadCode {
    InputEncoding encoding;
    DecodeResult result;  // of the text in UTF-8 where it was GBK
};

// Reads `bytes`. GBK is converted to UTF-8 first: the code reader takes the
// wanted frequency of a reload line only from UTF-8, and everything shown
// from the code is UTF-8. Line numbers do not change with the encoding.
ReadCode ReadRegisterCode(std::string_view bytes);

// One line a problem, in the order of the lines, without the program's
// name: "line 3: T1: needs T1_Ctrl: ...". Text from the code is as read.
std::vector<std::string> ProblemLines(const DecodeResult& result);

// The three outputs are for code read without a problem.
//
// A block for each assignment, in the order of the text: its line, register
// and value, then what it sets in the page's own terms. Text from the code
// (comments, literals) is shown with control characters escaped.
std::string Report(const ReadCode& code);

// The same as JSON; the schema is the manual page's. Ends with a line feed.
std::string JsonReport(const ReadCode& code);

// One quorvel-gen command a page found, in the order in which the pages'
// lines begin in the text, each on a line of its own: run, they write what
// Quorvel wrote, byte for byte.
std::string PageCommands(const ReadCode& code);

// `word` for a POSIX shell: as it is when it is not empty and holds only
// ASCII letters, digits and _ @ % + = : , . / -; otherwise in single quotes,
// each quote in it written as '\''.
std::string ShellWord(std::string_view word);

}  // namespace quorvel::cli
