#include "ui/memo_code_area.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

#include "ui/qt_text.h"

namespace quorvel::ui {

MemoCodeArea::MemoCodeArea(QPlainTextEdit& memo) : m_memo(memo), m_edit(memo.document())
{
    m_edit.beginEditBlock();
}

MemoCodeArea::~MemoCodeArea()
{
    m_edit.endEditBlock();
    m_memo.moveCursor(QTextCursor::Start);
}

// Not setPlainText(): it empties the undo history.
void MemoCodeArea::ReplaceAll(std::string_view line)
{
    m_edit.select(QTextCursor::Document);
    m_edit.insertText(ToQString(line));
}

void MemoCodeArea::AppendLine(std::string_view line)
{
    m_edit.movePosition(QTextCursor::End);
    // Memo1 holds its breaks as blocks: the text ends at a line's start when its last block is empty.
    if (AppendBreak(m_memo.document()->lastBlock().text().isEmpty()) == AppendedBreak::After)
        m_edit.insertText(ToQString(line) + QLatin1Char('\n'));
    else
        m_edit.insertText(QLatin1Char('\n') + ToQString(line));
}

}  // namespace quorvel::ui
