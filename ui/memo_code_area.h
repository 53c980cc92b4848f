// The code area the generators write into, over the main window's Memo1.
#pragma once

#include "generator/code_area.h"

class QPlainTextEdit;

namespace quorvel::ui {

// A QPlainTextEdit holds its text as blocks: the text ends with a line break
// exactly when its last block is empty, and an empty editor is one empty
// block. Its plain text with each "\n" read as "\r\n" is byte for byte what a
// StringCodeArea holds after the same operations.
class MemoCodeArea final : public CodeArea {
public:
    explicit MemoCodeArea(QPlainTextEdit& memo) : m_memo(memo) {}

    void ReplaceAll(std::string_view line) override;
    void AppendLine(std::string_view line) override;

private:
    QPlainTextEdit& m_memo;
};

}  // namespace quorvel::ui
