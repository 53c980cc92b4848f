#include "ui/widgets/text_area.h"

#include <QMimeData>

namespace quorvel::ui {
namespace {

bool holdsAnything(const QMimeData* source) { return source && !source->formats().isEmpty(); }

}  // namespace

bool TextArea::canInsertFromMimeData(const QMimeData* source) const
{
    return holdsAnything(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void TextArea::insertFromMimeData(const QMimeData* source)
{
    if (holdsAnything(source))
        QPlainTextEdit::insertFromMimeData(source);
}

}  // namespace quorvel::ui
