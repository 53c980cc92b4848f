// The code area as the generators see it: two operations and nothing else.
#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// Line break of the code area and of everything the program writes.
inline constexpr std::string_view kLineBreak = "\r\n";

class CodeArea {
public:
    virtual ~CodeArea() = default;

    // Makes `line` (no line break in it) the area's entire content.
    virtual void ReplaceAll(std::string_view line) = 0;

    // Adds `line` at the end: when the area is empty or ends with a line
    // break, the line and then a break; otherwise a break and then the line.
    // Appending "" to a text that does not end with a break only ends its
    // last line.
    virtual void AppendLine(std::string_view line) = 0;
};

// The append rule itself: where the break goes beside an appended line, by
// whether the text so far ends at the start of a line (empty, or ending with
// a break). Every code area, a string or the window's Memo1, follows it.
enum class AppendedBreak { After, Before };
constexpr AppendedBreak AppendBreak(bool endsAtLineStart)
{
    return endsAtLineStart ? AppendedBreak::After : AppendedBreak::Before;
}

// Applies the append rule to `text` in place; shared by every code area kept
// as a string.
void AppendLineTo(std::string& text, std::string_view line);

// The area's text as a file of code holds it: ending with a line break, so
// that files joined one after the other (`>>`, or several pages in one call
// of quorvel-gen) keep their lines apart. The area itself keeps none after
// its last line; the interrupt page's text already ends with one.
std::string AsCodeFile(std::string text);

// A code area held as a UTF-8 string with CR LF breaks: the exact text the
// main window's code area shows.
class StringCodeArea final : public CodeArea {
public:
    void ReplaceAll(std::string_view line) override;
    void AppendLine(std::string_view line) override;

    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

}  // namespace quorvel
