// A picture that opens a link when clicked (a toolbar banner, an icon of the
// usage notes), opened from the keyboard too: Tab stops at it, a focus ring
// shows while it has the focus, and Space, Return or Enter open it.
#pragma once

#include <functional>

class QWidget;

namespace quorvel::ui {

void openOnKeys(QWidget* target, std::function<void()> open);

}  // namespace quorvel::ui
