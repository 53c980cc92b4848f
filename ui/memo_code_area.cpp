#include "ui/memo_code_area.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace quorvel::ui {
namespace {
QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
}  // namespace

void MemoCodeArea::ReplaceAll(std::string_view line) { m_memo.setPlainText(fromUtf8(line)); }

void MemoCodeArea::AppendLine(std::string_view line)
{
    QTextCursor cursor(m_memo.document());
    cursor.movePosition(QTextCursor::End);
    if (m_memo.document()->lastBlock().text().isEmpty())
        cursor.insertText(fromUtf8(line) + QLatin1Char('\n'));
    else
        cursor.insertText(QLatin1Char('\n') + fromUtf8(line));
}

}  // namespace quorvel::ui
