// The firmware file as the project: a page's register statements in a C
// file replaced by the lines the page generates now, and nothing else
// touched. Other code, blank lines, the indentation before a statement, the
// user's comments elsewhere, the encoding and each line's own break stay as
// they are, byte for byte. A statement that keeps its value is left exactly
// as it stands, its comment included (unless that comment is to be written
// and says something else now, such as another wanted frequency for the same
// reload), so that the file's own settings change nothing at all.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "generator/settings.h"

namespace quorvel {

enum class FileEncoding { Utf8, Utf8WithBom, Gbk };

// A firmware file's bytes as text for the code reader: UTF-8 as it lies (a
// BOM kept, which the reader passes over as the updater's statement finder
// does, so that a second one is a character of the first line to both), or
// GBK converted. None when the bytes are neither, or not UTF-8 after a BOM,
// or hold a NUL byte: no C text does, and a UTF-16 file of ASCII alone is
// valid UTF-8 to the byte, which lines written in UTF-8 would break.
struct FirmwareText {
    FileEncoding encoding;
    std::string utf8;
};
std::optional<FirmwareText> ReadFirmwareText(std::string_view bytes);

// Where bytes that ReadFirmwareText refuses go wrong, for the user to find.
struct NotText {
    enum class Why {
        Neither,    // `line` is neither UTF-8 nor GBK
        Mixed,      // each line is UTF-8 or GBK, the file neither: `line` is the first of the second kind
        AfterBom,   // the BOM says UTF-8, and `line` is not
        Nul,        // `line` holds a NUL byte
    };
    Why why;
    std::int64_t line;       // 1-based
    std::int64_t other = 0;  // Mixed: the first line of the other kind, before `line`
    bool utf8 = false;       // Mixed: `line` is UTF-8 (`other` GBK); else the other way round
};
NotText WhereNotText(std::string_view bytes);

// Whether the lines written carry their comments.
enum class CommentPolicy {
    AsInFile,  // where the statement replaced had a comment on its line; inserted lines as the page's others
    Always,
    Never,
};

struct UpdateOptions {
    CommentPolicy comments = CommentPolicy::AsInFile;
    // A page none of whose statements is in the file has its lines added at
    // the file's end; without it such a page is refused.
    bool append = false;
    // Such a page is left out instead: the window writes back the pages the
    // file has.
    bool skipAbsentPages = false;
};

// Why a file cannot be updated as asked.
struct UpdateRefusal {
    enum class Kind {
        NotText,         // neither UTF-8 nor GBK
        AssignedTwice,   // a register of the page has more than one statement; `other` the first one's line
        InDeadCode,      // a statement between #if 0 and #endif
        Expression,      // set to anything but one number; `detail` the right side
        Compound,        // changed with |= and the like; `detail` the operator
        Unterminated,    // no ';'
        Overlapping,     // statements inside statements (T0 = T1 = 0x5;)
        NoStatement,     // none of the page's statements is in the file; `detail` its registers
        PageTwice,       // the same page (or timer) asked for twice
        CommentAfterCode,  // a comment is to be written, but code follows the statement on its line
        Generation,      // the page's generator refused; `detail` its message
        NotEncodable,    // a line holds characters that GBK has no code for
        BreaksCode,      // a line written would not stand as a statement of its own where it goes
        RemovalBreaksCode,  // a statement the page no longer writes cannot be taken out on its own
        CommentGoesOn,   // the statement's line comment ends in a backslash, which takes the next line into it
        LoneCarriageReturn,  // a CR without an LF after it: a line break to the compiler, none to the updater
        JoinedLine,      // a backslash ends a line of code: the compiler joins the next line to it, the updater does not
        GbkBackslash,    // a GBK character ends in the byte of a backslash, one to a compiler that reads bytes; `detail` the character
    };
    Kind kind;
    std::int64_t line = 0;  // 1-based; 0: the whole file, or the page
    std::string name;       // the register, or the page (the quorvel-gen command's name: "timer T0")
    std::string detail;
    std::int64_t other = 0;
    std::string message;    // plain English, without the line
};

// A handler the interrupts enabled now need that the file does not name:
// the updater writes register statements only, so the user adds it.
struct MissingHandler {
    std::string name;         // "FIQ"
    std::string declaration;  // "void FIQ(void) __attribute__ ((ISR));"
    std::string message;      // plain English
};

struct UpdateResult {
    std::vector<UpdateRefusal> refusals;  // in line order; not empty: nothing may be written
    std::vector<MissingHandler> missingHandlers;
    FileEncoding encoding = FileEncoding::Utf8;
    std::string text;                     // the new bytes of the file, when nothing is refused
    bool Changed(std::string_view old) const { return refusals.empty() && text != old; }
};

// Updates `bytes` for `pages`, each a page's settings as the window or a
// quorvel-gen page command has them (a timer page stands for its one timer).
// The statements of a page are those of its registers; a statement of the
// page that its lines no longer hold (PWM0 once the PWM is not wanted) is
// taken out, a register its lines hold that the file does not assign is
// inserted after the page's last statement, on a line of its own with that
// statement's indentation and line break. Handler declarations of the
// interrupt page are the user's code and stay as they are.
UpdateResult UpdateFirmware(std::string_view bytes, std::span<const PageSettings> pages,
                            const UpdateOptions& options = {});

}  // namespace quorvel
