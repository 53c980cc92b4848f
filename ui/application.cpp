#include "ui/application.h"


#include <QFile>
#include <QPixmap>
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
    // Decoded once and shared by every window. The sizes a window icon is
    // drawn at: title bars, task lists and window switchers, up to twice 32
    // pixels. The larger renderings are for the desktop's icon theme, which
    // takes them from the installed files, not from the running program.
    // Loading with the format named keeps Qt from probing its image plugins.
    static const QIcon icon = [] {
        QIcon made;
        for (int size : {16, 24, 32, 48, 64}) {
            const QPixmap pixmap(QStringLiteral(":/icons/quorvel-%1.png").arg(size), "PNG");
            if (!pixmap.isNull())
                made.addPixmap(pixmap);
        }
        return made;
    }();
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
