// Saves reg061.h into a folder in a process of its own, for tests that kill
// or hold a save midway (tst_viewer).
//
//   viewer_save_probe FOLDER          save, exit 0, or 1 with the reason on stderr
//   viewer_save_probe FOLDER hold     the same, but with the temporary complete
//                                     and about to replace reg061.h, print
//                                     "ready" and wait for a line on stdin
//   viewer_save_probe FOLDER named    save with a temporary named from the start
#include <cstdio>
#include <cstring>

#include <QDir>

#include "header/header_text.h"
#include "ui/header_saver.h"

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [hold|named]\n", argv[0]);
        return 2;
    }
    quorvel::WriteSeam seam;
    if (argc > 2 && std::strcmp(argv[2], "named") == 0)
        seam.namedTemporary = true;
    if (argc > 2 && std::strcmp(argv[2], "hold") == 0) {
        seam.beforeReplace = [] {
            std::puts("ready");
            std::fflush(stdout);
            char line[16];
            if (!std::fgets(line, sizeof line, stdin))
                std::fputs("stdin closed\n", stderr);
        };
    }
    quorvel::ui::HeaderSaver::setWriteSeam(seam);
    const QString path = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("reg061.h"));
    const QString error = quorvel::ui::HeaderSaver::save(path, quorvel::HeaderText().gbk);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
