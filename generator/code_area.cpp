#include "generator/code_area.h"

namespace quorvel {

void AppendLineTo(std::string& text, std::string_view line)
{
    if (text.empty() || text.ends_with(kLineBreak)) {
        text += line;
        text += kLineBreak;
    } else {
        text += kLineBreak;
        text += line;
    }
}

void StringCodeArea::ReplaceAll(std::string_view line) { text_.assign(line); }

void StringCodeArea::AppendLine(std::string_view line) { AppendLineTo(text_, line); }

}  // namespace quorvel
