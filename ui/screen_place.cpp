#include "ui/screen_place.h"

#include <algorithm>

#include <QScreen>
#include <QWidget>

namespace quorvel::ui {

QPoint keptOnScreen(QRect wanted, const QScreen& screen)
{
    const QRect free = screen.availableGeometry();
    wanted.moveRight(std::min(wanted.right(), free.right()));
    wanted.moveBottom(std::min(wanted.bottom(), free.bottom()));
    wanted.moveLeft(std::max(wanted.left(), free.left()));
    wanted.moveTop(std::max(wanted.top(), free.top()));
    return wanted.topLeft();
}

void fitOnScreen(QWidget& window, QPoint place)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QSize free = screen->availableGeometry().size();
    const QSize frame = window.frameGeometry().size() - window.size();
    const QSize most = free - frame;
    if (window.width() > most.width() || window.height() > most.height())
        window.resize(window.size().boundedTo(most).expandedTo(window.minimumSize()));
    const QPoint kept = keptOnScreen(QRect(place, window.frameGeometry().size()), *screen);
    if (kept != window.frameGeometry().topLeft())
        window.move(kept);
}

void fitOnFirstShowing(QWidget& window, QPoint place, bool& placed)
{
    if (placed)
        return;
    placed = true;
    fitOnScreen(window, place);
}

}  // namespace quorvel::ui
