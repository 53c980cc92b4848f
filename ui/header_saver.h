// Saving reg061.h: the save dialog seam and the atomic file writer.
#pragma once

#include <functional>

#include <QByteArray>
#include <QString>

#include "generator/atomic_file.h"

class QWidget;

namespace quorvel::ui {

struct SaveDialogRequest {
    QWidget* parent = nullptr;
    QString proposedPath;  // folder and file name the dialog starts with
    QString filter;        // Qt form: "name (pattern)"
};

// Every save dialog of the program goes through here, so that tests can
// answer it without a modal loop.
class SaveDialog {
public:
    // The path the user confirmed, empty when cancelled.
    using Interceptor = std::function<QString(const SaveDialogRequest&)>;

    // Asks for a file name; no overwrite prompt.
    static QString run(const SaveDialogRequest& request);
    static void setInterceptor(Interceptor interceptor);
};

class HeaderSaver {
public:
    // Writes `bytes` as `path`, whole or not at all (generator/atomic_file.h):
    // after a failure an existing file is unchanged and the temporary is
    // gone; atomic_file.h says what a kill at the wrong moment can leave
    // beside it, and what removes that. Returns an empty string or the
    // system's reason for the failure.
    static QString save(const QString& path, const QByteArray& bytes);
    // Where tests put faults in, or hold a save just before it replaces the
    // file. None by default.
    static void setWriteSeam(WriteSeam seam);
};

}  // namespace quorvel::ui
