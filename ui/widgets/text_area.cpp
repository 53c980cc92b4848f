#include "ui/widgets/text_area.h"

#include <QMimeData>

namespace quorvel::ui {

void TextArea::insertFromMimeData(const QMimeData* source)
{
    if (source && !source->formats().isEmpty())
        QPlainTextEdit::insertFromMimeData(source);
}

}  // namespace quorvel::ui
