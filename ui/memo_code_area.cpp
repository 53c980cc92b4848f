#include "ui/memo_code_area.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

namespace quorvel::ui {
namespace {
QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
}  // namespace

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
    m_edit.insertText(fromUtf8(line));
}

void MemoCodeArea::AppendLine(std::string_view line)
{
    m_edit.movePosition(QTextCursor::End);
    if (m_memo.document()->lastBlock().text().isEmpty())
        m_edit.insertText(fromUtf8(line) + QLatin1Char('\n'));
    else
        m_edit.insertText(QLatin1Char('\n') + fromUtf8(line));
}

}  // namespace quorvel::ui
