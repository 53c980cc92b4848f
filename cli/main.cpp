#include <QCoreApplication>

#include <cstdio>

#include "cli/driver.h"

namespace {

// Raw bytes: GBK output and CR LF breaks must reach the file unchanged.
bool WriteAll(std::FILE* stream, const QByteArray& bytes)
{
    if (!bytes.isEmpty() && std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream) !=
                                static_cast<std::size_t>(bytes.size()))
        return false;
    return std::fflush(stream) == 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvel-gen"));

    QByteArray out;
    QByteArray err;
    int code = quorvel::cli::RunDriver(QCoreApplication::arguments().mid(1), out, err);
    if (!WriteAll(stdout, out)) {
        // A full disk or a closed pipe: the result did not arrive, so it is no success.
        err += "quorvel-gen: cannot write the output\n";
        code = quorvel::cli::kExitGenerationFailed;
    }
    WriteAll(stderr, err);
    return code;
}
