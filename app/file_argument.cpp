#include "app/file_argument.h"

#include <utility>

#include <QFileInfo>

#include "generator/format.h"
#include "ui/qt_text.h"

namespace quorvel::app {

FileArgument FileToOpen(const QStringList& arguments)
{
    QStringList files;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (!arguments[i].startsWith(QLatin1Char('-')))
            files << arguments[i];
    }
    if (files.isEmpty())
        return {};
    if (files.size() > 1) {
        // The names as typed, but a control character in one is shown as an
        // escape: the terminal the message goes to must not act on it.
        QStringList shown;
        for (const QString& file : std::as_const(files))
            shown << ui::ToQString(Printable(file.toStdString()));
        return {{}, QStringLiteral("quorvel: one file at a time, not %1: %2")
                        .arg(files.size())
                        .arg(shown.join(QStringLiteral(", ")))};
    }
    return {QFileInfo(files[0]).absoluteFilePath(), {}};
}

}  // namespace quorvel::app
