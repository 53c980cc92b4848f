// The dialogs' settings go to a folder of this run's own, removed when the
// program ends; the user's configuration folder is not touched.
#include "ui/file_dialog_memory.h"

#include <QSettings>
#include <QTemporaryDir>

namespace quorvel::ui {

struct FileDialogMemory::Kept {};

FileDialogMemory::FileDialogMemory()
{
    static const QTemporaryDir folder;
    [[maybe_unused]] static const bool moved = [] {
        // Without a temporary folder, a folder that cannot be made: the
        // dialogs then remember nothing at all.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           folder.isValid() ? folder.path() : QStringLiteral("/dev/null/quorvel"));
        return true;
    }();
}

FileDialogMemory::~FileDialogMemory() = default;

}  // namespace quorvel::ui
