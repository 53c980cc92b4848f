#include "ui/header_saver.h"

#include <cerrno>
#include <utility>

#include <QFileDialog>
#include <QSaveFile>

namespace quorvel::ui {
namespace {

SaveDialog::Interceptor& dialogInterceptor()
{
    static SaveDialog::Interceptor instance;
    return instance;
}

HeaderSaver::WriteStep& writeStep()
{
    static HeaderSaver::WriteStep instance;
    return instance;
}

QString PlainWrite(QIODevice& file, const QByteArray& bytes)
{
    if (file.write(bytes) != bytes.size())
        return file.errorString();
    return {};
}

}  // namespace

QString SaveDialog::run(const SaveDialogRequest& request)
{
    if (dialogInterceptor())
        return dialogInterceptor()(request);
    // The filter shows by its name alone, "reg061.h", not "reg061.h (reg061.h)".
    return QFileDialog::getSaveFileName(request.parent, QString(), request.proposedPath, request.filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite | QFileDialog::HideNameFilterDetails);
}

void SaveDialog::setInterceptor(Interceptor interceptor) { dialogInterceptor() = std::move(interceptor); }

QString HeaderSaver::save(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Never write in place: a failure must leave the old file whole.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const QString written = writeStep() ? writeStep()(file, bytes) : PlainWrite(file, bytes);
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
    if (!file.commit())
        return file.errorString();
    return {};
}

void HeaderSaver::setWriteStep(WriteStep step) { writeStep() = std::move(step); }

}  // namespace quorvel::ui
