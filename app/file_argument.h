// The C file named on quorvel's command line. Qt takes its own options
// (-style NAME, -platform NAME, ...) from the arguments when the application
// is made; of what it leaves, an argument that starts with '-' is an option
// no one knows, passed over as Qt passes it over, and the rest name files.
#pragma once

#include <QString>
#include <QStringList>

namespace quorvel::app {

struct FileArgument {
    QString path;   // absolute; empty when no file is named
    QString error;  // set when the arguments name more than one file
};

// `arguments` as QCoreApplication::arguments() gives them, the program first.
FileArgument FileToOpen(const QStringList& arguments);

}  // namespace quorvel::app
