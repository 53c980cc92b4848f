// A plain text area that pastes only what there is to paste.
//
// Qt 6.4's text control takes the first of a clipboard's formats without
// asking whether it has one, and a clipboard with nothing on it has none,
// as an X clipboard that no program owns (the program that copied has quit,
// or nothing has been copied since the session began). Pasting there (the
// paste keys, a middle click) would end the program. Here such data inserts
// nothing, as a paste of nothing should.
#pragma once

#include <QPlainTextEdit>

namespace quorvel::ui {

class TextArea : public QPlainTextEdit {
    Q_OBJECT

public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    // Whether there is anything to paste Qt asks safely: its own check reads
    // text and formats by name, and is left as it is.
    void insertFromMimeData(const QMimeData* source) override;
};

}  // namespace quorvel::ui
