// quorvel: start-up. --help and --version print and end here; otherwise the
// title, then the four windows in their order; only the main window is
// shown, and closing it ends the program. A C file named on the command line
// is opened once the window is up, as 打开代码文件… opens it.
#include <exception>

#include <QTimer>

#include "app/file_argument.h"
#include "app/program_options.h"
#include "app/say.h"

#include "ui/Unit1.h"
#include "ui/application.h"
#include "ui/guard.h"
#include "ui/program_windows.h"

int main(int argc, char* argv[])
{
    using quorvel::app::Say;
    using quorvel::app::Stream;
    if (const auto early = quorvel::app::OwnOptions(argc, argv)) {
        if (Say(early->text, Stream::Output))
            return early->status;
        Say("quorvel: cannot write to standard output\n", Stream::Error);
        return 1;
    }
    quorvel::ui::Application app(argc, argv);
    quorvel::ui::identifyApplication();
    QApplication::setWindowIcon(quorvel::ui::applicationIcon());
    quorvel::ui::installQtTranslations(app);
    const quorvel::app::FileArgument file = quorvel::app::FileToOpen(QCoreApplication::arguments());
    if (!file.error.isEmpty()) {
        Say((file.error + QLatin1Char('\n')).toStdString(), Stream::Error);
        return 2;
    }

    int status = 1;
    try {
        const quorvel::ui::ProgramWindows windows;
        Form1->show();
        if (!file.path.isEmpty()) {
            QTimer::singleShot(0, Form1, quorvel::ui::guarded([path = file.path] { Form1->openFile(path); }));
        }
        status = QApplication::exec();
    } catch (const std::exception& e) {
        quorvel::ui::Application::showError(QString::fromUtf8(e.what()));
        status = 1;
    } catch (...) {
        quorvel::ui::Application::showError(QStringLiteral("未知错误"));
        status = 1;
    }
    return status;
}
