// An event filter on one widget whose work runs guarded (guard.h): what the
// menu keys and the keyboard links build on.
#pragma once

#include <QObject>
#include <QWidget>

#include "ui/guard.h"

namespace quorvel::ui {

class GuardedFilter : public QObject {
public:
    // Filters the events of `watched`, and goes with it.
    explicit GuardedFilter(QWidget* watched) : QObject(watched), m_watched(watched) { watched->installEventFilter(this); }

protected:
    // True: the event is handled, and goes no further.
    virtual bool filter(QEvent& event) = 0;
    QWidget* watched() const { return m_watched; }

    bool eventFilter(QObject* object, QEvent* event) final
    {
        bool handled = false;
        runGuarded([&] { handled = object == m_watched && filter(*event); });
        return handled;
    }

private:
    QWidget* m_watched;
};

}  // namespace quorvel::ui
