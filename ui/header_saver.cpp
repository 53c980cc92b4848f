#include "ui/header_saver.h"

#include <utility>

#include <QFileDialog>

#include "ui/file_dialog_memory.h"
#include "ui/system_reason.h"

namespace quorvel::ui {
namespace {

SaveDialog::Interceptor& dialogInterceptor()
{
    static SaveDialog::Interceptor instance;
    return instance;
}

WriteSeam& writeSeam()
{
    static WriteSeam instance;
    return instance;
}

}  // namespace

QString SaveDialog::run(const SaveDialogRequest& request)
{
    if (dialogInterceptor())
        return dialogInterceptor()(request);
    // The filter shows by its name alone, "reg061.h", not "reg061.h (reg061.h)".
    const FileDialogMemory memory;
    return QFileDialog::getSaveFileName(request.parent, QString(), request.proposedPath, request.filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite | QFileDialog::HideNameFilterDetails);
}

void SaveDialog::setInterceptor(Interceptor interceptor) { dialogInterceptor() = std::move(interceptor); }

QString HeaderSaver::save(const QString& path, const QByteArray& bytes)
{
    const std::optional<FileFailure> failure = WriteFileAtomically(
        path.toStdString(), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
        {.waitForReader = false}, writeSeam());
    return failure ? SystemReasonText(failure->error) : QString();
}

void HeaderSaver::setWriteSeam(WriteSeam seam) { writeSeam() = std::move(seam); }

}  // namespace quorvel::ui
