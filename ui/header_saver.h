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

    // Writes `bytes` as `path`, atomically (ui/replace_file.h): the bytes go
    // to a temporary beside it that replaces `path` only once everything is
    // written, so after a failure an existing file is unchanged and the
    // temporary is gone. A kill at the wrong moment can leave the temporary;
    // replace_file.h says which, and what removes it. Returns an empty string
    // or the reason for the failure.
    static QString save(const QString& path, const QByteArray& bytes);
    static void setWriteStep(WriteStep step);
    // Runs with the temporary complete, just before it replaces `path`: tests
    // hold a save there. Empty by default.
    static void setBeforeReplace(std::function<void()> hook);
    // False: the temporary is named from the start, as on a file system
    // without unnamed files (tests of that road). True by default.
    static void setUnnamedTemporaries(bool unnamed);
};

}  // namespace quorvel::ui
