// How long start-up takes: making the four windows in their order and showing
// the main window until it is exposed, the first time (fonts, pictures and
// resources loaded cold) and then again within the same process.
//
//   QT_QPA_PLATFORM=offscreen bench/startup_bench [runs]
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ui/Unit1.h"
#include "ui/application.h"
#include "ui/program_windows.h"

namespace {

struct Run {
    double createMs;  // the four windows made
    double shownMs;   // and the main window exposed
};

Run StartOnce()
{
    QElapsedTimer timer;
    timer.start();
    const quorvel::ui::ProgramWindows windows;
    const double created = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    Form1->show();
    if (!QTest::qWaitForWindowExposed(Form1)) {
        std::fprintf(stderr, "startup_bench: the main window was never exposed\n");
        std::exit(1);
    }
    const double shown = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    return {created, shown};
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char* argv[])
{
    quorvel::ui::Application app(argc, argv);
    quorvel::ui::identifyApplication();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;

    const Run cold = StartOnce();
    std::printf("first start: windows made in %.1f ms, main window exposed after %.1f ms\n", cold.createMs,
                cold.shownMs);

    std::vector<double> created;
    std::vector<double> shown;
    for (int i = 0; i < runs; ++i) {
        const Run run = StartOnce();
        created.push_back(run.createMs);
        shown.push_back(run.shownMs);
    }
    std::printf("again (median of %d): windows made in %.1f ms, main window exposed after %.1f ms\n", runs,
                Median(created), Median(shown));
    return 0;
}
