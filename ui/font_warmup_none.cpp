#include "ui/font_warmup.h"

namespace quorvel::ui {

// Qt's own font database asks the system for its fonts when the first one is
// looked up; there is nothing to read ahead.
void startFontWarmUp() noexcept {}

void finishFontWarmUp() noexcept {}

}  // namespace quorvel::ui
