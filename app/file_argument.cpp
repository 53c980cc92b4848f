#include "app/file_argument.h"

#include <QFileInfo>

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
    if (files.size() > 1)
        return {{}, QStringLiteral("quorvel: one file at a time, not %1: %2")
                        .arg(files.size())
                        .arg(files.join(QStringLiteral(", ")))};
    return {QFileInfo(files[0]).absoluteFilePath(), {}};
}

}  // namespace quorvel::app
