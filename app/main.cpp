// quorvel: start-up. The title, then the four windows in their order; only the
// main window is shown, and closing it ends the program.
#include <exception>
#include <memory>

#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit5.h"
#include "ui/application.h"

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
        auto form1 = std::make_unique<TForm1>();
        Form1 = form1.get();
        auto form2 = std::make_unique<TForm2>();
        Form2 = form2.get();
        auto form3 = std::make_unique<TForm3>();
        Form3 = form3.get();
        auto form5 = std::make_unique<TForm5>();
        Form5 = form5.get();

        Form1->show();
        status = QApplication::exec();

        // The windows go in the reverse order of their making.
        Form5 = nullptr;
        form5.reset();
        Form3 = nullptr;
        form3.reset();
        Form2 = nullptr;
        form2.reset();
        Form1 = nullptr;
        form1.reset();
    } catch (const std::exception& e) {
        quorvel::ui::Application::showError(QString::fromUtf8(e.what()));
        status = 1;
    } catch (...) {
        quorvel::ui::Application::showError(QStringLiteral("未知错误"));
        status = 1;
    }
    return status;
}
