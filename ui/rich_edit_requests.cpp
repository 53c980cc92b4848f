#include "ui/rich_edit_requests.h"

#include <QColor>
#include <QPlainTextEdit>
#include <QTextCharFormat>
#include <QTextDocument>

#include <utility>

namespace quorvel::ui {

RichEditRequests::RichEditRequests(QPlainTextEdit* edit) : m_edit(edit)
{
    // A format change reports itself as a change of contents too; only a
    // change of the characters makes the table stale.
    m_watch = QObject::connect(edit->document(), &QTextDocument::contentsChange, edit, [this](int, int, int) {
        if (!m_colouring)
            m_stale = true;
    });
}

// The text area may outlive this object for a moment while its window is destroyed.
RichEditRequests::~RichEditRequests()
{
    closeEdit();
    QObject::disconnect(m_watch);
}

void RichEditRequests::refresh()
{
    if (!m_stale)
        return;
    // Lines come back separated by '\n', as the table counts them.
    m_offsets = GbkOffsets(m_edit->document()->toPlainText());
    m_stale = false;
}

void RichEditRequests::served()
{
    ++m_served;
    if (m_servedHook)
        m_servedHook(m_served);
}

QTextCursor RichEditRequests::span(int offset, int length)
{
    refresh();
    QTextCursor cursor(m_edit->document());
    cursor.setPosition(m_offsets.positionAtOrAfter(offset));
    cursor.setPosition(m_offsets.positionAtOrAfter(offset + length), QTextCursor::KeepAnchor);
    return cursor;
}

QTextCursor RichEditRequests::colourOnly(int offset, int length, Rgb colour, bool italic)
{
    QTextCharFormat format;
    format.setForeground(QColor(colour.red, colour.green, colour.blue));
    if (italic)
        format.setFontItalic(true);
    QTextCursor cursor = span(offset, length);
    m_colouring = true;
    cursor.mergeCharFormat(format);
    m_colouring = false;
    return cursor;
}

void RichEditRequests::colour(int offset, int length, Rgb colour, bool italic)
{
    // Inside an edit neither placing a cursor nor merging a format lays a
    // line out; the turn's first colouring opens it, the turn's end closes it.
    if (m_turnEdit.isNull()) {
        m_turnEdit = QTextCursor(m_edit->document());
        m_turnEdit.beginEditBlock();
    }
    m_latest = colourOnly(offset, length, colour, italic);
    served();
}

void RichEditRequests::closeEdit()
{
    if (m_turnEdit.isNull())
        return;
    // The one change of contents the edit reports is the colourings'.
    m_colouring = true;
    std::exchange(m_turnEdit, QTextCursor()).endEditBlock();
    m_colouring = false;
}

void RichEditRequests::showLatest()
{
    if (m_latest.isNull())
        return;
    m_edit->setTextCursor(std::exchange(m_latest, QTextCursor()));
    m_edit->ensureCursorVisible();
}

void RichEditRequests::endTurn()
{
    closeEdit();
    showLatest();
}

void RichEditRequests::moveCaret(int offset)
{
    // What the turn's end would show, then the caret (which doesn't scroll).
    endTurn();
    m_edit->setTextCursor(span(offset, 0));
    served();
}

void RichEditRequests::setAcceptsInput(bool accepts)
{
    m_edit->setEnabled(accepts);
    // The window was shown while its only control refused input, so nothing in
    // it has the keyboard; give it to the text area now that it takes keys
    // (when its window is next active, should it not be now).
    if (accepts && !m_edit->window()->focusWidget())
        m_edit->setFocus(Qt::OtherFocusReason);
    served();
}

}  // namespace quorvel::ui
