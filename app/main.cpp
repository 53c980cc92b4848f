// quorvel: start-up. --help and --version print and end here; otherwise the
// title, then the four windows in their order; only the main window is
// shown, and closing it ends the program.
#include <cstdio>
#include <exception>

#include "app/program_options.h"

#include "ui/Unit1.h"
#include "ui/application.h"
#include "ui/program_windows.h"

int main(int argc, char* argv[])
{
    if (const auto early = quorvel::app::OwnOptions(argc, argv)) {
        const bool written = std::fwrite(early->text.data(), 1, early->text.size(), stdout) == early->text.size();
        return std::fflush(stdout) == 0 && written ? early->status : 1;
    }
    quorvel::ui::Application app(argc, argv);
    quorvel::ui::identifyApplication();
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
