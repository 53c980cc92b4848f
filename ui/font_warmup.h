// Reading the system's font configuration ahead of the first font, while
// QApplication connects to the display: fontconfig's files and cache where
// Qt's fonts come from fontconfig (font_warmup_fontconfig.cpp); nothing where
// Qt's own font database reads the system's fonts (font_warmup_none.cpp,
// Windows).
#pragma once

namespace quorvel::ui {

// Starts the reading; never throws. Where it cannot start, Qt reads the
// configuration itself when it first needs it, as it would anyway.
void startFontWarmUp() noexcept;

// Waits until the reading is done.
void finishFontWarmUp() noexcept;

}  // namespace quorvel::ui
