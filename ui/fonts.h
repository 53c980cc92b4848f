// The fonts of the main window and its dialogs. Each lists the Windows face the program was
// drawn with first, then faces a Debian desktop has (DejaVu for Latin,
// WenQuanYi Micro Hei for Chinese), so no text ever renders as boxes; of that
// list it asks only for the faces installed here (all of them where none is).
#pragma once

#include <QFont>
#include <QStringList>

namespace quorvel::ui::fonts {

QFont window();      // 12 px 新宋体: the window and its toolbar
QFont page();        // 11 px MS Sans Serif: tabs and page controls
QFont code();        // 13 px Courier New, fixed pitch: the code area
QFont note();        // 14 px 新宋体-18030: the note on the clock page
QFont adcList();     // 12 px 宋体: the four lists of the ADC page
QFont dialog();      // 12 px 新宋体 with a Chinese face next: the usage and version dialogs

// The faces every font above falls back to for Chinese text.
QStringList chineseFallbacks();

}  // namespace quorvel::ui::fonts
