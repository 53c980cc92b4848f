#include "ui/keyboard_link.h"

#include <utility>

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

#include "ui/guarded_filter.h"

namespace quorvel::ui {
namespace {

// Drawn over the target's edge, the mouse going through it to the target:
// a line in the highlight colour with one in the highlighted text's colour
// inside it, so that one of the two stands out on any picture, dark or light.
// The style's own focus frame may not: Fusion's, a faint tint of the
// highlight colour, vanishes on a blue banner.
class FocusRing final : public QWidget {
public:
    explicit FocusRing(QWidget* target) : QWidget(target)
    {
        setObjectName(target->objectName() + QStringLiteral("FocusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setBrush(Qt::NoBrush);
        const QRect edge = rect().adjusted(0, 0, -1, -1);
        painter.setPen(palette().color(QPalette::Highlight));
        painter.drawRect(edge);
        painter.drawRect(edge.adjusted(1, 1, -1, -1));
        painter.setPen(palette().color(QPalette::HighlightedText));
        painter.drawRect(edge.adjusted(2, 2, -2, -2));
    }
};

class KeyboardLink final : public GuardedFilter {
public:
    KeyboardLink(QWidget* target, std::function<void()> open)
        : GuardedFilter(target), m_ring(new FocusRing(target)), m_open(std::move(open))
    {
        target->setFocusPolicy(Qt::TabFocus);
    }

private:
    bool filter(QEvent& event) override
    {
        switch (event.type()) {
        case QEvent::FocusIn:
            m_ring->setGeometry(watched()->rect());
            m_ring->raise();
            m_ring->show();
            return false;
        case QEvent::FocusOut:
            m_ring->hide();
            return false;
        case QEvent::Resize:
            m_ring->setGeometry(watched()->rect());
            return false;
        case QEvent::KeyPress: {
            const auto& key = static_cast<QKeyEvent&>(event);
            const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
            const bool opens = key.key() == Qt::Key_Space || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
            if (!opens || modifiers != Qt::NoModifier || key.isAutoRepeat())
                return false;
            m_open();
            return true;
        }
        default:
            return false;
        }
    }

    FocusRing* m_ring;
    std::function<void()> m_open;
};

}  // namespace

void openOnKeys(QWidget* target, std::function<void()> open) { new KeyboardLink(target, std::move(open)); }

}  // namespace quorvel::ui
