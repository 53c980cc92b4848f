// The highlighter's requests carried out on the viewer's text area.
#pragma once

#include <functional>
#include <utility>

#include <QObject>
#include <QString>
#include <QTextCursor>

#include "header/Unit6.h"
#include "header/gbk_offsets.h"

class QPlainTextEdit;

namespace quorvel::ui {

// Lives on the thread that owns `edit` and is called only there. Byte offsets
// go through one table built from the text area's own text, rebuilt only if
// the text itself changes.
//
// The colourings of a turn go into the document as one edit, so the text
// area lays out the changed lines once, where it paints them, instead of
// once per colouring; and the span of the turn's last colouring is selected
// and brought into view once, at the turn's end. Between turns, where the
// text area can repaint, it shows what a selection and scroll per colouring
// would show.
class RichEditRequests final : public HighlightRequests {
public:
    explicit RichEditRequests(QPlainTextEdit* edit);
    ~RichEditRequests() override;
    RichEditRequests(const RichEditRequests&) = delete;
    RichEditRequests& operator=(const RichEditRequests&) = delete;

    void colour(int offset, int length, Rgb colour, bool italic) override;
    void moveCaret(int offset) override;
    void setAcceptsInput(bool accepts) override;
    void endTurn() override;

    // Colours the span at once and does nothing else: no selection, no
    // scrolling. Returns the span.
    QTextCursor colourOnly(int offset, int length, Rgb colour, bool italic);

    // Called after each request is carried out, with the number carried out
    // so far: lets a test act at an exact point of the highlighting.
    void setServedHook(std::function<void(int served)> hook) { m_servedHook = std::move(hook); }

private:
    void refresh();
    void served();
    QTextCursor span(int offset, int length);
    void closeEdit();
    void showLatest();

    QPlainTextEdit* m_edit;
    QMetaObject::Connection m_watch;
    GbkOffsets m_offsets;
    QTextCursor m_turnEdit;  // holds the turn's edit open; null when none is
    QTextCursor m_latest;  // the span still to select and bring into view; null when none
    bool m_stale = true;
    bool m_colouring = false;
    int m_served = 0;
    std::function<void(int)> m_servedHook;
};

}  // namespace quorvel::ui
