// The code area the generators write into, over the main window's Memo1.
#pragma once

#include <QTextCursor>

#include "generator/code_area.h"

class QPlainTextEdit;

namespace quorvel::ui {

// A QPlainTextEdit holds its text as blocks: the text ends with a line break
// exactly when its last block is empty, and an empty editor is one empty
// block. Its plain text with each "\n" read as "\r\n" is byte for byte what a
// StringCodeArea holds after the same operations.
//
// Everything written through one MemoCodeArea is one edit of the memo, which
// its undo (Ctrl+Z) takes back whole: a generation never destroys what the
// user had typed or pasted there. Once written, the memo's own cursor stands
// at the start of the text, scrolled to the top.
class MemoCodeArea final : public CodeArea {
public:
    explicit MemoCodeArea(QPlainTextEdit& memo);
    ~MemoCodeArea() override;
    MemoCodeArea(const MemoCodeArea&) = delete;
    MemoCodeArea& operator=(const MemoCodeArea&) = delete;

    void ReplaceAll(std::string_view line) override;
    void AppendLine(std::string_view line) override;

private:
    QPlainTextEdit& m_memo;
    QTextCursor m_edit;  // holds the edit block open while the lines are written
};

}  // namespace quorvel::ui
