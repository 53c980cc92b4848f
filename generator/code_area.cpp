#include "generator/code_area.h"

namespace quorvel {

void AppendLineTo(std::string& text, std::string_view line)
{
    if (AppendBreak(text.empty() || text.ends_with(kLineBreak)) == AppendedBreak::After) {
        text += line;
        text += kLineBreak;
    } else {
        text += kLineBreak;
        text += line;
    }
}

std::string AsCodeFile(std::string text)
{
    if (!text.ends_with(kLineBreak))
        text += kLineBreak;
    return text;
}

void StringCodeArea::ReplaceAll(std::string_view line) { text_.assign(line); }

void StringCodeArea::AppendLine(std::string_view line) { AppendLineTo(text_, line); }

}  // namespace quorvel
