// The menu keys for a text area: the Menu key and Shift+F10 open its
// context menu at the text cursor, as a right click opens it at the
// pointer, on every window system.
#pragma once

class QPlainTextEdit;

namespace quorvel::ui {

// From now on the menu keys make `area` emit customContextMenuRequested
// with a point of its viewport under the text cursor (at the nearest edge
// where the cursor is scrolled out of sight), once a key.
void openMenuOnMenuKeys(QPlainTextEdit* area);

}  // namespace quorvel::ui
