// Replacing a file atomically: the one seam of header_saver that differs
// between platforms (replace_file_posix.cpp, replace_file_qt.cpp).
#pragma once

#include <functional>

#include <QByteArray>
#include <QString>

class QIODevice;

namespace quorvel::ui {

struct Replacement {
    QString path;  // the file to write or replace; a link is followed
    QByteArray bytes;
    // Puts the bytes into the open temporary; an empty string or the reason.
    std::function<QString(QIODevice& file, const QByteArray& bytes)> write;
    // Runs once the temporary is complete and named, just before it replaces
    // `path` (tests hold a save there); may be empty.
    std::function<void()> beforeReplace;
    // False: the temporary bears its name from the start, as where the file
    // system has no unnamed files (tests take that road too).
    bool unnamed = true;
};

// Writes the bytes to a temporary beside `path` that replaces it only once
// everything is written and on disk; an existing file keeps its permissions.
// After a failure `path` is as it was and the temporary is gone. Returns an
// empty string or the reason for the failure.
//
// What a kill (a crash, SIGKILL, a power cut) can leave beside `path`:
// - POSIX: while it is written the temporary has no name where the file
//   system allows it (Linux' O_TMPFILE). It is named only to replace a file
//   that exists: once complete it becomes the hidden ".NAME.quorvel-XXXXXX"
//   and at once renames over `path`, and a kill between the two leaves that
//   complete copy. Where unnamed files are not to be had, the temporary bears
//   that name from the start, and a kill while it is written leaves it
//   incomplete. Either way the next replacement of a file in that folder
//   removes it, with every other of ours whose writer has gone: a writer
//   holds a lock on its temporary as long as it lives.
// - Elsewhere (QSaveFile): a kill can leave Qt's temporary "NAME.XXXXXX".
QString ReplaceFile(const Replacement& replacement);

}  // namespace quorvel::ui
