// The program's start-up with a closing hand: makes the four windows as
// app/main.cpp does, presses "显示头文件", closes the main window once the
// viewer has carried out the given number of the highlighter's requests and
// reports on stdout what the highlighter was doing then, and how many
// requests were carried out in all.
//
//   viewer_quit_probe <close-after-requests>     (0, or more than it makes: close once the highlighter has finished)
#include "header/Unit6.h"
#include "ui/Unit1.h"
#include "ui/Unit5.h"
#include "ui/application.h"
#include "ui/program_windows.h"
#include "ui/rich_edit_requests.h"

#include <QPushButton>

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
    quorvel::ui::identifyApplication();
    const int closeAfter = argc > 1 ? std::atoi(argv[1]) : 0;

    auto windows = std::make_unique<quorvel::ui::ProgramWindows>();
    Form1->show();

    int served = 0;
    int servedAtClose = -1;
    const char* atClose = "never";
    threadM* highlighter = nullptr;
    const auto closeMain = [&] {
        if (servedAtClose >= 0)
            return;
        atClose = Name(highlighter->state());
        servedAtClose = served;
        Form1->close();
    };
    Form5->requests().setServedHook([&](int count) {
        served = count;
        if (count == closeAfter)
            closeMain();
    });

    Form1->findChild<QPushButton*>(QStringLiteral("ButtonHeader"))->click();
    highlighter = Form5->highlighter();
    if (!highlighter) {
        std::printf("no highlighter after 显示头文件\n");
        return 2;
    }
    // A highlighter that finishes before the given request closes the window
    // too, and says so, rather than leave the program running.
    QObject::connect(highlighter, &QThread::finished, Form1, closeMain);

    const int status = QApplication::exec();
    const threadM::State after = highlighter->state();

    windows.reset();
    std::printf("at-close=%s after=%s served-at-close=%d served=%d\n", atClose, Name(after), servedAtClose, served);
    return status;
}
