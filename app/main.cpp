// quorvel: start-up. The title, then the four windows in their order; only the
// main window is shown, and closing it ends the program.
#include <exception>

#include "ui/Unit1.h"
#include "ui/application.h"
#include "ui/program_windows.h"

int main(int argc, char* argv[])
{
    quorvel::ui::Application app(argc, argv);
    // The display name follows the application name; setting it as well would
    // make X11 window titles read "Quorvel v1.7 — Quorvel".
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setWindowIcon(quorvel::ui::applicationIcon());
    quorvel::ui::installQtTranslations(app);

    int status = 1;
    try {
        const quorvel::ui::ProgramWindows windows;
        Form1->show();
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
