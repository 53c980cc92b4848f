#include "ui/menu_keys.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include "ui/guarded_filter.h"

namespace quorvel::ui {
namespace {

// The menu keys reach a control as key presses on X11 and Wayland (and in
// the tests' offscreen platform), but only as context-menu events on Windows.
bool menuKeysComeAsContextMenuEvents() { return QGuiApplication::platformName() == QLatin1String("windows"); }

class MenuKeys final : public GuardedFilter {
public:
    explicit MenuKeys(QPlainTextEdit* area) : GuardedFilter(area), m_area(area) {}

private:
    bool filter(QEvent& event) override
    {
        switch (event.type()) {
        case QEvent::KeyPress: {
            if (menuKeysComeAsContextMenuEvents())
                return false;
            const auto& key = static_cast<QKeyEvent&>(event);
            const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
            if (key.key() == Qt::Key_Menu || (key.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
                openAtCursor();
                return true;
            }
            return false;
        }
        case QEvent::ContextMenu:
            // What a window system makes of the menu keys: X11 sends one for
            // the Menu key before the key itself, which opens the menu above;
            // Windows makes one of either key, and of Shift+F10 nothing else.
            if (static_cast<QContextMenuEvent&>(event).reason() == QContextMenuEvent::Keyboard) {
                if (menuKeysComeAsContextMenuEvents())
                    openAtCursor();
                return true;
            }
            return false;
        default:
            return false;
        }
    }

    void openAtCursor()
    {
        const QRect text = m_area->viewport()->rect();
        const QPoint below = m_area->cursorRect().bottomLeft();
        emit m_area->customContextMenuRequested(
            {std::clamp(below.x(), 0, text.right()), std::clamp(below.y(), 0, text.bottom())});
    }

    QPlainTextEdit* m_area;
};

}  // namespace

void openMenuOnMenuKeys(QPlainTextEdit* area) { new MenuKeys(area); }

}  // namespace quorvel::ui
