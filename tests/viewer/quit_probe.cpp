// A stand-in for the program's start-up: a main window and the header viewer.
// Shows the viewer as "显示头文件" does, closes the main window after the
// given number of milliseconds and reports on stdout what the highlighter was
// doing then and how long the program took from there to its end.
//
//   viewer_quit_probe <close-after-ms>     (0: never close; report when finished)
#include "header/Unit6.h"
#include "ui/Unit5.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {
const char* Name(threadM::State state)
{
    switch (state) {
    case threadM::State::NotStarted: return "not-started";
    case threadM::State::Running: return "running";
    case threadM::State::Finished: return "finished";
    case threadM::State::Stopped: return "stopped";
    }
    return "?";
}
}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int closeAfter = argc > 1 ? std::atoi(argv[1]) : 0;

    QWidget mainWindow;
    mainWindow.setObjectName(QStringLiteral("Form1"));
    mainWindow.resize(400, 300);
    Form5 = new TForm5;
    mainWindow.show();

    QElapsedTimer sinceShow;
    QElapsedTimer sinceClose;
    sinceShow.start();
    Form5->show();
    Form5->raise();
    Form5->activateWindow();
    Form5->setViewerShown();

    const char* atClose = "never";
    if (closeAfter > 0) {
        QTimer::singleShot(closeAfter, &mainWindow, [&] {
            atClose = Name(Form5->highlighter()->state());
            sinceClose.start();
            mainWindow.close();
        });
    } else {
        QObject::connect(Form5->highlighter(), &QThread::finished, &mainWindow, [&] {
            std::printf("highlighted-ms=%lld\n", static_cast<long long>(sinceShow.elapsed()));
            sinceClose.start();
            mainWindow.close();
        });
    }
    const int status = QApplication::exec();
    const threadM::State after = Form5->highlighter()->state();
    delete Form5;
    Form5 = nullptr;
    std::printf("at-close=%s after=%s close-to-end-ms=%lld\n", atClose, Name(after),
                static_cast<long long>(sinceClose.elapsed()));
    return status;
}
