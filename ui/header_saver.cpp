#include "ui/header_saver.h"

#include <utility>

#include <QFileDialog>
#include <QIODevice>

#include "ui/replace_file.h"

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

std::function<void()>& beforeReplace()
{
    static std::function<void()> instance;
    return instance;
}

bool unnamedTemporaries = true;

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
    return ReplaceFile({path, bytes, writeStep() ? writeStep() : HeaderSaver::WriteStep(PlainWrite), beforeReplace(),
                        unnamedTemporaries});
}

void HeaderSaver::setWriteStep(WriteStep step) { writeStep() = std::move(step); }

void HeaderSaver::setBeforeReplace(std::function<void()> hook) { beforeReplace() = std::move(hook); }

void HeaderSaver::setUnnamedTemporaries(bool unnamed) { unnamedTemporaries = unnamed; }

}  // namespace quorvel::ui
