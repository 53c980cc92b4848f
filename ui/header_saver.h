// Saving reg061.h: the save dialog seam and the atomic file writer.
#pragma once

#include <functional>

#include <QByteArray>
#include <QString>

class QIODevice;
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
    // Puts the bytes into the open file; returns an empty string or the reason
    // it failed. Tests put a failing one in place of the plain write.
    using WriteStep = std::function<QString(QIODevice& file, const QByteArray& bytes)>;

    // Writes `bytes` as `path`. Atomic: the bytes go to a temporary file beside
    // it that replaces `path` only once everything is written, so after a
    // failure an existing file is unchanged and nothing is left behind.
    // Returns an empty string or the reason for the failure.
    static QString save(const QString& path, const QByteArray& bytes);
    static void setWriteStep(WriteStep step);
};

}  // namespace quorvel::ui
