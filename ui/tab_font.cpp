#include "ui/tab_font.h"

#include <QFont>
#include <QFontMetrics>
#include <QTabBar>

#include "ui/fonts.h"
#include "ui/main_layout.h"

namespace quorvel::ui {
namespace {

// The smallest tab font the captions are shrunk to; should a style's margins
// want still less, its scroll arrows take over.
constexpr int kSmallestTabFontPixels = 8;

}  // namespace

void fitTabFont(QTabBar& bar)
{
    const int width = ComputeMainLayout(kMinimumWindowWidth).notebookWidth;
    bar.ensurePolished();  // a style may set its own font when it polishes the bar
    QFont font = fonts::page();
    bar.setFont(font);  // the bar measures its tabs again at once
    const int full = bar.sizeHint().width();
    if (full <= width)
        return;
    // The captions shrink with the font, the style's margins do not. Each size
    // tried loads its faces, so a size is only tried where the captions'
    // widths, scaled from the page font's, may fit: they scale with the size
    // to within a pixel or two a tab (each tab's text width is rounded, and
    // Chinese glyphs are a full em at any size).
    int captions = 0;
    for (int i = 0; i < bar.count(); ++i)
        captions += bar.fontMetrics().horizontalAdvance(bar.tabText(i));
    const int margins = full - captions;
    const int slack = 2 * bar.count();
    const int pagePixels = font.pixelSize();
    for (int pixels = pagePixels - 1; pixels >= kSmallestTabFontPixels; --pixels) {
        if (pixels > kSmallestTabFontPixels && margins + captions * pixels / pagePixels > width + slack)
            continue;
        font.setPixelSize(pixels);
        bar.setFont(font);
        if (bar.sizeHint().width() <= width)
            return;
    }
}

}  // namespace quorvel::ui
