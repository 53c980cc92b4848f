// Writes the built-in reg061.h, byte for byte as it is saved, to the path given.
#include "header/header_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_reg061 <path of reg061.h>\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    const QByteArray& bytes = quorvel::HeaderText().gbk;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "write_reg061: %s\n", qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
