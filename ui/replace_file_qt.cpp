// Replacing a file through QSaveFile, where the POSIX calls of
// replace_file_posix.cpp are not to be had. Whether QSaveFile's temporary is
// named is its own choice: `unnamed` is not read here.
#include "ui/replace_file.h"

#include <cerrno>

#include <QSaveFile>

namespace quorvel::ui {

QString ReplaceFile(const Replacement& replacement)
{
    QSaveFile file(replacement.path);
    // Never write in place: a failure must leave the old file whole.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const QString written = replacement.write(file, replacement.bytes);
    if (!written.isEmpty()) {
        file.cancelWriting();
        return written;
    }
    // Flush before commit and check it: Qt 6.4's QSaveFile::commit() reports
    // success when the final flush hit a full disk, and renames the truncated
    // file over the old one.
    if (!file.flush()) {
        const int error = errno;
        file.cancelWriting();
        return error != 0 ? qt_error_string(error) : file.errorString();
    }
    if (replacement.beforeReplace)
        replacement.beforeReplace();
    if (!file.commit())
        return file.errorString();
    return {};
}

}  // namespace quorvel::ui
