#include "ui/application.h"


#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

#include "ui/guard.h"
#include "ui/message_box.h"

namespace quorvel::ui {

namespace {
int caughtByNotify = 0;
}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

int Application::errorsCaughtByNotify() { return caughtByNotify; }

bool Application::notify(QObject* receiver, QEvent* event)
{
    // Handlers are guarded where they are connected (ui/guard.h); an error
    // that still gets here has passed through Qt, but is shown all the same.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ++caughtByNotify;
        showCurrentError();
    }
    return false;
}

void Application::showError(const QString& text)
{
    MessageBox::show({nullptr, QMessageBox::Critical, QGuiApplication::applicationDisplayName(), text});
}

QIcon applicationIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString path = QStringLiteral(":/icons/quorvel-%1.png").arg(size);
        if (QFile::exists(path))
            icon.addFile(path, QSize(size, size));
    }
    return icon;
}

bool installQtTranslations(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace quorvel::ui
