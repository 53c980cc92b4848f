// The program's start-up with a closing hand: makes the four windows as
// app/main.cpp does, presses "显示头文件", closes the main window after the
// given number of milliseconds and reports on stdout what the highlighter was
// doing then and how long the program took from there to its end.
//
//   viewer_quit_probe <close-after-ms>     (0: close once the highlighter has finished)
#include "header/Unit6.h"
#include "ui/Unit1.h"
#include "ui/Unit5.h"
#include "ui/application.h"
#include "ui/program_windows.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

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
    quorvel::ui::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    const int closeAfter = argc > 1 ? std::atoi(argv[1]) : 0;

    auto windows = std::make_unique<quorvel::ui::ProgramWindows>();
    Form1->show();

    QElapsedTimer sinceShow;
    QElapsedTimer sinceClose;
    sinceShow.start();
    Form1->findChild<QPushButton*>(QStringLiteral("ButtonHeader"))->click();
    threadM* highlighter = Form5->highlighter();
    if (!highlighter) {
        std::printf("no highlighter after 显示头文件\n");
        return 2;
    }

    const char* atClose = "never";
    const auto closeMain = [&] {
        atClose = Name(highlighter->state());
        sinceClose.start();
        Form1->close();
    };
    if (closeAfter > 0) {
        QTimer::singleShot(closeAfter, Form1, closeMain);
    } else {
        QObject::connect(highlighter, &QThread::finished, Form1, [&] {
            std::printf("highlighted-ms=%lld\n", static_cast<long long>(sinceShow.elapsed()));
            closeMain();
        });
    }
    const int status = QApplication::exec();
    const threadM::State after = highlighter->state();

    windows.reset();
    std::printf("at-close=%s after=%s close-to-end-ms=%lld\n", atClose, Name(after),
                static_cast<long long>(sinceClose.elapsed()));
    return status;
}
