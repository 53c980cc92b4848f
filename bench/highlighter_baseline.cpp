#include "bench/highlighter_baseline.h"

#include "header/Unit6.h"
#include "ui/Unit5.h"
#include "ui/rich_edit_requests.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include <cstdlib>

namespace {

// The viewer's text area, colouring only: no selecting, no scrolling, no
// caret, no input state.
class ColourOnly final : public quorvel::HighlightRequests {
public:
    explicit ColourOnly(quorvel::ui::RichEditRequests& area) : m_area(area) {}

    void colour(int offset, int length, quorvel::Rgb colour, bool italic) override
    {
        m_area.colourOnly(offset, length, colour, italic);
    }
    void moveCaret(int) override {}
    void setAcceptsInput(bool) override {}

private:
    quorvel::ui::RichEditRequests& m_area;
};

}  // namespace

double quorvel::bench::HighlighterBaselineMs(Colourings colourings)
{
    TForm5 viewer;
    viewer.setViewerShown();  // as after a first showing: no highlighter of its own
    viewer.show();
    if (!QTest::qWaitForWindowExposed(&viewer) || viewer.highlighter())
        std::abort();
    auto* edit = viewer.findChild<QPlainTextEdit*>(QStringLiteral("RichEdit1"));
    quorvel::ui::RichEditRequests area(edit);
    ColourOnly colourOnly(area);
    QTextCursor oneEdit(edit->document());
    const quorvel::TextCopy text(edit->toPlainText());

    QElapsedTimer clock;
    clock.start();
    if (colourings == Colourings::OneEdit)
        oneEdit.beginEditBlock();
    if (!quorvel::HighlightPasses(text, colourOnly, [] { return true; }))
        std::abort();
    if (colourings == Colourings::OneEdit)
        oneEdit.endEditBlock();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}
