// Where a window stands on its screen: where it was meant to, as far as
// the screen's free area lets it.
#pragma once

#include <QPoint>
#include <QRect>

class QScreen;
class QWidget;

namespace quorvel::ui {

// Where a window whose frame is `wanted` stands on `screen`: there when it
// fits the screen's free area, else moved up and left just enough, and at the
// area's top left corner when it is larger. At twice the size a 1600 x 1200
// screen holds 800 x 600 of the window's pixels, and 160 + 500 would leave
// the window's bottom below the screen's edge.
QPoint keptOnScreen(QRect wanted, const QScreen& screen);

// For a window that may be made smaller (the header viewer): first made no
// larger than its screen's free area holds, frame and all, then kept on it
// from `place`. Called when it is about to show, once its frame is known.
void fitOnScreen(QWidget& window, QPoint place);

// fitOnScreen() at the window's first showing only, which `placed` records;
// called from its show event.
void fitOnFirstShowing(QWidget& window, QPoint place, bool& placed);

}  // namespace quorvel::ui
